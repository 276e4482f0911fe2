#pragma once

#include "platform/db/DataLink.h"
#include "platform/ui/FieldComboBox.h"

#include <QString>
#include <QStringList>

class QStandardItemModel;

// A combo box on a field that holds the key of a row of another dataset, the list source: its list
// shows the list source's rows in the columns of listField (";"-separated, the first one in the
// box), it shows the row whose keyField equals the field, and choosing a row writes that row's key
// into the field. The list follows its dataset as it opens, closes and changes; reading it moves
// nothing there. Choosing asks for Edit first; a refused Edit shows the field again.
class DBLookupComboBox : public FieldComboBox {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString listField READ listField WRITE setListField)
    Q_PROPERTY(int dropDownWidth READ dropDownWidth WRITE setDropDownWidth)

public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    DataSource* listSource() const { return listLink_.dataSource(); }
    void setListSource(DataSource* source);
    const QString& keyField() const { return keyField_; }
    void setKeyField(const QString& name);
    const QString& listField() const { return listField_; }
    void setListField(const QString& names);
    int dropDownWidth() const { return dropDownWidth_; }
    void setDropDownWidth(int width);

    // The key of the row shown; empty when none is.
    QString keyValue() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class ListLink : public DataLink {
    public:
        explicit ListLink(DBLookupComboBox& box) : box_(box) {}

    protected:
        void activeChanged() override { box_.fillList(); }
        void recordChanged(Field* field) override;

    private:
        DBLookupComboBox& box_;
    };

    void fillList();
    void showField();
    QStringList listColumns() const;

    ListLink listLink_{*this};
    QStandardItemModel* rows_;
    QString keyField_;
    QString listField_;
    int dropDownWidth_ = 0;
};
