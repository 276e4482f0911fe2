/*
 * Joins a combo box to its field data link. Opening the list or picking an item asks the link for
 * Edit, and only a granted Edit lets a pick be marked as modified; that mark is what the exit
 * handling inherited from FieldControl relies on to write the choice later.
 */
#include "platform/ui/FieldComboBox.h"

#include "platform/ui/EventGuard.h"

#include <QKeyEvent>
#include <QLineEdit>

FieldComboBox::FieldComboBox(QWidget* parent) : QComboBox(parent)
{
    // The link holds one handler of this kind, so a derived box that sets its own must call
    // updateEditorReadOnly() itself.
    dataLink().setOnEditingChange([this] { updateEditorReadOnly(); });
    connectGuarded(this, &QComboBox::activated, this, [this] { itemActivated(); });
}

QStringList FieldComboBox::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    return texts;
}

void FieldComboBox::showPopup()
{
    editThroughGuard(*this);
    QComboBox::showPopup();
}

void FieldComboBox::itemActivated()
{
    if (!editThroughGuard(*this)) {
        // The box already stands on the new item when activated arrives, hence the reset.
        dataLink().reset();
        choiceRefused();
        return;
    }
    dataLink().setModified();
}

void FieldComboBox::updateEditorReadOnly()
{
    if (isEditable())
        lineEdit()->setReadOnly(!dataLink().editing());
}

void FieldComboBox::selectText()
{
    if (isEditable())
        lineEdit()->selectAll();
}

bool FieldComboBox::movesChoice(const QKeyEvent& event) const
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return !isEditable();
    default:
        return false;
    }
}

void FieldComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    showOnEntry(*this);
}

void FieldComboBox::focusOutEvent(QFocusEvent* event)
{
    if (textFocusOut(*this, *event, [this] { selectText(); }))
        QComboBox::focusOutEvent(event);
}
