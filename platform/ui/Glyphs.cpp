/*
 * Serves button bitmaps and cursors from two tables, each filled from GlyphArt on first use and
 * kept until the program ends. Names are upper-cased before every lookup and on add(), so case
 * does not matter, and fetching an unknown name throws. The bitmap table can grow at run time, the
 * cursor table cannot.
 */
#include "platform/ui/Glyphs.h"

#include "platform/ui/EResNotFound.h"
#include "platform/ui/GlyphArt.h"

namespace {

QHash<QString, QPixmap>& bitmaps()
{
    static QHash<QString, QPixmap> all = GlyphArt::buttonGlyphs();
    return all;
}

[[noreturn]] void notFound(const QString& name)
{
    throw EResNotFound(QStringLiteral("No se encontró el recurso %1").arg(name));
}

} // namespace

QPixmap Glyphs::bitmap(const QString& name)
{
    const auto it = bitmaps().constFind(name.toUpper());
    if (it == bitmaps().constEnd())
        notFound(name);
    return it.value();
}

bool Glyphs::contains(const QString& name)
{
    return bitmaps().contains(name.toUpper());
}

void Glyphs::add(const QString& name, const QPixmap& bitmap)
{
    // A name already present gets its bitmap replaced.
    bitmaps().insert(name.toUpper(), bitmap);
}

QList<QPixmap> Glyphs::cells(const QPixmap& bitmap, int count)
{
    QList<QPixmap> result;
    if (count <= 0)
        return result;
    // Integer division drops the remainder: 52 pixels cut into 3 give cells of 17, and the last
    // column is left out.
    const int width = bitmap.width() / count;
    for (int i = 0; i < count; ++i)
        result.append(bitmap.copy(i * width, 0, width, bitmap.height()));
    return result;
}

QIcon Glyphs::icon(const QString& name)
{
    const QList<QPixmap> both = cells(bitmap(name), 2);
    QIcon icon;
    icon.addPixmap(both.at(0), QIcon::Normal);
    icon.addPixmap(both.at(1), QIcon::Disabled);
    return icon;
}

QCursor Glyphs::cursor(const QString& name)
{
    static const QHash<QString, QCursor> all = GlyphArt::cursors();
    const auto it = all.constFind(name.toUpper());
    if (it == all.constEnd())
        notFound(name);
    return it.value();
}
