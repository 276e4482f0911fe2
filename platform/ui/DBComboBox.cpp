/*
 * Keeps a combo box and a field's text in step. The data link calls showField() to bring the field
 * into the box and takes comboText() back into the field; keys and the wheel ask for Edit before
 * they move the choice.
 */
#include "platform/ui/DBComboBox.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"

#include <QKeyEvent>
#include <QLineEdit>

DBComboBox::DBComboBox(QWidget* parent) : FieldComboBox(parent)
{
    Component::setClassName(this, QStringLiteral("TDBComboBox"));
    dataLink().setOnDataChange([this] { showField(); });
    dataLink().setOnUpdateData([this] { field()->setText(comboText()); });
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
    // Qt creates the line edit when the box becomes editable, so it can be connected only after
    // the base call.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { dataLink().setModified(); });
    updateEditorReadOnly();
    dataLink().reset();
}

void DBComboBox::showField()
{
    const QString text = field() ? field()->text() : QString();
    if (text == comboText())
        return;
    // A text that is no item gives index -1, which clears the choice. The edit text is set
    // afterwards because changing the index overwrites it.
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (isEditable())
        setEditText(text);
}

QString DBComboBox::comboText() const
{
    return isEditable() ? currentText() : currentIndex() >= 0 ? itemText(currentIndex()) : QString();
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
