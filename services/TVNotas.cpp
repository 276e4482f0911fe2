#include "services/TVNotas.h"

#include "platform/ui/Component.h"

TVNotas::TVNotas(QWidget* parent) : SpeedButton(parent)
{
    Component::setClassName(this, QStringLiteral("TVNotas"));
}
