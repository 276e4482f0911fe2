#pragma once

#include "platform/ui/FieldComboBox.h"

#include <QStringList>

// A combo box on a field, which holds the chosen item's text (or, when the box is editable, the
// text typed). A field text that is no item shows no item chosen in a box that is not editable.
// Choosing, typing or dropping the list down puts the dataset into Edit; when that is refused the
// box shows the field again.
class DBComboBox : public FieldComboBox {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)

public:
    explicit DBComboBox(QWidget* parent = nullptr);

    // Replaces the items and shows the field again among them.
    void setItems(const QStringList& items);
    // Also binds the line edit an editable box gets.
    void setEditable(bool editable);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showField();
    QString comboText() const;
};
