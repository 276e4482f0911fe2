/*
 * Builds a navigator button that takes no focus, so a click leaves it where it was.
 */
#include "platform/ui/NavButton.h"

#include "platform/ui/Component.h"

NavButton::NavButton(NavigateBtn index, QWidget* navigator) : SpeedButton(navigator), index_(index)
{
    Component::setClassName(this, QStringLiteral("TNavButton"));
    setFocusPolicy(Qt::NoFocus);
}
