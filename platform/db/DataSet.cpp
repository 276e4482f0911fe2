/*
 * Keeps a cursor over a list of rows, a buffer with the current record and the state that decides
 * what may be read or written. Navigation and edits first settle any pending edit through
 * checkBrowseMode, then move the cursor, refill the buffer with fetchCurrent and notify the data
 * sources. Calculated fields and filters run over a temporary buffer that replaces the current one
 * for field reads. Buffers are indexed by field position, whereas rows are indexed by column, and
 * columnToField and columnsOf translate between the two.
 */
#include "platform/db/DataSet.h"

#include "platform/db/DataSource.h"
#include "platform/db/ScopeExit.h"
#include "platform/packet/RecordFormat.h"

#include <QPointer>
#include <algorithm>

namespace {

const QString NotEditing = QStringLiteral("El conjunto de datos no está en modo de edición o inserción");
constexpr size_t DisplayCacheLimit = 512;

bool holdsText(const Field& field)
{
    return field.isString() || field.dataType() == FieldType::Memo;
}

// Null matches only null. Text honours the options: with PartialKey and CaseInsensitive the key
// "mar" finds "Martes", without them only "mar" itself. Other types ignore the options.
bool matches(const Field& field, const Variant& value, const Variant& wanted, LocateOptions options)
{
    if (wanted.isEmptyOrNull())
        return value.isEmptyOrNull();
    if (value.isEmptyOrNull())
        return false;
    if (holdsText(field)) {
        const QString text = value.toString();
        const QString key = varToStr(wanted);
        const auto sensitivity = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return options.testFlag(LocateOption::PartialKey) ? text.startsWith(key, sensitivity)
                                                           : text.compare(key, sensitivity) == 0;
    }
    // A key that cannot be converted to the field's type, such as letters for an integer, counts
    // as no match, so the search goes on.
    try {
        return value == RecordFormat::coerce(wanted, field.dataType());
    } catch (const Exception&) {
        return false;
    }
}

// One key field takes keyValues as it is, so callers pass a plain value. Several need an array
// with at least count elements, read from its lower bound.
std::vector<Variant> keyList(const Variant& keyValues, size_t count)
{
    if (count == 1)
        return {keyValues};
    std::vector<Variant> keys;
    for (size_t i = 0; i < count; ++i)
        keys.push_back(keyValues.at(keyValues.lowBound() + int(i)));
    return keys;
}

} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent), fields_(this) {}

DataSet::~DataSet()
{
    // Sources can outlive the dataset, so their pointers back to it are cleared.
    for (DataSource* source : dataSources_)
        source->dataSet_ = nullptr;
}

// Makes field reads and writes use the given buffer until the returned guard is destroyed, so the
// caller must keep the guard in a variable. The previous state and buffer are restored even after
// an exception, which lets such periods nest. state_ is assigned directly because setState would
// notify the links and reset modified_.
auto DataSet::enterTempState(DataSetState state, RecordBuffer& buffer)
{
    const DataSetState savedState = state_;
    RecordBuffer* savedBuffer = tempBuffer_;
    state_ = state;
    tempBuffer_ = &buffer;
    return ScopeExit([this, savedState, savedBuffer] {
        state_ = savedState;
        tempBuffer_ = savedBuffer;
    });
}

Field& DataSet::addField(const QString& name, FieldType type, int size, FieldKind kind)
{
    // Record buffers are sized by the number of fields, so fields cannot be added while the
    // dataset is open.
    checkInactive();
    return fields_.add(std::make_unique<Field>(name, type, size, kind), true);
}

// ---- opening and closing

void DataSet::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void DataSet::open()
{
    if (active())
        return;
    call(beforeOpen_);
    try {
        openCursor();
        bindFields();
        // Looks up the filter's field names before any row is tested, so an error from this lookup
        // ends in the same cleanup as a failed cursor.
        if (filterActive())
            for (const QString& name : filterExpression_.fieldNames())
                fieldByName(name);
        rebuildRows();
    } catch (...) {
        // Runs even when openCursor itself failed, so closeCursor has to cope with a half-opened
        // cursor. The state is still Inactive and no UpdateState was sent; RowsArrive tells the
        // links to drop rows they may already show.
        closeCursor();
        fields_.removeNonPersistent();
        dataEvent(DataEvent::RowsArrive);
        throw;
    }
    // The cursor and the record are ready before setState, because UpdateState activates the links
    // and they may read fields at once.
    cursor_ = isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = isEmpty();
    fetchCurrent();
    setState(DataSetState::Browse);
    call(afterOpen_);
    if (!isEmpty())
        call(afterScroll_);
}

Variant DataSet::arrivedValue(int, int) const
{
    return {};
}

void DataSet::close()
{
    if (!active())
        return;
    call(beforeClose_);
    displayRow_ = -1;
    // The links go inactive while the cursor and the fields still exist; freeing those first would
    // leave controls holding fields that are gone.
    setState(DataSetState::Inactive);
    closeCursor();
    fields_.removeNonPersistent();
    current_.clear();
    displayCache_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    call(afterClose_);
}

// Without persistent fields, one field per column definition is created, and close removes them
// again. Persistent fields may cover only some columns and in another order, so each is tied to
// its column by name; a name without a column is an error.
void DataSet::bindFields()
{
    if (!fields_.hasPersistent()) {
        for (const PacketField& def : fieldDefs_.items()) {
            Field& field = fields_.add(std::make_unique<Field>(def.name, def.dataType, def.size), false);
            field.setRequired(def.required);
            field.setProviderFlags(def.providerFlags);
        }
    }
    for (int i = 0; i < fields_.count(); ++i) {
        Field& field = fields_.at(i);
        if (field.calculated())
            continue;
        field.column_ = fieldDefs_.indexOf(field.fieldName());
        if (field.column_ < 0)
            databaseError(QStringLiteral("Campo '%1' no encontrado").arg(field.fieldName()));
        // Added to the field's existing flags, so key columns are marked even on persistent
        // fields.
        if (fieldDefs_.at(field.column_).inKey())
            field.providerFlags_ |= InKey;
    }
}

// ---- navigation

int DataSet::recordCount() const
{
    return active() ? rowCount() : 0;
}

int DataSet::recNo() const
{
    return cursor_ + 1;
}

// Record numbers start at 1 and rows at 0. A number out of range is clamped by scrollTo: with 10
// records, 50 goes to the last one.
void DataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    call(beforeScroll_);
    scrollTo(recNo - 1, false, false);
    call(afterScroll_);
}

void DataSet::first()
{
    checkBrowseMode();
    call(beforeScroll_);
    scrollTo(0, true, isEmpty());
    call(afterScroll_);
}

void DataSet::last()
{
    checkBrowseMode();
    call(beforeScroll_);
    scrollTo(rowCount() - 1, isEmpty(), true);
    call(afterScroll_);
}

// Returns the rows really moved. With 10 rows and the cursor on row 7, a distance of 5 aims at 12,
// stops at row 9, sets eof_ and returns 2. Another step forward then does nothing.
int DataSet::moveBy(int distance)
{
    checkBrowseMode();
    call(beforeScroll_);
    int moved = 0;
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        // An empty dataset has both flags set and never gets here, so clamping always finds a row.
        // Stepping forward from the last row moves 0 rows but still sets eof_, which is what ends
        // a loop that runs until the end.
        bof_ = eof_ = false;
        int target = cursor_ + distance;
        if (target >= rowCount()) {
            target = rowCount() - 1;
            eof_ = true;
        }
        if (target < 0) {
            target = 0;
            bof_ = true;
        }
        moved = target - cursor_;
        if (moved != 0) {
            cursor_ = target;
            fetchCurrent();
            dataEvent(DataEvent::DataSetScroll, nullptr, moved);
        }
    }
    call(afterScroll_);
    return moved;
}

// Clamps the row, or uses -1 when there are no rows, in which case both flags are set whatever the
// caller asked for.
void DataSet::scrollTo(int row, bool atStart, bool atEnd)
{
    cursor_ = isEmpty() ? -1 : std::clamp(row, 0, rowCount() - 1);
    bof_ = atStart || isEmpty();
    eof_ = atEnd || isEmpty();
    fetchCurrent();
    dataEvent(DataEvent::DataSetChange);
}

DataSet::Bookmark DataSet::bookmark() const
{
    checkActive();
    // A record being appended sits one past the last row and has no bookmark yet, so the answer is
    // -1.
    return cursor_ >= 0 && cursor_ < rowCount() ? rowBookmark(cursor_) : -1;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    return active() && bookmark >= 0 && bookmarkRow(bookmark) >= 0;
}

void DataSet::gotoBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    // Resolved after checkBrowseMode, since posting the pending edit can change which row the
    // bookmark stands for.
    const int row = bookmark >= 0 ? bookmarkRow(bookmark) : -1;
    if (row < 0)
        databaseError(QStringLiteral("Registro no encontrado"));
    call(beforeScroll_);
    scrollTo(row, false, false);
    call(afterScroll_);
}

// Goes to the first matching row, counted from the top and not from the cursor. When nothing
// matches, the search leaves the cursor alone and returns false.
bool DataSet::locate(const QString& keyFields, const Variant& keyValues, LocateOptions options)
{
    checkBrowseMode();
    const std::vector<Field*> keys = fields_.fieldList(keyFields);
    call(beforeScroll_);
    const int row = findRow(keys, keyValues, options);
    if (row < 0)
        return false;
    scrollTo(row, false, false);
    call(afterScroll_);
    return true;
}

// Reads stored rows without moving the cursor, posting or raising scroll events, so edits not yet
// posted are not seen. One result field gives a plain value, several a zero-based array, and no
// match gives null.
Variant DataSet::lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields)
{
    checkActive();
    const std::vector<Field*> keys = fields_.fieldList(keyFields);
    const std::vector<Field*> results = fields_.fieldList(resultFields);
    const int row = findRow(keys, keyValues, {});
    if (row < 0)
        return Variant::null();
    if (results.size() == 1)
        return rowFieldValue(row, *results.front());
    Variant values = Variant::createArray(0, int(results.size()) - 1);
    for (size_t i = 0; i < results.size(); ++i)
        values[int(i)] = rowFieldValue(row, *results[i]);
    return values;
}

// A linear scan that leaves a row at its first mismatch. A calculated key field is costly, because
// rowFieldValue rebuilds the whole record for each row tested.
int DataSet::findRow(const std::vector<Field*>& fields, const Variant& keyValues, LocateOptions options)
{
    const std::vector<Variant> keys = keyList(keyValues, fields.size());
    for (int row = 0; row < rowCount(); ++row) {
        bool all = true;
        for (size_t i = 0; i < fields.size() && all; ++i)
            all = matches(*fields[i], rowFieldValue(row, *fields[i]), keys[i], options);
        if (all)
            return row;
    }
    return -1;
}

// ---- filters

void DataSet::setFilter(const QString& text)
{
    // Parsed before anything changes, so a text that does not parse leaves the old filter in
    // force.
    FilterExpression expression = FilterExpression::parse(text);
    // The pending edit is settled while the old filter still applies.
    if (active() && filtered_)
        checkBrowseMode();
    filterText_ = text;
    filterExpression_ = std::move(expression);
    if (active() && filtered_)
        refilter();
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    if (active())
        checkBrowseMode();
    filtered_ = filtered;
    if (active())
        refilter();
}

bool DataSet::filterActive() const
{
    return filtered_ && (!filterExpression_.isEmpty() || onFilterRecord_);
}

void DataSet::refilter()
{
    if (filterActive())
        for (const QString& name : filterExpression_.fieldNames())
            fieldByName(name);
    rebuildRows();
    scrollTo(0, true, isEmpty());
}

// A handler may read any field, so with one set, the existence of a calculated field is enough.
// Otherwise the calculations run only when the expression names a calculated field, which spares
// the OnCalcFields handler a call per row.
bool DataSet::filterNeedsCalculation() const
{
    if (onFilterRecord_)
        return fields_.hasCalculated();
    const QStringList names = filterExpression_.fieldNames();
    return std::any_of(names.begin(), names.end(), [this](const QString& name) {
        const Field* field = findField(name);
        return field && field->calculated();
    });
}

// Decides whether a row passes the filter, taking its columns from the callback. Calculated fields
// are filled in before the Filter state begins. The handler is asked only about rows the
// expression accepted, so it can reject a row but not bring one back.
bool DataSet::rowAccepted(const std::function<Variant(int column)>& columnValue)
{
    RecordBuffer buffer(size_t(fields_.count()), Variant::null());
    for (int i = 0; i < fields_.count(); ++i) {
        const Field& field = fields_.at(i);
        if (!field.calculated())
            buffer[size_t(i)] = columnToField(columnValue(field.column()), field);
    }
    if (filterNeedsCalculation())
        calculateFields(buffer);
    const auto restore = enterTempState(DataSetState::Filter, buffer);
    bool accept = filterExpression_.accepts([this](const QString& name) { return fieldByName(name).value(); });
    if (accept && onFilterRecord_)
        onFilterRecord_(*this, accept);
    return accept;
}

// ---- editing

void DataSet::insert()
{
    beginInsert(false);
}

void DataSet::append()
{
    beginInsert(true);
}

// With 5 rows and the cursor on row 2, insert places the new record at 2 and append at 5, one past
// the last. Nothing is stored until post; until then the record lives only in current_.
void DataSet::beginInsert(bool append)
{
    checkBrowseMode();
    checkCanModify();
    call(beforeInsert_);
    call(beforeScroll_);
    const int previous = cursor_;
    cursor_ = append ? rowCount() : std::max(cursor_, 0);
    current_.assign(size_t(fields_.count()), Variant::null());
    setState(DataSetState::Insert);
    try {
        calculateFields(current_);
        call(onNewRecord_);
    } catch (...) {
        // A failing calculation or OnNewRecord handler undoes the insertion: the earlier row is
        // current again before the links are told.
        setState(DataSetState::Browse);
        cursor_ = previous;
        fetchCurrent();
        dataEvent(DataEvent::DataSetChange);
        throw;
    }
    // Defaults set by the OnNewRecord handler do not count as changes, so leaving an otherwise
    // untouched new record cancels it instead of posting it.
    modified_ = false;
    bof_ = eof_ = false;
    dataEvent(DataEvent::DataSetChange);
    call(afterInsert_);
    call(afterScroll_);
}

void DataSet::edit()
{
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // An empty dataset has no record to edit, so editing starts a new one.
    if (isEmpty()) {
        insert();
        return;
    }
    checkBrowseMode();
    checkCanModify();
    call(beforeEdit_);
    setState(DataSetState::Edit);
    dataEvent(DataEvent::RecordChange);
    call(afterEdit_);
}

void DataSet::post()
{
    checkActive();
    displayRow_ = -1;
    // The controls write their contents first, so the BeforePost handler and the required-field
    // check see what the user typed. Outside Edit and Insert this raises, which makes post an
    // error there.
    updateRecord();
    dataEvent(DataEvent::CheckBrowseMode);
    call(beforePost_);
    // If this throws, the state and current_ are kept, so the user can correct the record and post
    // again.
    checkOperation([this] { internalPost(); }, onPostError_);
    setState(DataSetState::Browse);
    bof_ = eof_ = isEmpty();
    fetchCurrent();
    dataEvent(DataEvent::DataSetChange);
    call(afterPost_);
}

void DataSet::internalPost()
{
    // Checked inside the operation, so a missing value also reaches the OnPostError handler and is
    // checked again on a retry.
    checkRequiredFields();
    const int row = storeRow(cursor_, state_ == DataSetState::Insert, columnsOf(current_));
    // A negative row leaves the cursor where it was, pulled back to the last row if needed:
    // position 5 with 5 rows becomes 4, and with no rows it becomes -1.
    cursor_ = row >= 0 ? row : std::min(cursor_, rowCount() - 1);
}

void DataSet::cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    displayRow_ = -1;
    dataEvent(DataEvent::CheckBrowseMode);
    call(beforeCancel_);
    // Remembered now because setState below overwrites state_. A cancelled append would otherwise
    // leave the cursor past the last row.
    const bool inserting = state_ == DataSetState::Insert;
    setState(DataSetState::Browse);
    if (inserting)
        cursor_ = std::min(cursor_, rowCount() - 1);
    bof_ = eof_ = isEmpty();
    fetchCurrent();
    dataEvent(DataEvent::DataSetChange);
    call(afterCancel_);
}

void DataSet::deleteRecord()
{
    checkActive();
    // A record being inserted is not stored yet, so deleting it just means cancelling.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        databaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos vacío"));
    displayRow_ = -1;
    checkCanModify();
    dataEvent(DataEvent::CheckBrowseMode);
    call(beforeDelete_);
    call(beforeScroll_);
    checkOperation([this] { internalDelete(); }, onDeleteError_);
    setState(DataSetState::Browse);
    // The next row slides into the deleted one's place. Deleting row 4 of 5 leaves the cursor on
    // row 3, and deleting the only row gives -1.
    cursor_ = std::min(cursor_, rowCount() - 1);
    bof_ = eof_ = isEmpty();
    fetchCurrent();
    dataEvent(DataEvent::DataSetChange);
    call(afterDelete_);
    call(afterScroll_);
}

void DataSet::internalDelete()
{
    removeRow(cursor_);
}

void DataSet::updateRecord()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        databaseError(NotEditing);
    dataEvent(DataEvent::UpdateRecord);
}

// Settles the record before the cursor moves. The controls write their contents first, since that
// can set modified_; then a changed record is posted and an unchanged one cancelled. A failing
// post throws, so callers stop before moving.
void DataSet::checkBrowseMode()
{
    checkActive();
    displayRow_ = -1;
    dataEvent(DataEvent::CheckBrowseMode);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    updateRecord();
    if (modified_)
        post();
    else
        cancel();
}

void DataSet::checkRequiredFields() const
{
    for (int i = 0; i < fields_.count(); ++i) {
        const Field& field = fields_.at(i);
        if (field.required() && !field.readOnly() && !field.calculated() && current_[size_t(i)].isEmptyOrNull())
            databaseError(QStringLiteral("El campo '%1' debe tener un valor").arg(field.displayName()));
    }
}

// Runs the operation until it succeeds or the handler gives up. Without a handler the action stays
// Fail and the same exception is rethrown. Retry loops without a limit, so the handler must stop
// asking for it at some point. Exceptions other than EDatabaseError pass straight through.
void DataSet::checkOperation(const std::function<void()>& operation, const ErrorEvent& handler)
{
    for (;;) {
        try {
            operation();
            return;
        } catch (EDatabaseError& error) {
            DataAction action = DataAction::Fail;
            if (handler)
                handler(*this, error, action);
            if (action == DataAction::Fail)
                throw;
            if (action == DataAction::Abort)
                abortSilently();
        }
    }
}

void DataSet::resync(Bookmark bookmark)
{
    displayRow_ = -1;
    const int row = bookmark >= 0 ? bookmarkRow(bookmark) : -1;
    // Prefers the bookmarked row and otherwise stays as near as possible to the old position.
    cursor_ = isEmpty() ? -1 : row >= 0 ? row : std::clamp(cursor_, 0, rowCount() - 1);
    bof_ = eof_ = isEmpty();
    // In Edit or Insert the buffer is left alone, so the values typed so far survive.
    if (state_ == DataSetState::Browse)
        fetchCurrent();
    dataEvent(DataEvent::DataSetChange);
}

// ---- field values

Variant DataSet::fieldValue(const Field& field) const
{
    // While a value is being validated, the field reads as the proposed value although current_
    // still holds the old one.
    if (field.validating_)
        return field.proposed_;
    const RecordBuffer& buffer = readBuffer();
    return size_t(field.index()) < buffer.size() ? buffer[size_t(field.index())] : Variant::null();
}

Variant DataSet::fieldOldValue(const Field& field) const
{
    // A new record and a calculated field have no stored original, so they answer null.
    if (!active() || field.calculated() || state_ == DataSetState::Insert || cursor_ < 0)
        return Variant::null();
    return columnToField(originalValue(cursor_, field.column()), field);
}

Variant DataSet::columnToField(const Variant& value, const Field& field) const
{
    if (fieldDefs_.at(field.column()).dataType == field.dataType())
        return value;
    return RecordFormat::coerce(value, field.dataType());
}

void DataSet::setFieldValue(Field& field, const Variant& value)
{
    // In OnCalcFields and filter handlers only calculated fields can be written. The value goes
    // straight to the temporary buffer, with no validation or event, and without starting another
    // calculation.
    if (state_ == DataSetState::CalcFields || state_ == DataSetState::Filter) {
        if (!field.calculated())
            databaseError(NotEditing);
        (*tempBuffer_)[size_t(field.index())] = field.convert(value);
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        databaseError(NotEditing);
    if (field.readOnly() && !field.calculated())
        databaseError(QStringLiteral("El campo '%1' no se puede modificar").arg(field.displayName()));
    displayRow_ = -1;
    // Conversion and validation come before the assignment, so a rejected value leaves the record
    // untouched.
    const Variant converted = field.convert(value);
    if (!field.calculated())
        field.validate(converted);
    current_[size_t(field.index())] = converted;
    // Writing a calculated field neither marks the record as modified nor recalculates. Any other
    // field does both, and before OnChange, so the handler reads up-to-date calculated values.
    if (!field.calculated()) {
        modified_ = true;
        calculateFields(current_);
    }
    if (field.onChange())
        field.onChange()(field);
    dataEvent(DataEvent::FieldChange, &field);
}

// A calculation or filter in progress comes first, then the row a grid is painting, then the
// current record. If the painted row has been dropped from the cache, reads fall back to the
// current record.
const DataSet::RecordBuffer& DataSet::readBuffer() const
{
    if (tempBuffer_)
        return *tempBuffer_;
    if (displayRow_ >= 0) {
        const auto cached = displayCache_.find(displayRow_);
        if (cached != displayCache_.end())
            return cached->second;
    }
    return current_;
}

std::vector<Variant> DataSet::columnsOf(const RecordBuffer& buffer) const
{
    // Columns without a field keep a default-constructed Variant.
    std::vector<Variant> columns(size_t(fieldDefs_.count()));
    for (int i = 0; i < fields_.count(); ++i) {
        const Field& field = fields_.at(i);
        if (!field.calculated())
            columns[size_t(field.column())] = buffer[size_t(i)];
    }
    return columns;
}

DataSet::RecordBuffer DataSet::readRow(int row)
{
    RecordBuffer buffer(size_t(fields_.count()), Variant::null());
    for (int i = 0; i < fields_.count(); ++i) {
        const Field& field = fields_.at(i);
        if (!field.calculated())
            buffer[size_t(i)] = columnToField(rowValue(row, field.column()), field);
    }
    calculateFields(buffer);
    return buffer;
}

Variant DataSet::rowFieldValue(int row, const Field& field)
{
    if (!field.calculated())
        return columnToField(rowValue(row, field.column()), field);
    return readRow(row)[size_t(field.index())];
}

void DataSet::fetchCurrent()
{
    // Covers both an empty dataset and the position after an append, giving a record of nulls of
    // the right size.
    if (cursor_ < 0 || cursor_ >= rowCount()) {
        current_.assign(size_t(fields_.count()), Variant::null());
        return;
    }
    current_ = readRow(cursor_);
}

// Values are cleared first so that none survives from an earlier calculation. Lookups come before
// the OnCalcFields handler, which can therefore read them. They are filled in field order, so a
// lookup keyed on a later lookup field would still find null.
void DataSet::calculateFields(RecordBuffer& buffer)
{
    if (!fields_.hasCalculated())
        return;
    const auto restore = enterTempState(DataSetState::CalcFields, buffer);
    for (int i = 0; i < fields_.count(); ++i)
        if (fields_.at(i).calculated())
            buffer[size_t(i)] = Variant::null();
    for (int i = 0; i < fields_.count(); ++i)
        if (fields_.at(i).fieldKind() == FieldKind::Lookup)
            buffer[size_t(i)] = lookupValue(fields_.at(i));
    call(onCalcFields_);
}

// Null when the other dataset is closed or any key is null, without searching. The keys are read
// from the buffer being calculated, not from the current record.
Variant DataSet::lookupValue(const Field& field)
{
    DataSet* target = field.lookupDataSet();
    if (!target || !target->active())
        return Variant::null();
    const std::vector<Field*> keys = fields_.fieldList(field.keyFields());
    Variant keyValues = keys.size() == 1 ? keys.front()->value() : Variant::createArray(0, int(keys.size()) - 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        const Variant value = keys[i]->value();
        if (value.isEmptyOrNull())
            return Variant::null();
        if (keys.size() > 1)
            keyValues[int(i)] = value;
    }
    return RecordFormat::coerce(target->lookup(field.lookupKeyFields(), keyValues, field.lookupResultField()),
                                field.dataType());
}

// ---- rows as a grid paints them

int DataSet::displayRecordCount() const
{
    return recordCount() + (state_ == DataSetState::Insert ? 1 : 0);
}

int DataSet::displayRecord() const
{
    return displayRow_ >= 0 ? displayRow_ : cursor_;
}

// The cursor's own row is never cached: it reads current_, so unposted edits show up. A row out of
// range also returns to the cursor.
void DataSet::setDisplayRecord(int row)
{
    if (row < 0 || row == cursor_ || row >= displayRecordCount()) {
        displayRow_ = -1;
        return;
    }
    if (!displayCache_.contains(row)) {
        if (displayCache_.size() >= DisplayCacheLimit)
            displayCache_.clear();
        // The new record takes up a display row that is not stored. Inserting at 2 with 5 stored
        // rows, display rows 0 and 1 are stored rows 0 and 1, while 3 to 5 are stored rows 2 to 4.
        const int stored = state_ == DataSetState::Insert && row > cursor_ ? row - 1 : row;
        RecordBuffer buffer = readRow(stored);
        displayCache_[row] = std::move(buffer);
    }
    displayRow_ = row;
}

// ---- notifications

void DataSet::setState(DataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    // Every change of state starts with a clean record; repeating the same state leaves the flag
    // alone.
    modified_ = false;
    dataEvent(DataEvent::UpdateState);
}

void DataSet::dataEvent(DataEvent event, Field* field, int info)
{
    // Done even while controls are disabled, because the cached rows are stale either way.
    // Scrolling keeps the cache, as it changes no row.
    if (event == DataEvent::DataSetChange || event == DataEvent::LayoutChange || event == DataEvent::UpdateState)
        displayCache_.clear();
    if (disableCount_ > 0) {
        // Events are dropped while disabled, but a close or a layout change is remembered, so
        // enableControls sends LayoutChange instead of DataSetChange.
        if ((event == DataEvent::UpdateState && state_ == DataSetState::Inactive) || event == DataEvent::LayoutChange)
            enableEvent_ = DataEvent::LayoutChange;
        return;
    }
    // Handlers may add, remove or destroy sources, so the loop runs over a copy whose pointers
    // become null for destroyed ones.
    std::vector<QPointer<DataSource>> sources(dataSources_.begin(), dataSources_.end());
    for (const QPointer<DataSource>& source : sources)
        if (source)
            source->notify(event, field, info);
}

void DataSet::disableControls()
{
    // Calls nest; only the outermost one records the state to compare with later.
    if (disableCount_++ == 0) {
        disableState_ = state_;
        enableEvent_ = DataEvent::DataSetChange;
    }
}

void DataSet::enableControls()
{
    // A call without a matching disableControls is ignored.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (disableState_ != state_)
        dataEvent(DataEvent::UpdateState);
    // Sent only if the dataset was open before and is open now; otherwise UpdateState has told the
    // links enough. Closing and reopening in between ends in the same state, so no UpdateState is
    // sent and the remembered LayoutChange is what refreshes the controls.
    if (disableState_ != DataSetState::Inactive && state_ != DataSetState::Inactive)
        dataEvent(enableEvent_);
}

void DataSet::addDataSource(DataSource* source)
{
    dataSources_.push_back(source);
}

void DataSet::removeDataSource(DataSource* source)
{
    std::erase(dataSources_, source);
}

// ---- checks

void DataSet::call(const DataSetEvent& handler)
{
    if (handler)
        handler(*this);
}

void DataSet::checkActive() const
{
    if (!active())
        databaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos cerrado"));
}

void DataSet::checkInactive() const
{
    if (active())
        databaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos abierto"));
}

void DataSet::checkCanModify() const
{
    if (readOnly_)
        databaseError(QStringLiteral("No se puede modificar un conjunto de datos de solo lectura"));
}

// Never returns, so callers need no return or else after it.
void DataSet::databaseError(const QString& message) const
{
    throw EDatabaseError(message);
}
