/*
 * Lets a click change the radio button only when the mayChange_ callback returns true.
 */
#include "platform/ui/GroupRadioButton.h"

GroupRadioButton::GroupRadioButton(const QString& text, std::function<bool()> mayChange, QWidget* parent)
    : QRadioButton(text, parent), mayChange_(std::move(mayChange))
{
}

void GroupRadioButton::nextCheckState()
{
    if (mayChange_())
        QRadioButton::nextCheckState();
}
