/*
 * Dresses the platform navigator's buttons from one table of picture names and hints. The
 * constructor hands over the hints first, then walks the positions from left to right, where
 * buttonAt turns each position into the button that gets that row's picture. The table, the hints
 * and the layout therefore share one order.
 */
#include "framework/controls/TVNavegador.h"

#include "platform/ui/Component.h"

#include "platform/ui/Glyphs.h"
#include "platform/ui/NavButton.h"

#include <array>

namespace {

struct ButtonLook {
    const char* glyph;
    const char* hint;
};

// Row order is button position: the row at index 2 dresses the button at buttonAt(2), which starts
// at x = 48.
const std::array<ButtonLook, DBNavigator::buttonCount> looks{{
    {"PRIMERO", "Primer Registro"},
    {"ANTERIOR", "Anterior"},
    {"PROXIMO", "Siguiente"},
    {"ULTIMO", "Último Registro"},
    {"INSERTAR", "Insertar"},
    {"BORRAR", "Borrar"},
    {"EDITAR", "Editar"},
    {"APLICAR", "Aplicar"},
    {"CANCELAR", "Cancelar"},
    {"REFRESCAR", "Refrescar"},
    {"APLICAR CAMBIOS", "Aplicar Cambios"},
    {"CANCELAR CAMBIOS", "Cancelar Cambios"},
}};

// The two update buttons have no picture of their own (their names hold a blank), so they keep an
// empty glyph rather than failing.
QPixmap glyphOf(const ButtonLook& look)
{
    const QString name = QStringLiteral("dbn_") + QString::fromUtf8(look.glyph);
    return Glyphs::contains(name) ? Glyphs::bitmap(name) : QPixmap();
}

} // namespace

TVNavegador::TVNavegador(QWidget* owner) : DBNavigator(owner)
{
    Component::setClassName(this, QStringLiteral("TVNavegador"));
    QStringList hints;
    for (const ButtonLook& look : looks)
        hints << QString::fromUtf8(look.hint);
    setHints(hints);
    for (int position = 0; position < buttonCount; ++position) {
        NavButton* navButton = button(buttonAt(position));
        navButton->setEnabled(true);
        navButton->setGeometry(position * buttonWidth, 0, buttonWidth, buttonHeight);
        navButton->setGlyph(glyphOf(looks[size_t(position)]));
        navButton->setNumGlyphs(2);
    }
}
