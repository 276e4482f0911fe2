/*
 * Paints grid rows by record number and turns column titles into links. EstablecerColores and the
 * colour setters feed the three colours that drawColumnCell reads for each cell. CrearVinculos
 * fills FCampos and FPaths in parallel, so one index finds both a field and its target. Mouse
 * moves and right clicks resolve a position through ColumnaTitulo and VinculoEn; the click then
 * builds a condition from the current record and hands it to the web or program opener.
 */
#include "framework/controls/TVorlixDBgrid.h"

#include "framework/controls/UVinculos.h"
#include "platform/core/SqlLiteral.h"
#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "platform/ui/DataSetModel.h"

#include <QHeaderView>

namespace {

constexpr TColor GrisClaro = 0xE9E9E9;

} // namespace

TVorlixDBgrid::TVorlixDBgrid(QWidget* parent)
    : DBGrid(parent), FColorFilaA(clWhite), FColorFilaB(clInfoBk), FColorFoco(clHighlight)
{
    Component::setClassName(this, QStringLiteral("TVorlixDBgrid"));
    // drawColumnCell chooses the colours and then asks for the cell to be drawn.
    setDefaultDrawing(false);
    setOptions((options() & ~Options(Option::RowSelect)) | Option::Editing | Option::AlwaysShowEditor);
}

bool TVorlixDBgrid::ColorReservado(TColor color)
{
    return color == GrisClaro || color == clInactiveCaption || color == clScrollBar || color == clGray;
}

void TVorlixDBgrid::EstablecerColores(bool pBoDefault, QChar pChItem, const Variant& pColor)
{
    switch (pChItem.unicode()) {
    case 'A':
        FColorFilaA = pColor.toInt();
        break;
    case 'B':
        FColorFilaB = pColor.toInt();
        break;
    case 'F':
        FColorFoco = pColor.toInt();
        break;
    case 'G':
        // With pBoDefault both row colours become clInfoBk, so the stripes vanish, and the focus
        // colour stays as it was; without it rows alternate white and clInfoBk.
        FColorFilaA = pBoDefault ? clInfoBk : clWhite;
        FColorFilaB = clInfoBk;
        if (!pBoDefault)
            FColorFoco = clHighlight;
        break;
    default:
        break;
    }
    viewport()->update();
}

void TVorlixDBgrid::CrearVinculos(const QStringList& pCampos, const Variant& pPaths)
{
    // highBound is the last index, so three fields need a highBound of 2. A value that is not an
    // array is ignored too.
    if (!pPaths.isArray() || pCampos.size() - 1 != pPaths.highBound())
        return;
    FVincular = true;
    for (int i = 0; i <= pPaths.highBound(); ++i) {
        FCampos.add(pCampos[i]);
        FPaths.add(pPaths.at(i).toString());
    }
}

void TVorlixDBgrid::drawColumnCell(DrawCell& cell)
{
    DBGrid::drawColumnCell(cell);
    const TColor columna = columnColor(cell.column);
    const bool reservado = ColorReservado(columna);
    if (cell.row == currentRow()) {
        cell.background = Color::toQColor(reservado ? columna : FColorFoco, palette());
        cell.textColor = Color::toQColor(reservado ? clWindowText : clHighlightText, palette());
    } else {
        // The record number, not the screen row, picks the colour, so a record keeps it while
        // scrolling: record 1 gets FColorFilaA, record 2 FColorFilaB.
        const TColor fila = dataSetModel().recordNumber(cell.row) % 2 != 0 ? FColorFilaA : FColorFilaB;
        cell.background = Color::toQColor(reservado ? columna : fila, palette());
    }
    defaultDrawColumnCell(cell);
}

void TVorlixDBgrid::linkScrolled(int distance)
{
    DBGrid::linkScrolled(distance);
    viewport()->update();
}

int TVorlixDBgrid::ColumnaTitulo(QPoint position) const
{
    const GridCoord celda = mouseCoord(position);
    // Row 0 holds the titles. With an indicator offset of 1, cell x = 3 is column 2 and x = 0
    // gives -1.
    return celda.y == 0 && celda.x >= indicatorOffset() ? celda.x - indicatorOffset() : -1;
}

int TVorlixDBgrid::VinculoEn(QPoint position) const
{
    const Field* campo = columnField(ColumnaTitulo(position));
    return campo ? FCampos.indexOf(campo->fieldName()) : -1;
}

void TVorlixDBgrid::gridMouseMove(Qt::KeyboardModifiers shift, QPoint position)
{
    if (const int columna = ColumnaTitulo(position); isVisible() && FVincular && columna >= 0) {
        QFont titulo = horizontalHeader()->font();
        titulo.setBold(true);
        // Every title is reset first, which clears the underline left on a title the pointer has
        // moved away from.
        for (int i = 0; i < columnCount(); ++i) {
            setTitleFont(i, titulo);
            setTitleColor(i, clBlack);
        }
        if (VinculoEn(position) >= 0) {
            titulo.setUnderline(true);
            setTitleFont(columna, titulo);
            setTitleColor(columna, clBlue);
        }
    }
    DBGrid::gridMouseMove(shift, position);
}

void TVorlixDBgrid::gridMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                                  QPoint position)
{
    if (button == Qt::RightButton && buttons == Qt::RightButton && shift == Qt::NoModifier)
        AbrirVinculo(position.x(), position.y());
    DBGrid::gridMouseDown(button, buttons, shift, position);
}

void TVorlixDBgrid::AbrirVinculo(int X, int Y)
{
    const QPoint posicion(X, Y);
    const int vinculo = VinculoEn(posicion);
    // A link index of 0 or more also proves that the title has a field, which the dereference
    // below relies on.
    if (!isVisible() || !FVincular || vinculo < 0)
        return;
    const QString Path = FPaths.at(vinculo);
    const QString filtro = FiltroVinculo(*columnField(ColumnaTitulo(posicion)));
    if (Path.toUpper().contains(QStringLiteral("HTTP")))
        AbrirVinculoWeb(Path, filtro, dataSet(), this);
    else
        IniciarProgramaVinculo(Path, {filtro});
}

// The value goes in as an SQL literal, so a quote or a keyword in the record cannot change the
// condition the linked page or program applies.
QString TVorlixDBgrid::FiltroVinculo(const Field& campo)
{
    const QString texto = campo.text();
    if (texto.isEmpty())
        return {};
    // Both sides go through UPPER, so text matches whatever its case; other types are compared
    // directly.
    if (campo.isString())
        return QStringLiteral("AND UPPER(") + campo.fieldName() + QStringLiteral(") = UPPER (") + SqlLiteral::text(texto)
            + u')';
    return QStringLiteral("AND ") + campo.fieldName() + u'=' + SqlLiteral::of(campo.value());
}
