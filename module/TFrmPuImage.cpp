#include "module/TFrmPuImage.h"

#include "platform/ui/Component.h"

QPointer<TFrmPuImage> FrmPuImage;

TFrmPuImage::TFrmPuImage(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmPuImage"));
    Component::setClassName(this, QStringLiteral("TFrmPuImage"));
}
