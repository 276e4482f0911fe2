#pragma once

#include "platform/ui/FieldControl.h"

#include <QPlainTextEdit>

// A multi-line editor of a field, usually a memo: it edits the field's whole text, and follows the
// same editing rules as DBEdit.
class DBMemo : public QPlainTextEdit, public FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    explicit DBMemo(QWidget* parent = nullptr);

    using FieldControl::readOnly;
    using FieldControl::setReadOnly;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void storeText();

    bool showing_ = false;
};
