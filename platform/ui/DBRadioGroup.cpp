/*
 * Keeps a column of radio buttons in step with one field, in both directions. Field text arrives
 * at setValue, which looks for the matching item and checks its button; a click arrives at
 * itemClicked, which sends the item's value through the same setValue and marks the link modified
 * while it is editing. The update handler writes value_ back to the field, and eventFilter starts
 * the exit step once focus has left the whole group.
 */
#include "platform/ui/DBRadioGroup.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/GroupRadioButton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QVBoxLayout>

#include <algorithm>

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent)
{
    Component::setClassName(this, QStringLiteral("TDBRadioGroup"));
    new QVBoxLayout(this);
    dataLink().setOnDataChange([this] { setValue(field() ? field()->text() : QString()); });
    dataLink().setOnUpdateData([this] { field()->setText(value_); });
}

// Defined here because unique_ptr needs GroupRadioButton complete to delete the buttons, and the
// header only declares it.
DBRadioGroup::~DBRadioGroup() = default;

void DBRadioGroup::setItems(const QStringList& items)
{
    items_ = items;
    rebuildButtons();
}

void DBRadioGroup::setValues(const QStringList& values)
{
    values_ = values;
    dataLink().reset();
}

QRadioButton* DBRadioGroup::button(int index) const
{
    return buttons_.at(size_t(index)).get();
}

void DBRadioGroup::rebuildButtons()
{
    buttons_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        auto button = std::make_unique<GroupRadioButton>(items_[i], [this] { return editThroughGuard(*this); }, this);
        button->installEventFilter(this);
        connectGuarded(button.get(), &QAbstractButton::clicked, this, [this, i] { itemClicked(i); });
        layout()->addWidget(button.get());
        buttons_.push_back(std::move(button));
    }
    itemIndex_ = -1;
    value_.clear();
    dataLink().reset();
}

// Index must not be negative. With items Yes and No and values Y and an empty entry, item 0 gives
// Y and item 1 gives No.
QString DBRadioGroup::itemValue(int index) const
{
    if (index < values_.size() && !values_[index].isEmpty())
        return values_[index];
    return index < items_.size() ? items_[index] : QString();
}

void DBRadioGroup::setValue(const QString& value)
{
    int index = -1;
    for (int i = 0; i < items_.size() && index < 0; ++i)
        if (itemValue(i) == value)
            index = i;
    // Done before the equality test: new values can move the same text to another item.
    checkItem(index);
    if (value == value_)
        return;
    value_ = value;
    if (onChange_)
        onChange_(this);
}

// Auto-exclusive buttons refuse to be all unchecked, so exclusion is off while the choice is set.
void DBRadioGroup::checkItem(int index)
{
    itemIndex_ = index;
    for (int i = 0; i < int(buttons_.size()); ++i) {
        GroupRadioButton& item = *buttons_[size_t(i)];
        item.setAutoExclusive(false);
        item.setChecked(i == index);
        item.setAutoExclusive(true);
    }
}

void DBRadioGroup::itemClicked(int index)
{
    // A click on the item already chosen must not mark the record modified.
    if (!buttons_[size_t(index)]->isChecked() || index == itemIndex_)
        return;
    itemIndex_ = index;
    setValue(itemValue(index));
    if (dataLink().editing())
        dataLink().setModified();
}

bool DBRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Focus passing between two buttons of the group is no exit. The filter sits on the buttons,
    // so front() exists when their event arrives.
    if (event->type() == QEvent::FocusOut && writesOnFocusOut(static_cast<QFocusEvent&>(*event)) && !ownsFocusWidget()) {
        QWidget& focusTarget = itemIndex_ >= 0 ? *buttons_[size_t(itemIndex_)] : *buttons_.front();
        updateRecordOnExit(focusTarget);
    }
    return QGroupBox::eventFilter(watched, event);
}

bool DBRadioGroup::ownsFocusWidget() const
{
    const QWidget* focused = QApplication::focusWidget();
    return std::any_of(buttons_.begin(), buttons_.end(), [&](const auto& item) { return item.get() == focused; });
}
