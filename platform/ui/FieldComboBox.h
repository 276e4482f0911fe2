#pragma once

#include "platform/ui/FieldControl.h"

#include <QComboBox>
#include <QStringList>

// What the data-aware combo boxes share, whatever their field holds: the list is dropped down in
// Edit, a choice asks for Edit first and a refused one shows the field again, an edit part is
// read-only outside Edit, and leaving the box writes the choice into the record. Each box says
// itself how it shows and writes the field and what its keys and wheel do.
class FieldComboBox : public QComboBox, public FieldControl {
    Q_OBJECT

public:
    QStringList items() const;
    // The list is dropped down in Edit, so the choice made in it stays.
    void showPopup() override;

protected:
    explicit FieldComboBox(QWidget* parent);

    void updateEditorReadOnly();
    void selectText();
    // Home and End move the cursor of an edit part instead.
    bool movesChoice(const QKeyEvent& event) const;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A choice the dataset did not let into Edit; the box shows the field again before this runs.
    virtual void choiceRefused() {}

private:
    void itemActivated();
};
