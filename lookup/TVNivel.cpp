/*
 * Runs the modal level picker for a button and, on acceptance, copies its chain into the button;
 * one further chain in static storage is shared by all the buttons.
 */
#include "lookup/TVNivel.h"

#include "lookup/TFrmGnArbol.h"
#include "platform/remote/Connection.h"
#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"

namespace {

TArregloNiveles& cadenaGuardada()
{
    static TArregloNiveles cadena{};
    return cadena;
}

} // namespace

TVNivel::TVNivel(QWidget* parent) : SpeedButton(parent)
{
    Component::setClassName(this, QStringLiteral("TVNivel"));
    setGlyph(Glyphs::bitmap(QStringLiteral("VNivel")));
    setNumGlyphs(2);
    setFlat(true);
    resize(28, 28);
}

void TVNivel::EjecutarFrmNiveles(qint16 pInEmpr, qint16 pInCodArbo, const QString& pStIdeArbo)
{
    TFrmGnArbol picker(qobject_cast<QWidget*>(Component::owner(this)), FDataBaseName, pInEmpr, pStIdeArbo, pInCodArbo);
    const bool aceptado = picker.showModal() == mrOk;
    // Lowered before the early return, so that a cancelled picker never leaves the mark of an
    // earlier acceptance standing.
    FBtnOK = false;
    if (!aceptado)
        return;
    FBtnOK = true;
    FNiveles = picker.Niveles();
}

void TVNivel::LimpiarNiveles()
{
    cadenaGuardada().fill(0);
}

void TVNivel::RecuperarNiveles()
{
    FNiveles = cadenaGuardada();
}
