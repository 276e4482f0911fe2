#pragma once

#include <QCursor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// The module's bitmap and cursor resources, by resource name without regard to case (as resource
// names were matched). The pictures are drawn for this project at first use. A button glyph is one
// bitmap of two cells side by side, the normal and the disabled image, as the buttons expect it; the
// organisation tree's level images are one strip of nine ("HOJAS"). Other parts may add bitmaps of
// their own.
class Glyphs {
public:
    Glyphs() = delete;

    static constexpr int cellSize = 25;

    // Raises EResNotFound for a name the module does not carry.
    static QPixmap bitmap(const QString& name);
    static bool contains(const QString& name);
    static void add(const QString& name, const QPixmap& bitmap);

    // The bitmap cut into equal cells, left to right.
    static QList<QPixmap> cells(const QPixmap& bitmap, int count);
    // A two-cell glyph as an icon: the first cell normal, the second disabled.
    static QIcon icon(const QString& name);

    // Raises EResNotFound for a name the module does not carry.
    static QCursor cursor(const QString& name);
};
