#pragma once

#include "platform/packet/FieldType.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class DataSet;
class DataSource;
class Field;

// A dataset as Qt's views see it: one row per record the grid shows (the record being inserted
// included), one column per visible field or per field named in fieldNames. A row is read by
// pointing the data link's active record at it, so reading never moves the cursor, never fires a
// scroll event, and computes calculated fields only for the rows a view actually asks for.
//
// While the dataset opens, the rows that have arrived are shown as they come, before the last one
// is read: their stored values, read only, with no field handler run, since no handler may run
// before the dataset is open. The open itself then shows them as always.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    // Empty: every visible field of the dataset, in field order.
    const QStringList& fieldNames() const { return fieldNames_; }
    void setFieldNames(const QStringList& names);
    // Null for a column whose field the dataset lacks, and while rows are arriving.
    Field* field(int column) const;
    int fieldColumn(const QString& fieldName) const;
    // The column's field name in capitals, empty when the dataset lacks it.
    QString columnKey(int column) const;
    // The rows shown are those of a dataset still opening.
    bool showsArrivingRows() const { return arriving_; }

    // The row of the cursor, -1 when the dataset is closed or empty.
    int currentRow() const;
    // The dataset's record number of a row as its record would report it while painted.
    int recordNumber(int row) const;
    // Runs reader with the fields showing row's record, then gives the fields back to the cursor.
    void readRow(int row, const std::function<void()>& reader) const;
    // Puts the dataset into Edit when the data source allows; true when it is editing.
    bool editCurrent();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the current record through the field's text, as an editor of the field would.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Titles, title fonts and colours stay with the field's column across reopenings; a column
    // without a title of its own shows its field's display name.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    // The same for the column of the field, whether it is shown now or only once the dataset opens.
    void setFieldHeaderData(const QString& fieldName, const QVariant& value, int role);

Q_SIGNALS:
    // The cursor moved by distance rows without the rows themselves changing.
    void scrolled(int distance);
    // The cursor's row may be another one now: after a reset, a change of the rows or an insert.
    void currentRowChanged();
    // The record is about to be posted or checked: an open editor must hand over what it holds.
    void updatingData();
    // More rows of the opening dataset are shown; nothing else runs before the open ends.
    void rowsArrived();

private:
    class Link;
    // A column of arriving rows: no field may exist yet, so it goes by the field definition.
    struct ArrivingColumn {
        QString name;
        int definition = -1;
        FieldType type = FieldType::String;
    };

    // The column's field name as spelt, empty when the dataset lacks it.
    QString columnName(int column) const;
    void rebuildColumns();
    void showArrivedRows(int count);
    std::vector<ArrivingColumn> arrivingColumns(const DataSet& set) const;
    QVariant arrivedData(const QModelIndex& index, int role) const;
    void rowsChanged();
    void recordChanged(const Field* changed);
    void leaveActiveRecord() const noexcept;

    std::unique_ptr<Link> link_;
    QStringList fieldNames_;
    std::vector<Field*> columns_;
    bool arriving_ = false;
    std::vector<ArrivingColumn> arrivedColumns_;
    int rows_ = 0;
    QHash<QString, QHash<int, QVariant>> headerRoles_;
};
