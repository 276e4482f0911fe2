#include "platform/ui/DBComboBox.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"

#include <QKeyEvent>
#include <QLineEdit>

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent)
{
    Component::setClassName(this, QStringLiteral("TDBComboBox"));
    dataLink().setOnDataChange([this] { showField(); });
    dataLink().setOnEditingChange([this] { updateEditorReadOnly(); });
    dataLink().setOnUpdateData([this] { field()->setText(comboText()); });
    connectGuarded(this, &QComboBox::activated, this, [this] { itemActivated(); });
}

QStringList DBComboBox::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    return texts;
}

void DBComboBox::setItems(const QStringList& items)
{
    clear();
    addItems(items);
    dataLink().reset();
}

void DBComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    if (!editable)
        return;
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { dataLink().setModified(); });
    updateEditorReadOnly();
    dataLink().reset();
}

// The list is dropped down in Edit, so the choice made in it stays.
void DBComboBox::showPopup()
{
    editThroughGuard(*this);
    QComboBox::showPopup();
}

void DBComboBox::showField()
{
    const QString text = field() ? field()->text() : QString();
    if (text == comboText())
        return;
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (isEditable())
        setEditText(text);
}

QString DBComboBox::comboText() const
{
    return isEditable() ? currentText() : currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void DBComboBox::itemActivated()
{
    if (!editThroughGuard(*this)) {
        dataLink().reset();
        return;
    }
    dataLink().setModified();
}

void DBComboBox::updateEditorReadOnly()
{
    if (isEditable())
        lineEdit()->setReadOnly(!dataLink().editing());
}

void DBComboBox::selectText()
{
    if (isEditable())
        lineEdit()->selectAll();
}

void DBComboBox::keyPressEvent(QKeyEvent* event)
{
    if (movesChoice(*event))
        editThroughGuard(*this);
    textKeyPress(*this, *event, false, [this] { selectText(); }, [&] { QComboBox::keyPressEvent(event); });
}

// Edit comes before the box moves to another item: entering Edit shows the field again, which
// would undo a choice already made.
void DBComboBox::wheelEvent(QWheelEvent* event)
{
    editThroughGuard(*this);
    QComboBox::wheelEvent(event);
}

bool DBComboBox::movesChoice(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

void DBComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    showOnEntry(*this);
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    if (textFocusOut(*this, *event, [this] { selectText(); }))
        QComboBox::focusOutEvent(event);
}
