#include "platform/ui/Glyphs.h"

#include "platform/ui/EResNotFound.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class ButtonGlyph : public ::testing::TestWithParam<const char*> {};

// Two cells of 25 x 25: a visible normal image and a grey disabled one that differs from it.
TEST_P(ButtonGlyph, HasANormalAndADisabledCell)
{
    const QPixmap bitmap = Glyphs::bitmap(QString::fromLatin1(GetParam()));
    ASSERT_EQ(bitmap.size(), QSize(50, 25));
    const QList<QPixmap> cells = Glyphs::cells(bitmap, 2);
    const QImage normal = cells.at(0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = cells.at(1).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    bool grey = true;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            drawn += qAlpha(normal.pixel(x, y)) > 0;
            const QRgb pixel = disabled.pixel(x, y);
            grey = grey && (qAlpha(pixel) == 0 || (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)));
        }
    EXPECT_GT(drawn, 20);
    EXPECT_TRUE(grey);
    EXPECT_NE(normal, disabled);
}

INSTANTIATE_TEST_SUITE_P(Resources, ButtonGlyph,
                         ::testing::Values("VPFIELD", "NOTAS", "NOTASB", "Fecha", "FECHA1", "QBE", "VNivel",
                                           "dbn_PRIMERO", "DBN_ANTERIOR", "DBN_PROXIMO", "DBN_ULTIMO", "DBN_INSERTAR",
                                           "DBN_BORRAR", "DBN_EDITAR", "DBN_APLICAR", "DBN_CANCELAR", "DBN_REFRESCAR",
                                           "GRILLA", "IMPRIMIR", "ARCHIVOS", "PRELIMINAR", "GRAFICA",
                                           "REPORTES", "WORD", "CORREO", "EXCEL", "BASEDATOS"));

TEST(GlyphsTest, NamesIgnoreCaseAndUnknownNamesRaise)
{
    EXPECT_EQ(Glyphs::bitmap(QStringLiteral("fecha")).toImage(), Glyphs::bitmap(QStringLiteral("FECHA")).toImage());
    EXPECT_FALSE(Glyphs::contains(QStringLiteral("DBN_APLICAR CAMBIOS")));
    EXPECT_THROW(Glyphs::bitmap(QStringLiteral("DBN_APLICAR CAMBIOS")), EResNotFound);
    EXPECT_THROW(Glyphs::cursor(QStringLiteral("NADA")), EResNotFound);
}

TEST(GlyphsTest, AddedBitmapsAndIcons)
{
    QPixmap picture(50, 25);
    picture.fill(Qt::red);
    // A name of its own: a built-in glyph replaced here would stay replaced for the tests after it.
    Glyphs::add(QStringLiteral("Propio"), picture);
    EXPECT_TRUE(Glyphs::contains(QStringLiteral("PROPIO")));
    const QIcon icon = Glyphs::icon(QStringLiteral("QBE"));
    EXPECT_EQ(icon.pixmap(QSize(25, 25), QIcon::Disabled).toImage(),
              Glyphs::cells(Glyphs::bitmap(QStringLiteral("QBE")), 2).at(1).toImage());
}

TEST(GlyphsTest, CursorsByName)
{
    for (const char* name : {"AYUDA", "cat_drag_copy"}) {
        const QCursor cursor = Glyphs::cursor(QString::fromLatin1(name));
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << name;
    }
}

} // namespace
