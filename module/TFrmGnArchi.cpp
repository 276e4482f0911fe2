#include "module/TFrmGnArchi.h"

#include "platform/ui/Component.h"

QPointer<TFrmGnArchi> FrmGnArchi;

TFrmGnArchi::TFrmGnArchi(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmGnArchi"));
    Component::setClassName(this, QStringLiteral("TFrmGnArchi"));
}
