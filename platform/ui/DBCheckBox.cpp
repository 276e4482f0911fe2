/*
 * Shows a field as a check state and writes the state back through the data link. When the data
 * changes, fieldState() turns the field into a state; a click enters Edit, flips the box and marks
 * the link modified; storeState() then fills the field when the link asks for the data.
 */
#include "platform/ui/DBCheckBox.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"

#include <QFocusEvent>

#include <algorithm>

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    Component::setClassName(this, QStringLiteral("TDBCheckBox"));
    dataLink().setOnDataChange([this] { setCheckState(fieldState()); });
    dataLink().setOnUpdateData([this] { storeState(); });
}

void DBCheckBox::setValueChecked(const QString& values)
{
    valueChecked_ = values;
    dataLink().reset();
}

void DBCheckBox::setValueUnchecked(const QString& values)
{
    valueUnchecked_ = values;
    dataLink().reset();
}

Qt::CheckState DBCheckBox::fieldState() const
{
    const Field* shown = field();
    if (!shown)
        return Qt::Unchecked;
    // Null is tested before the type, so a null Boolean field shows greyed and not unchecked.
    if (shown->isNull())
        return Qt::PartiallyChecked;
    if (shown->dataType() == FieldType::Boolean)
        return shown->asBoolean() ? Qt::Checked : Qt::Unchecked;
    const QString text = shown->text();
    // The checked texts are tried first and win when a text stands in both lists.
    if (matches(valueChecked_, text))
        return Qt::Checked;
    return matches(valueUnchecked_, text) ? Qt::Unchecked : Qt::PartiallyChecked;
}

void DBCheckBox::storeState()
{
    Field* target = field();
    if (checkState() == Qt::PartiallyChecked)
        target->clear();
    else if (target->dataType() == FieldType::Boolean)
        target->setAsBoolean(isChecked());
    else
        target->setText(firstValue(isChecked() ? valueChecked_ : valueUnchecked_));
}

// A greyed box, shown for a null field, turns checked on a click; the user never greys it.
void DBCheckBox::nextCheckState()
{
    // Edit comes before the flip, because entering it shows the field again and would undo the new
    // state.
    if (!editThroughGuard(*this))
        return;
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    dataLink().setModified();
}

void DBCheckBox::focusOutEvent(QFocusEvent* event)
{
    if (!writesOnFocusOut(*event) || updateRecordOnExit(*this))
        QCheckBox::focusOutEvent(event);
}

bool DBCheckBox::matches(const QString& values, const QString& text)
{
    // Choices are not trimmed: "Y;Yes" matches "yes", but "Y; Yes" does not.
    const QStringList choices = values.split(u';');
    return std::any_of(choices.begin(), choices.end(),
                       [&](const QString& choice) { return choice.compare(text, Qt::CaseInsensitive) == 0; });
}

QString DBCheckBox::firstValue(const QString& values)
{
    return values.section(u';', 0, 0);
}
