#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/ui/DBGrid.h"

// The suite's data grid: rows in two alternating colours by record number, the current row in the
// focus colour, and link columns whose title, right-clicked, opens a web page or a sibling program
// filtered on the current record. Columns in one of the reserved colours keep it in every row.
class TVorlixDBgrid : public DBGrid {
    Q_OBJECT
    Q_PROPERTY(int ColorFilaA READ ColorFilaA WRITE setColorFilaA)
    Q_PROPERTY(int ColorFilaB READ ColorFilaB WRITE setColorFilaB)
    Q_PROPERTY(int ColorFoco READ ColorFoco WRITE setColorFoco)

public:
    explicit TVorlixDBgrid(QWidget* parent = nullptr);

    TColor ColorFilaA() const { return FColorFilaA; }
    void setColorFilaA(TColor color) { FColorFilaA = color; }
    TColor ColorFilaB() const { return FColorFilaB; }
    void setColorFilaB(TColor color) { FColorFilaB = color; }
    TColor ColorFoco() const { return FColorFoco; }
    void setColorFoco(TColor color) { FColorFoco = color; }

    // 'A', 'B', 'F' set one colour from pColor; 'G' sets a scheme (pColor ignored); then repaints.
    void EstablecerColores(bool pBoDefault, QChar pChItem, const Variant& pColor);
    // Declares link columns: pCampos[i] links to pPaths[i]. Lists of different lengths add nothing;
    // a second call adds to the links already declared.
    void CrearVinculos(const QStringList& pCampos, const Variant& pPaths);
    // Opens the link of the title at X, Y for the current record.
    void AbrirVinculo(int X, int Y);

    static bool ColorReservado(TColor color);

protected:
    void drawColumnCell(DrawCell& cell) override;
    void linkScrolled(int distance) override;
    void gridMouseMove(Qt::KeyboardModifiers shift, QPoint position) override;
    void gridMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                       QPoint position) override;

private:
    // The link column under a title position, -1 when there is none.
    int VinculoEn(QPoint position) const;
    // The column of a title position, -1 off the titles or on the indicator.
    int ColumnaTitulo(QPoint position) const;
    static QString FiltroVinculo(const Field& campo);

    TColor FColorFilaA;
    TColor FColorFilaB;
    TColor FColorFoco;
    StringList FCampos;
    StringList FPaths;
    bool FVincular = false;
};
