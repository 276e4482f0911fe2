#pragma once

#include "platform/ui/FieldControl.h"
#include "platform/ui/NotifyEvent.h"

#include <QGroupBox>
#include <QStringList>
#include <memory>
#include <vector>

class GroupRadioButton;
class QRadioButton;

// A group of radio items on a field. The field holds the value of the chosen item: its entry in
// values, or its caption when it has no entry (or an empty one). A field whose text is no item's
// value shows no item chosen. A click changes the choice only when the dataset may be put into
// Edit; the field takes the value when the focus leaves the group or the record is posted.
class DBRadioGroup : public QGroupBox, public FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(QStringList values READ values WRITE setValues)

public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    ~DBRadioGroup() override;

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    const QStringList& values() const { return values_; }
    void setValues(const QStringList& values);
    // -1 when no item is chosen.
    int itemIndex() const { return itemIndex_; }
    // The chosen item's value; with no item chosen, the field's text that matched none.
    const QString& value() const { return value_; }
    // An item's button, for the form to enable and disable single items.
    QRadioButton* button(int index) const;

    // Runs whenever the value changes, from the field or from the user.
    const NotifyEvent& onChange() const { return onChange_; }
    void setOnChange(NotifyEvent handler) { onChange_ = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildButtons();
    QString itemValue(int index) const;
    void setValue(const QString& value);
    void checkItem(int index);
    void itemClicked(int index);
    bool ownsFocusWidget() const;

    QStringList items_;
    QStringList values_;
    int itemIndex_ = -1;
    QString value_;
    std::vector<std::unique_ptr<GroupRadioButton>> buttons_;
    NotifyEvent onChange_;
};
