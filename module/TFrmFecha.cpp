#include "module/TFrmFecha.h"

#include "platform/ui/Component.h"

QPointer<TFrmFecha> FrmFecha;

TFrmFecha::TFrmFecha(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmFecha"));
    Component::setClassName(this, QStringLiteral("TFrmFecha"));
}
