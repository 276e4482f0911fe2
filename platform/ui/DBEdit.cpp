#include "platform/ui/DBEdit.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"

#include <QKeyEvent>

namespace {

// QLineEdit's own limit, for fields that set none.
constexpr int unlimitedLength = 32767;

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    Component::setClassName(this, QStringLiteral("TDBEdit"));
    QLineEdit::setReadOnly(true);
    dataLink().setOnDataChange([this] { showField(); });
    dataLink().setOnEditingChange([this] { QLineEdit::setReadOnly(!dataLink().editing()); });
    dataLink().setOnUpdateData([this] { field()->setText(text()); });
    connect(this, &QLineEdit::textEdited, this, [this] { dataLink().setModified(); });
}

void DBEdit::showField()
{
    const Field* shown = field();
    // A new limit puts the text in again, which would drop the selection the user is typing over.
    if (const int limit = shown && shown->isString() && shown->size() > 0 ? shown->size() : unlimitedLength;
        limit != maxLength())
        setMaxLength(limit);
    const QString value = !shown ? QString() : hasFocus() && dataLink().canModify() ? shown->text() : shown->displayText();
    // Setting the same text again would move the cursor while the user types.
    if (value != text())
        setText(value);
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    textKeyPress(*this, *event, false, [this] { selectAll(); }, [&] { QLineEdit::keyPressEvent(event); });
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showOnEntry(*this);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    if (textFocusOut(*this, *event, [this] { selectAll(); }))
        QLineEdit::focusOutEvent(event);
}
