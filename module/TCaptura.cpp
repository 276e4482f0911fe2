/*
 * Builds the lookup form, giving it only its parent, object name and class name.
 */
#include "module/TCaptura.h"

#include "platform/ui/Component.h"

QPointer<TCaptura> Captura;

TCaptura::TCaptura(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("Captura"));
    Component::setClassName(this, QStringLiteral("TCaptura"));
}
