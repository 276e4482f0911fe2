#pragma once

#include "platform/ui/FieldControl.h"

#include <QLineEdit>

// A one-line editor of a field. It shows the field's display text, and its edit text while it has
// the focus; typing puts the dataset into Edit (when the data source's AutoEdit allows), and the
// text goes into the field when the focus leaves or the record is posted. Qt's own read-only state
// follows whether the control may edit; readOnly() is the control's own setting.
class DBEdit : public QLineEdit, public FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    explicit DBEdit(QWidget* parent = nullptr);

    using FieldControl::readOnly;
    using FieldControl::setReadOnly;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
};
