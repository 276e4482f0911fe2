/*
 * Shows the linked field's display text at each data change, or nothing without a field.
 */
#include "platform/ui/DBText.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    Component::setClassName(this, QStringLiteral("TDBText"));
    dataLink().setOnDataChange([this] { setText(field() ? field()->displayText() : QString()); });
}
