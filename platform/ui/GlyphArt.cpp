/*
 * Paints button glyphs, the strip of tree leaves and two cursors with QPainter. drawings() maps a
 * resource name to a function that paints one cell; buttonGlyphs() passes each function to
 * twoCells(), which puts the normal picture on the left and the one from disabledImage() on the
 * right. The leaves bypass that step and have no disabled half. Both cursors start from the arrow
 * of arrowCursor() and add a badge. Coordinates are fixed pixels, so the drawings do not scale
 * with Glyphs::cellSize.
 */
#include "platform/ui/GlyphArt.h"

#include "platform/ui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>
#include <utility>

namespace {

using Drawing = std::function<void(QPainter& painter)>;

// Dark enough to stay under the grey limit of 200 in disabledImage(), so outlines in this colour
// survive in the disabled half.
const QColor ink(40, 40, 40);
// Its qGray is (30 * 11 + 80 * 16 + 160 * 5) / 32 = 75, so shapes filled with it also stay solid
// when disabled.
const QColor navigatorBlue(30, 80, 160);

// Each drawing gets a painter of its own, so a pen, brush or translation it leaves behind cannot
// reach the next one.
QImage drawCell(const Drawing& drawing)
{
    QImage cell(Glyphs::cellSize, Glyphs::cellSize, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels and must be cleared before anything is
    // blended onto it.
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter);
    return cell;
}

// The drawing runs once and the disabled half is derived from its pixels, so a change to a drawing
// shows in both halves.
QPixmap twoCells(const Drawing& drawing)
{
    const QImage normal = drawCell(drawing);
    QImage both(Glyphs::cellSize * 2, Glyphs::cellSize, QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawImage(0, 0, normal);
    painter.drawImage(Glyphs::cellSize, 0, GlyphArt::disabledImage(normal));
    painter.end();
    return QPixmap::fromImage(both);
}

// Leaves the painter without a pen and with this brush; a drawing that goes on to outline
// something must set its pen again.
void triangle(QPainter& painter, const QPolygonF& points, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(points);
}

void bar(QPainter& painter, qreal x)
{
    // Spans y 7 to 18, the height of the arrows it stands beside. fillRect leaves the painter's
    // pen and brush as they were.
    painter.fillRect(QRectF(x, 7, 2.5, 11), navigatorBlue);
}

// Leaves the ink pen and the paper brush set. It draws at the painter's current origin, so callers
// move the sheet by translating first.
void sheet(QPainter& painter, const QColor& paper)
{
    QPainterPath page;
    page.moveTo(5, 3);
    page.lineTo(16, 3);
    page.lineTo(20, 7);
    page.lineTo(20, 22);
    page.lineTo(5, 22);
    page.closeSubpath();
    painter.setPen(QPen(ink, 1));
    painter.setBrush(paper);
    painter.drawPath(page);
    // These two lines close the cut corner between (16, 3) and (20, 7) into a folded one.
    painter.drawLine(QPointF(16, 3), QPointF(16, 7));
    painter.drawLine(QPointF(16, 7), QPointF(20, 7));
    for (int y = 11; y <= 19; y += 4)
        painter.drawLine(QPointF(8, y), QPointF(17, y));
}

void calendar(QPainter& painter, const QColor& header)
{
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::white);
    // The half pixels keep the frame sharp: a pen of width 1 centred on 3.5 covers exactly 3 to 4,
    // where a whole coordinate would smear it over two pixels. Other frames here do the same.
    painter.drawRect(QRectF(3.5, 4.5, 18, 17));
    // Fills x 4 to 21, just inside the strokes centred on 3.5 and 21.5, so the header does not
    // cover the frame.
    painter.fillRect(QRectF(4, 5, 17, 4), header);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Columns fall at x 6, 10, 14 and 18 and rows at y 11, 14.5 and 18; the last row ends at 20,
    // above the frame's lower edge at 21.5.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawRect(QRectF(6 + column * 4, 11 + row * 3.5, 2, 2));
}

void pencil(QPainter& painter)
{
    painter.setPen(QPen(ink, 1));
    painter.setBrush(QColor(230, 180, 40));
    painter.drawPolygon(QPolygonF({{6, 16}, {16, 6}, {19, 9}, {9, 19}}));
    // Shares the points (6, 16) and (9, 19) with the body, so no gap opens between body and tip.
    triangle(painter, QPolygonF({{6, 16}, {9, 19}, {4.5, 20.5}}), ink);
}

void refresh(QPainter& painter)
{
    painter.setPen(QPen(QColor(30, 130, 60), 2.5));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock. The arc runs from 60
    // to 340 degrees and leaves a gap of 80, with the arrowhead over its start.
    painter.drawArc(QRectF(6, 6, 13, 13), 60 * 16, 280 * 16);
    triangle(painter, QPolygonF({{15, 3}, {21, 7.5}, {14.5, 10}}), QColor(30, 130, 60));
}

// Nothing is painted here; the functions run when twoCells() calls them. The result is a hash, so
// the order of entries has no effect and each name can stand for one drawing only.
QHash<QString, Drawing> drawings()
{
    return {
        {QStringLiteral("VPFIELD"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3.5, 4.5, 18, 16));
             // Four lines, at y 8, 11, 14 and 17, stop at x 14 to leave room for the arrow that
             // starts at 15.
             for (int y = 8; y <= 17; y += 3)
                 p.drawLine(QPointF(6, y), QPointF(14, y));
             triangle(p, QPolygonF({{15, 11}, {20, 11}, {17.5, 15}}), navigatorBlue);
         }},
        {QStringLiteral("NOTAS"), [](QPainter& p) { sheet(p, QColor(255, 240, 150)); }},
        {QStringLiteral("NOTASB"),
         [](QPainter& p) {
             sheet(p, QColor(255, 240, 150));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(200, 30, 30));
             // Painted after the sheet so that it covers the lower right corner, from 14 to 22
             // both ways.
             p.drawEllipse(QPointF(18, 18), 4, 4);
         }},
        {QStringLiteral("FECHA"), [](QPainter& p) { calendar(p, QColor(200, 40, 40)); }},
        {QStringLiteral("FECHA1"), [](QPainter& p) { calendar(p, navigatorBlue); }},
        {QStringLiteral("QBE"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(90, 150, 220));
             p.drawPolygon(QPolygonF({{3, 4}, {22, 4}, {14, 13}, {14, 21}, {11, 19}, {11, 13}}));
         }},
        {QStringLiteral("EJECFILTRO"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(90, 150, 220));
             // This funnel ends at x 15, where QBE's reaches 22, which frees the right side for
             // the triangle.
             p.drawPolygon(QPolygonF({{2, 4}, {15, 4}, {10, 11}, {10, 19}, {7, 17}, {7, 11}}));
             triangle(p, QPolygonF({{15, 10}, {22, 15}, {15, 20}}), QColor(40, 150, 60));
         }},
        {QStringLiteral("VNIVEL"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.drawLine(QPointF(7, 8), QPointF(7, 19));
             // The branches at y 13 and 19 meet the middle of the lower boxes: 10.5 + 2.5 and 16.5
             // + 2.5.
             p.drawLine(QPointF(7, 13), QPointF(14, 13));
             p.drawLine(QPointF(7, 19), QPointF(14, 19));
             p.setBrush(QColor(90, 170, 90));
             p.drawRect(QRectF(3.5, 3.5, 7, 5));
             p.drawRect(QRectF(14.5, 10.5, 7, 5));
             p.drawRect(QRectF(14.5, 16.5, 7, 5));
         }},
        {QStringLiteral("DBN_PRIMERO"),
         [](QPainter& p) {
             bar(p, 6);
             // The tip at 9.5 stays one pixel clear of the bar, which ends at 8.5; DBN_ULTIMO
             // mirrors this with its tip at 15.5 and bar at 16.5.
             triangle(p, QPolygonF({{18, 7}, {18, 18}, {9.5, 12.5}}), navigatorBlue);
         }},
        {QStringLiteral("DBN_ANTERIOR"),
         [](QPainter& p) { triangle(p, QPolygonF({{16, 7}, {16, 18}, {8, 12.5}}), navigatorBlue); }},
        {QStringLiteral("DBN_PROXIMO"),
         [](QPainter& p) { triangle(p, QPolygonF({{9, 7}, {9, 18}, {17, 12.5}}), navigatorBlue); }},
        {QStringLiteral("DBN_ULTIMO"),
         [](QPainter& p) {
             triangle(p, QPolygonF({{7, 7}, {7, 18}, {15.5, 12.5}}), navigatorBlue);
             bar(p, 16.5);
         }},
        {QStringLiteral("DBN_INSERTAR"),
         [](QPainter& p) {
             // Both strokes are centred on (12.5, 12.5); moving one alone makes the cross
             // lopsided.
             p.fillRect(QRectF(11, 6, 3, 13), navigatorBlue);
             p.fillRect(QRectF(6, 11, 13, 3), navigatorBlue);
         }},
        {QStringLiteral("DBN_BORRAR"), [](QPainter& p) { p.fillRect(QRectF(6, 11, 13, 3), QColor(190, 30, 30)); }},
        {QStringLiteral("DBN_EDITAR"), pencil},
        {QStringLiteral("DBN_APLICAR"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(30, 130, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({{6, 13}, {10.5, 18}, {19, 7}}));
         }},
        {QStringLiteral("DBN_CANCELAR"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(190, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 7), QPointF(18, 18));
             p.drawLine(QPointF(18, 7), QPointF(7, 18));
         }},
        {QStringLiteral("DBN_REFRESCAR"), refresh},
        {QStringLiteral("GRILLA"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3.5, 5.5, 18, 14));
             p.fillRect(QRectF(4, 6, 17, 3.5), navigatorBlue);
             for (qreal y : {13.0, 16.5})
                 p.drawLine(QPointF(4, y), QPointF(21, y));
             p.drawLine(QPointF(10.5, 9.5), QPointF(10.5, 19));
         }},
        {QStringLiteral("ARCHIVOS"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(235, 190, 80));
             p.drawPolygon(QPolygonF({{3.5, 8.5}, {9.5, 8.5}, {11.5, 6.5}, {21.5, 6.5}, {21.5, 20.5}, {3.5, 20.5}}));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(7.5, 3.5, 11, 9));
             p.setBrush(QColor(250, 210, 110));
             // Order gives the depth: the folder's back, then the paper down to 12.5, then this
             // front from 11.5, which hides the paper's lower edge.
             p.drawRect(QRectF(3.5, 11.5, 18, 9));
             triangle(p, QPolygonF({{12.5, 13}, {16.5, 17}, {8.5, 17}}), navigatorBlue);
         }},
        {QStringLiteral("COPIAR"),
         [](QPainter& p) {
             p.translate(-2, -1);
             sheet(p, Qt::white);
             // Translations add up: -2 + 5 and -1 + 3 put the second sheet at (3, 2) from the
             // untranslated place, overlapping the first.
             p.translate(5, 3);
             sheet(p, QColor(220, 235, 255));
         }},
        {QStringLiteral("PEGAR"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(190, 140, 80));
             p.drawRoundedRect(QRectF(3.5, 4.5, 15, 18), 1.5, 1.5);
             p.setBrush(QColor(170, 170, 170));
             p.drawRect(QRectF(7.5, 2.5, 7, 4));
             // Moves the sheet's left edge from 5 to 9, so the board stays visible beside it.
             p.translate(4, 2);
             sheet(p, Qt::white);
         }},
        {QStringLiteral("IMPRIMIR"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(7.5, 3.5, 10, 7));
             p.setBrush(QColor(170, 170, 170));
             // Covers the end of the upper paper, which reaches 10.5, so the paper seems to enter
             // the body.
             p.drawRoundedRect(QRectF(3.5, 9.5, 18, 8), 1.5, 1.5);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(7.5, 14.5, 10, 7));
             p.drawLine(QPointF(9, 17), QPointF(16, 17));
             p.drawLine(QPointF(9, 19), QPointF(16, 19));
         }},
        {QStringLiteral("PRELIMINAR"),
         [](QPainter& p) {
             sheet(p, Qt::white);
             p.setPen(QPen(ink, 1.5));
             // An alpha of 200 out of 255 lets the sheet's text lines show faintly through the
             // lens.
             p.setBrush(QColor(200, 225, 255, 200));
             p.drawEllipse(QRectF(9.5, 9.5, 8, 8));
             p.setPen(QPen(ink, 2.5));
             p.drawLine(QPointF(16.5, 16.5), QPointF(21, 21));
         }},
        {QStringLiteral("GRAFICA"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.drawLine(QPointF(3.5, 3.5), QPointF(3.5, 21.5));
             p.drawLine(QPointF(3.5, 21.5), QPointF(21.5, 21.5));
             const std::pair<qreal, QColor> columns[] = {
                 {14, QColor(200, 60, 50)}, {8, QColor(60, 150, 70)}, {11, navigatorBlue}};
             qreal x = 6;
             for (const auto& [height, colour] : columns) {
                 // Subtracting the height stands each column on y 21: heights 14, 8 and 11 start
                 // at 7, 13 and 10. The step of 5 against a width of 4 leaves a one-pixel gap.
                 p.fillRect(QRectF(x, 21 - height, 4, height), colour);
                 x += 5;
             }
         }},
        {QStringLiteral("REPORTES"),
         [](QPainter& p) {
             sheet(p, QColor(255, 250, 230));
             p.fillRect(QRectF(8, 5, 7, 3), navigatorBlue);
         }},
        {QStringLiteral("WORD"),
         [](QPainter& p) {
             sheet(p, QColor(220, 232, 255));
             p.setPen(QPen(navigatorBlue, 1.8));
             p.drawPolyline(QPolygonF({{6.5, 9}, {8.5, 17}, {11, 11}, {13.5, 17}, {15.5, 9}}));
         }},
        {QStringLiteral("CORREO"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(250, 245, 225));
             p.drawRect(QRectF(2.5, 6.5, 20, 13));
             // A polyline is never filled, so the brush set above does not colour the flap.
             p.drawPolyline(QPolygonF({{2.5, 6.5}, {12.5, 14}, {22.5, 6.5}}));
         }},
        {QStringLiteral("EXCEL"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3.5, 4.5, 18, 16));
             p.fillRect(QRectF(4, 5, 17, 3.5), QColor(30, 120, 60));
             for (qreal y : {12.5, 16.5})
                 p.drawLine(QPointF(4, y), QPointF(21, y));
             for (qreal x : {9.5, 15.5})
                 p.drawLine(QPointF(x, 8.5), QPointF(x, 20));
         }},
        {QStringLiteral("BASEDATOS"),
         [](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(170, 60, 60));
             p.drawRect(QRectF(5.5, 6.5, 14, 13));
             p.setPen(Qt::NoPen);
             // Drawn without a pen in the body's colour, it covers the straight lower edge at 19.5
             // and makes the bottom look round.
             p.drawEllipse(QRectF(5.5, 16, 14, 6));
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(210, 110, 100));
             // Comes last because it has to hide the body's upper edge at 6.5.
             p.drawEllipse(QRectF(5.5, 3.5, 14, 6));
         }},
    };
}

// The nine leaves of the organisation tree, one per level, on the olive the tree masks out.
QPixmap levelStrip()
{
    constexpr int leaf = 16;
    // The format has no alpha, so the background can be told from the leaves by its colour alone.
    QImage strip(leaf * 9, leaf, QImage::Format_RGB32);
    strip.fill(QColor(128, 128, 0));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    // A size in pixels, unlike one in points, does not grow with the screen's resolution, so the
    // digit keeps fitting its leaf.
    font.setPixelSize(10);
    painter.setFont(font);
    for (int level = 0; level < 9; ++level) {
        // Leaves a margin of 1.5 on each side: level 2 runs from 33.5 to 46.5 within its slot of
        // 32 to 48.
        const QRectF cell(level * leaf + 1.5, 1.5, leaf - 3, leaf - 3);
        painter.setPen(QPen(ink, 1));
        // Hues run from 0 to 320 in steps of 40. A tenth leaf would wrap to 0 and repeat the first
        // one's colour.
        painter.setBrush(QColor::fromHsv((level * 40) % 360, 150, 210));
        painter.drawRoundedRect(cell, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(cell, Qt::AlignCenter, QString::number(level + 1));
    }
    painter.end();
    return QPixmap::fromImage(strip);
}

// The badge is painted over the arrow and inherits its white pen and black brush, so it must set
// its own colours.
QPixmap arrowCursor(const Drawing& badge)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The white outline keeps the black arrow visible on a dark background.
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({{0.5, 0.5}, {0.5, 16}, {4.5, 12}, {7.5, 18.5}, {10, 17.5}, {7, 11}, {12, 11}}));
    badge(painter);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

// Every call paints the whole set again, since nothing is kept here. QPixmap needs an existing
// QGuiApplication, so neither this nor cursors() may run before there is one.
QHash<QString, QPixmap> GlyphArt::buttonGlyphs()
{
    QHash<QString, QPixmap> glyphs;
    const QHash<QString, Drawing> all = drawings();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        glyphs.insert(it.key(), twoCells(it.value()));
    glyphs.insert(QStringLiteral("HOJAS"), levelStrip());
    return glyphs;
}

QHash<QString, QCursor> GlyphArt::cursors()
{
    const QPixmap help = arrowCursor([](QPainter& p) {
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(QColor(20, 60, 170));
        p.drawText(QRectF(13, 8, 14, 18), Qt::AlignCenter, QStringLiteral("?"));
    });
    const QPixmap dragCopy = arrowCursor([](QPainter& p) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(13.5, 17.5, 10, 10));
        // Both strokes of the plus are centred on (18.75, 22.75), so they must move together.
        p.fillRect(QRectF(18, 19.5, 1.5, 6.5), ink);
        p.fillRect(QRectF(15.5, 22, 6.5, 1.5), ink);
    });
    // The hot spot (0, 0) is the arrow's tip; without it Qt would take the middle of the pixmap.
    return {{QStringLiteral("AYUDA"), QCursor(help, 0, 0)}, {QStringLiteral("CAT_DRAG_COPY"), QCursor(dragCopy, 0, 0)}};
}

// Works in two steps: the dark, visible pixels become a mask, then the mask is stamped in white
// and in grey. The result has the size of the input.
QImage GlyphArt::disabledImage(const QImage& normal)
{
    const QImage source = normal.convertToFormat(QImage::Format_ARGB32);
    QImage shape(source.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // Drops light fills and faint edges. Opaque paper of (255, 240, 150) has a qGray of
            // 231 and vanishes, while a fill of (90, 150, 220) has 140 and stays as a solid area.
            if (qAlpha(pixel) > 64 && qGray(pixel) < 200)
                shape.setPixel(x, y, qRgba(0, 0, 0, 255));
        }
    QImage disabled(source.size(), QImage::Format_ARGB32_Premultiplied);
    disabled.fill(Qt::transparent);
    QPainter painter(&disabled);
    const auto tinted = [&shape](const QColor& color) {
        QImage copy = shape;
        QPainter tint(&copy);
        // SourceIn keeps the fill only where the mask is opaque, giving a silhouette in one
        // colour. Painting on the copy detaches it, so the mask itself stays intact for the next
        // tint.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(copy.rect(), color);
        return copy;
    };
    // White goes first, one pixel down and to the right; the grey then covers all but a thin rim,
    // which gives an engraved look. Reversing the two would lay white over the grey.
    painter.drawImage(1, 1, tinted(Qt::white));
    painter.drawImage(0, 0, tinted(QColor(128, 128, 128)));
    return disabled;
}
