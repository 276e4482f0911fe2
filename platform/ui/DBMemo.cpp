/*
 * Keeps a plain text editor and its field in step. A data change replaces the text, typing marks
 * the link modified, and the link's update request stores the text; the editor accepts typing only
 * while the link is editing.
 */
#include "platform/ui/DBMemo.h"

#include "platform/db/Field.h"
#include "platform/ui/Component.h"

#include <QScopedValueRollback>

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    Component::setClassName(this, QStringLiteral("TDBMemo"));
    // Qualified, because the unqualified name is FieldControl's setting and not the widget's
    // state.
    QPlainTextEdit::setReadOnly(true);
    dataLink().setOnDataChange([this] { showField(); });
    dataLink().setOnEditingChange([this] { QPlainTextEdit::setReadOnly(!dataLink().editing()); });
    dataLink().setOnUpdateData([this] { storeText(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_)
            dataLink().setModified();
    });
}

// A memo's text is its contents; its display text would only name the kind of field.
void DBMemo::showField()
{
    const Field* shown = field();
    const QString value = !shown ? QString() : shown->isBlob() ? shown->asString() : shown->text();
    // Replacing equal text would still reset the cursor and the undo history.
    if (value == toPlainText())
        return;
    // setPlainText() emits textChanged at once; without the flag, showing a record would mark it
    // modified.
    const QScopedValueRollback<bool> showing(showing_, true);
    setPlainText(value);
}

void DBMemo::storeText()
{
    if (field()->isBlob())
        field()->setAsString(toPlainText());
    else
        field()->setText(toPlainText());
}

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    textKeyPress(*this, *event, true, [this] { selectAll(); }, [&] { QPlainTextEdit::keyPressEvent(event); });
}

void DBMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    showOnEntry(*this);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    // The base class handles the loss of focus only if textFocusOut() returns true.
    if (textFocusOut(*this, *event, [this] { selectAll(); }))
        QPlainTextEdit::focusOutEvent(event);
}
