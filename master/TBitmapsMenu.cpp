/*
 * Draws the menu pictures in code as small coloured tiles and serves them as icons by name. The
 * first request paints the whole table once, each entry in a normal and a disabled version, and
 * keeps the icons for later requests. A name outside the table goes on to the shared glyphs, so a
 * new picture takes one more table row.
 */
#include "master/TBitmapsMenu.h"

#include "platform/ui/GlyphArt.h"
#include "platform/ui/Glyphs.h"

#include <QHash>
#include <QPainter>

namespace {

struct Dibujo {
    const char* nombre;
    QColor fondo;
    const char* simbolo;
};

// A rounded tile in the colour of the tool with its sign: enough to tell the items apart.
const Dibujo kDibujos[] = {
    {"excel", QColor(30, 120, 60), "X"},       {"TVAccessExport", QColor(150, 30, 40), "A"},
    {"correo", QColor(200, 150, 40), "@"},     {"reportes", QColor(40, 90, 160), "R"},
    {"graficas", QColor(60, 140, 180), "G"},   {"word", QColor(30, 70, 170), "W"},
    {"sumatoria", QColor(90, 90, 90), "Σ"},    {"calculadora", QColor(110, 110, 140), "±"},
    {"copiar", QColor(70, 130, 70), "C"},      {"pegar", QColor(150, 110, 50), "P"},
    {"cortar", QColor(170, 60, 60), "✂"},      {"lista", QColor(80, 100, 130), "≡"},
    {"presentacion", QColor(60, 60, 120), "▣"}, {"confprint", QColor(100, 100, 100), "⚙"},
    {"printer", QColor(50, 50, 50), "▤"},      {"ayuda", QColor(20, 60, 170), "?"},
    {"texto", QColor(90, 90, 60), "T"},        {"xml", QColor(160, 90, 30), "<>"},
};

// The 19-pixel tile starts at 3 and ends at 22; the rest of the cell stays transparent, so the
// menu background shows around it. The sign is centred in the same rectangle.
QImage celda(const Dibujo& dibujo)
{
    QImage imagen(Glyphs::cellSize, Glyphs::cellSize, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(dibujo.fondo);
    pintor.drawRoundedRect(QRectF(3, 3, 19, 19), 4, 4);
    QFont letra = pintor.font();
    letra.setBold(true);
    letra.setPixelSize(13);
    pintor.setFont(letra);
    pintor.setPen(Qt::white);
    pintor.drawText(QRectF(3, 3, 19, 19), Qt::AlignCenter, QString::fromUtf8(dibujo.simbolo));
    return imagen;
}

QIcon icono(const Dibujo& dibujo)
{
    const QImage normal = celda(dibujo);
    QIcon dibujado(QPixmap::fromImage(normal));
    dibujado.addPixmap(QPixmap::fromImage(GlyphArt::disabledImage(normal)), QIcon::Disabled);
    return dibujado;
}

} // namespace

QIcon TBitmapsMenu::Icono(const QString& Nombre)
{
    // Filled on the first call, since a QPixmap needs a running GUI application. Keys are
    // upper-cased here and in the lookup, so "TVAccessExport" and "tvaccessexport" both find
    // TVACCESSEXPORT.
    static const QHash<QString, QIcon> dibujados = [] {
        QHash<QString, QIcon> todos;
        for (const Dibujo& dibujo : kDibujos)
            todos.insert(QString::fromLatin1(dibujo.nombre).toUpper(), icono(dibujo));
        return todos;
    }();
    const auto hallado = dibujados.constFind(Nombre.toUpper());
    return hallado != dibujados.constEnd() ? hallado.value() : Glyphs::icon(Nombre);
}
