#pragma once

#include "platform/core/Exceptions.h"
#include "platform/db/DataAction.h"
#include "platform/db/DataEvent.h"
#include "platform/db/DataSetState.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/IndexDef.h"
#include "platform/db/LocateOption.h"

#include <QObject>
#include <functional>
#include <unordered_map>
#include <vector>

class DataSource;

// The dataset core: states, navigation, editing, events, calculated and lookup fields, filters and
// the notifications of the data sources. The rows themselves belong to a descendant, which
// presents them as a list of "rows" in the current order (filter and index applied) through the
// storage functions below. Rows are 0-based here; RecNo is 1-based as on the original platform.
//
// Every event is a std::function with a getter, so that a component watching the dataset can keep
// the handler already bound and call it from its own.
class DataSet : public QObject {
    Q_OBJECT

public:
    using Bookmark = int;
    using RecordBuffer = std::vector<Variant>;
    using DataSetEvent = std::function<void(DataSet& dataSet)>;
    using ErrorEvent = std::function<void(DataSet& dataSet, EDatabaseError& error, DataAction& action)>;
    using FilterRecordEvent = std::function<void(DataSet& dataSet, bool& accept)>;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    FieldDefs& fieldDefs() { return fieldDefs_; }
    const FieldDefs& fieldDefs() const { return fieldDefs_; }
    Fields& fields() { return fields_; }
    const Fields& fields() const { return fields_; }
    // A persistent field: it keeps its settings and handlers across Close. Only while inactive.
    Field& addField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field* findField(const QString& name) const { return fields_.findField(name); }
    Field& fieldByName(const QString& name) const { return fields_.fieldByName(name); }
    int fieldCount() const { return fields_.count(); }
    const std::vector<IndexDef>& indexDefs() const { return indexDefs_; }

    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool active);
    void open();
    void close();
    DataSetState state() const { return state_; }
    bool modified() const { return modified_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    bool isEmpty() const { return rowCount() == 0; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    int recordCount() const;
    int recNo() const;
    void setRecNo(int recNo);
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark);

    // keyValues is one value for one field, an array for "A;B". Exact match unless options say
    // otherwise; moves to the first match.
    bool locate(const QString& keyFields, const Variant& keyValues, LocateOptions options = {});
    // The value (or, for "A;B", an array of values) of resultFields in the first exact match;
    // Null when nothing matches. The cursor does not move.
    Variant lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields);

    const QString& filter() const { return filterText_; }
    void setFilter(const QString& text);
    bool filtered() const { return filtered_; }
    void setFiltered(bool filtered);

    void insert();
    void append();
    void edit();
    virtual void post();
    virtual void cancel();
    void deleteRecord();
    // The data links write their editors' contents into the record.
    void updateRecord();
    void checkBrowseMode();

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // While the dataset opens, the rows that have arrived so far in the order they came, for a
    // control that shows them before the last one is read (RowsArrive says when). Only stored
    // values: the fields may not exist yet, and no handler runs before the open ends. column is a
    // field definition's index.
    virtual int arrivedRowCount() const { return 0; }
    virtual Variant arrivedValue(int row, int column) const;

    // Rows as a grid shows them: the record being inserted has its own row at the cursor.
    int displayRecordCount() const;
    int displayRecord() const;
    // The fields read the record at row without moving the cursor and without scroll events; its
    // calculated fields are computed once, when it is first read. -1 follows the cursor again.
    // Any operation on the dataset returns to the cursor.
    void setDisplayRecord(int row);

#define VX_DATASET_EVENT(Type, getter, setter)                          \
    const Type& getter() const { return getter##_; }                    \
    void setter(Type handler) { getter##_ = std::move(handler); }
    VX_DATASET_EVENT(DataSetEvent, beforeOpen, setBeforeOpen)
    VX_DATASET_EVENT(DataSetEvent, afterOpen, setAfterOpen)
    VX_DATASET_EVENT(DataSetEvent, beforeClose, setBeforeClose)
    VX_DATASET_EVENT(DataSetEvent, afterClose, setAfterClose)
    VX_DATASET_EVENT(DataSetEvent, beforeInsert, setBeforeInsert)
    VX_DATASET_EVENT(DataSetEvent, afterInsert, setAfterInsert)
    VX_DATASET_EVENT(DataSetEvent, beforeEdit, setBeforeEdit)
    VX_DATASET_EVENT(DataSetEvent, afterEdit, setAfterEdit)
    VX_DATASET_EVENT(DataSetEvent, beforePost, setBeforePost)
    VX_DATASET_EVENT(DataSetEvent, afterPost, setAfterPost)
    VX_DATASET_EVENT(DataSetEvent, beforeCancel, setBeforeCancel)
    VX_DATASET_EVENT(DataSetEvent, afterCancel, setAfterCancel)
    VX_DATASET_EVENT(DataSetEvent, beforeDelete, setBeforeDelete)
    VX_DATASET_EVENT(DataSetEvent, afterDelete, setAfterDelete)
    VX_DATASET_EVENT(DataSetEvent, beforeScroll, setBeforeScroll)
    VX_DATASET_EVENT(DataSetEvent, afterScroll, setAfterScroll)
    VX_DATASET_EVENT(DataSetEvent, onNewRecord, setOnNewRecord)
    VX_DATASET_EVENT(DataSetEvent, onCalcFields, setOnCalcFields)
    VX_DATASET_EVENT(ErrorEvent, onPostError, setOnPostError)
    VX_DATASET_EVENT(ErrorEvent, onDeleteError, setOnDeleteError)
    VX_DATASET_EVENT(FilterRecordEvent, onFilterRecord, setOnFilterRecord)
#undef VX_DATASET_EVENT

protected:
    // Storage of the descendant. openCursor fills the field definitions and the rows; the rows
    // are then offered to rowAccepted when the filter is on.
    virtual void openCursor() = 0;
    virtual void closeCursor() = 0;
    virtual int rowCount() const = 0;
    virtual Variant rowValue(int row, int column) const = 0;
    // The value the row had when it was read, before its pending change.
    virtual Variant originalValue(int row, int column) const { return rowValue(row, column); }
    // Stores the record; for an insert, row is where it goes. columns holds one value per field
    // definition, Empty where no field shows the column. Returns the record's row afterwards, or
    // -1 when the filter no longer shows it.
    virtual int storeRow(int row, bool inserting, const std::vector<Variant>& columns) = 0;
    virtual void removeRow(int row) = 0;
    virtual Bookmark rowBookmark(int row) const = 0;
    // -1 when the record is gone or filtered out.
    virtual int bookmarkRow(Bookmark bookmark) const = 0;
    // Recomputes the rows after the filter (or the descendant's order) changed.
    virtual void rebuildRows() = 0;

    // Post's own work, between BeforePost and AfterPost: required fields, then storeRow.
    virtual void internalPost();
    // Delete's own work, between BeforeDelete and AfterDelete.
    virtual void internalDelete();

    // For rebuildRows: whether the filter shows a record whose columns columnValue gives.
    bool rowAccepted(const std::function<Variant(int column)>& columnValue);
    bool filterActive() const;
    // After the descendant changed its rows behind the cursor: the cursor goes to bookmark (or
    // stays in range) and the data links are told.
    void resync(Bookmark bookmark);
    void setIndexDefs(std::vector<IndexDef> defs) { indexDefs_ = std::move(defs); }
    void dataEvent(DataEvent event, Field* field = nullptr, int info = 0);
    void checkActive() const;
    void checkInactive() const;
    [[noreturn]] void databaseError(const QString& message) const;

private:
    friend class Field;
    friend class DataSource;

    Variant fieldValue(const Field& field) const;
    Variant fieldOldValue(const Field& field) const;
    Variant columnToField(const Variant& value, const Field& field) const;
    void setFieldValue(Field& field, const Variant& value);
    void bindFields();
    void beginInsert(bool append);
    void setState(DataSetState state);
    void fetchCurrent();
    RecordBuffer readRow(int row);
    void calculateFields(RecordBuffer& buffer);
    Variant lookupValue(const Field& field);
    const RecordBuffer& readBuffer() const;
    std::vector<Variant> columnsOf(const RecordBuffer& buffer) const;
    int findRow(const std::vector<Field*>& fields, const Variant& keyValues, LocateOptions options);
    Variant rowFieldValue(int row, const Field& field);
    void refilter();
    bool filterNeedsCalculation() const;
    void checkCanModify() const;
    void checkRequiredFields() const;
    void checkOperation(const std::function<void()>& operation, const ErrorEvent& handler);
    void call(const DataSetEvent& handler);
    // Puts the dataset in a temporary state reading buffer; the returned guard restores both.
    auto enterTempState(DataSetState state, RecordBuffer& buffer);
    void scrollTo(int row, bool atStart, bool atEnd);
    void addDataSource(DataSource* source);
    void removeDataSource(DataSource* source);

    FieldDefs fieldDefs_;
    Fields fields_;
    std::vector<IndexDef> indexDefs_;
    DataSetState state_ = DataSetState::Inactive;
    bool modified_ = false;
    bool readOnly_ = false;
    bool bof_ = true;
    bool eof_ = true;
    int cursor_ = -1;
    RecordBuffer current_;
    RecordBuffer* tempBuffer_ = nullptr;
    int displayRow_ = -1;
    std::unordered_map<int, RecordBuffer> displayCache_;
    QString filterText_;
    FilterExpression filterExpression_;
    bool filtered_ = false;
    int disableCount_ = 0;
    DataSetState disableState_ = DataSetState::Inactive;
    DataEvent enableEvent_ = DataEvent::DataSetChange;
    std::vector<DataSource*> dataSources_;

    DataSetEvent beforeOpen_, afterOpen_, beforeClose_, afterClose_, beforeInsert_, afterInsert_, beforeEdit_,
        afterEdit_, beforePost_, afterPost_, beforeCancel_, afterCancel_, beforeDelete_, afterDelete_, beforeScroll_,
        afterScroll_, onNewRecord_, onCalcFields_;
    ErrorEvent onPostError_, onDeleteError_;
    FilterRecordEvent onFilterRecord_;
};
