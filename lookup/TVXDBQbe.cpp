#include "lookup/TVXDBQbe.h"

#include "platform/ui/Component.h"

TVXDBQbe::TVXDBQbe(QWidget* parent) : SpeedButton(parent)
{
    Component::setClassName(this, QStringLiteral("TVXDBQbe"));
}

int TVXDBQbe::Tag() const
{
    return Component::tag(this);
}

void TVXDBQbe::setTag(int value)
{
    Component::setTag(this, value);
}
