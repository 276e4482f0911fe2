/*
 * Keeps a dataset's rows packed in a record store and shows them through two lists of record ids:
 * order_ has the stored ids in natural order, view_ the live ones that pass the filter, sorted
 * when index fields are set. Rows enter through Arrival, which sets up the columns in begin and
 * appends blocks in receive; rebuildRows then derives view_ from order_. Row numbers are positions
 * in view_, while bookmarks are the ids themselves and so outlast a new filter or sort. A post or
 * delete goes to writeRecord first, then to the store, then to the lists.
 */
#include "platform/db/CachedDataSet.h"

#include "platform/db/FieldValues.h"

#include <algorithm>
#include <numeric>

CachedDataSet::CachedDataSet(QObject* parent) : DataSet(parent) {}

bool CachedDataSet::writeRecord(UpdateKind, const std::uint8_t*, const std::vector<Variant>&)
{
    return false;
}

// ---- reading

void CachedDataSet::openCursor()
{
    // Arrival fills only the store and order_; view_ stays empty until rebuildRows runs.
    Arrival arrival(*this);
    readRows(arrival);
}

void CachedDataSet::Arrival::begin(const std::vector<PacketField>& fields, const QString& tableName)
{
    // A packet without rows, built only to derive the record format and the key names from the
    // columns.
    const DataPacket head(fields);
    dataSet_.fieldDefs().assign(fields);
    dataSet_.tableName_ = tableName;
    dataSet_.format_ = head.format();
    const QStringList keys = head.keyFields();
    std::vector<IndexDef> indexes;
    // Key columns A and B give one index on "A;B". Without keys the empty list still replaces the
    // index definitions of an earlier opening.
    if (!keys.isEmpty())
        indexes.push_back({QStringLiteral("PRIMARY"), keys.join(u';'), IxPrimary | IxUnique});
    dataSet_.setIndexDefs(std::move(indexes));
    // Ids of the earlier rows mean nothing after the reset, so both id lists are emptied with it.
    dataSet_.store_.reset(dataSet_.format_);
    dataSet_.order_.clear();
    dataSet_.view_.clear();
}

void CachedDataSet::Arrival::receive(const RowBlock& block)
{
    RecordStore& store = dataSet_.store_;
    const int first = store.size();
    store.append(block);
    dataSet_.order_.resize(size_t(store.size()));
    // New records take the ids that follow the stored ones: with 100 rows held, a block of 50 adds
    // 100 to 149 to order_.
    std::iota(dataSet_.order_.begin() + first, dataSet_.order_.end(), first);
    // Rows that will be shown in the order they come may be shown before the last one has come.
    if (!dataSet_.active() && !dataSet_.filterActive() && dataSet_.indexFieldNames_.isEmpty())
        dataSet_.dataEvent(DataEvent::RowsArrive, nullptr, store.size());
}

int CachedDataSet::arrivedRowCount() const
{
    // Counts only while opening; once the dataset is active, rows are read through view_.
    return active() ? 0 : store_.size();
}

Variant CachedDataSet::arrivedValue(int row, int column) const
{
    // Here row is a record id, not a position in view_, which is not built yet.
    return format_.value(store_.row(row), column);
}

void CachedDataSet::closeCursor()
{
    clearRows();
    tableName_.clear();
}

void CachedDataSet::clearRows()
{
    store_.clear();
    order_.clear();
    view_.clear();
}

void CachedDataSet::reload(const DataPacket& packet)
{
    std::vector<int> keyColumns;
    for (const PacketField& def : fieldDefs().items())
        if (def.inKey())
            keyColumns.push_back(fieldDefs().indexOf(def.name));
    // The key values are copied out before the new rows reset the store, since the old ids cannot
    // identify a record afterwards.
    const Bookmark current = currentBookmark();
    std::vector<Variant> key;
    for (int column : keyColumns)
        key.push_back(current >= 0 ? format_.value(store_.row(current), column) : Variant());
    Arrival arrival(*this);
    packet.sendTo(arrival);
    rebuildRows();
    resync(keyColumns.empty() || current < 0 ? -1 : findKey(keyColumns, key));
}

// Searches only the rows in view_, so a record hidden by the filter gives -1. With no columns the
// first row would match, which is why reload does not call it without a key.
CachedDataSet::Bookmark CachedDataSet::findKey(const std::vector<int>& columns, const std::vector<Variant>& key) const
{
    for (int id : view_) {
        bool same = true;
        for (size_t i = 0; i < columns.size() && same; ++i)
            same = FieldValues::same(format_.value(store_.row(id), columns[i]), key[i]);
        if (same)
            return id;
    }
    return -1;
}

Variant CachedDataSet::rowValue(int row, int column) const
{
    return format_.value(store_.row(view_[size_t(row)]), column);
}

Variant CachedDataSet::originalValue(int row, int column) const
{
    return format_.value(store_.original(view_[size_t(row)]), column);
}

int CachedDataSet::bookmarkRow(Bookmark bookmark) const
{
    const auto found = std::find(view_.begin(), view_.end(), bookmark);
    return found == view_.end() ? -1 : int(found - view_.begin());
}

CachedDataSet::Bookmark CachedDataSet::currentBookmark() const
{
    // recNo() counts from 1, so a cursor on no record falls outside the range and gives -1.
    const int row = recNo() - 1;
    return row >= 0 && row < rowCount() ? view_[size_t(row)] : -1;
}

std::vector<Variant> CachedDataSet::decode(const std::uint8_t* row) const
{
    std::vector<Variant> values(size_t(format_.columnCount()));
    for (int column = 0; column < format_.columnCount(); ++column)
        values[size_t(column)] = format_.value(row, column);
    return values;
}

// ---- the view

bool CachedDataSet::accepts(int id)
{
    const std::uint8_t* row = store_.row(id);
    // The filter reads columns straight from the packed record, so a record can be tested before
    // it is in view_.
    return rowAccepted([this, &row](int column) { return format_.value(row, column); });
}

void CachedDataSet::rebuildRows()
{
    // Row numbers may change here, so callers that keep the cursor take a bookmark first and
    // resync to it afterwards.
    view_.clear();
    const bool filtering = filterActive();
    for (int id : order_)
        if (store_.isLive(id) && (!filtering || accepts(id)))
            view_.push_back(id);
    if (!indexFieldNames_.isEmpty())
        sortView();
}

std::vector<Field*> CachedDataSet::indexFields() const
{
    // Sorting reads packed columns by field->column(), which is why calculated fields are refused.
    std::vector<Field*> list = fields().fieldList(indexFieldNames_);
    for (const Field* field : list)
        if (field->calculated())
            databaseError(QStringLiteral("El campo '%1' no se puede indexar").arg(field->fieldName()));
    return list;
}

// Must order records exactly as the sort in sortView does, because place runs a binary search with
// it over the view sorted there.
int CachedDataSet::compareRows(int a, int b, const std::vector<Field*>& fields) const
{
    for (const Field* field : fields) {
        const int order = FieldValues::compare(format_.value(store_.row(a), field->column()),
                                               format_.value(store_.row(b), field->column()));
        if (order != 0)
            return order;
    }
    return 0;
}

void CachedDataSet::sortView()
{
    const std::vector<Field*> fields = indexFields();
    // Keys are unpacked once per record instead of at each comparison.
    std::vector<std::pair<std::vector<Variant>, int>> keyed;
    keyed.reserve(view_.size());
    for (int id : view_) {
        std::vector<Variant> key;
        for (const Field* field : fields)
            key.push_back(format_.value(store_.row(id), field->column()));
        keyed.emplace_back(std::move(key), id);
    }
    // The sort is stable, so records with equal keys stay in natural order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        for (size_t i = 0; i < a.first.size(); ++i)
            if (const int order = FieldValues::compare(a.first[i], b.first[i]); order != 0)
                return order < 0;
        return false;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        view_[i] = keyed[i].second;
}

// Puts a record into view_ and returns its row, or -1 when the filter hides it. The id must not be
// in view_ already, or it would show twice.
int CachedDataSet::place(int id, int preferred)
{
    if (filterActive() && !accepts(id))
        return -1;
    auto at = view_.begin() + std::clamp<qsizetype>(preferred, 0, qsizetype(view_.size()));
    if (!indexFieldNames_.isEmpty()) {
        const std::vector<Field*> fields = indexFields();
        // With an index the preferred row is ignored and the record goes after its equals: a 20
        // placed among 10, 20, 20, 30 lands at row 3.
        at = std::upper_bound(view_.begin(), view_.end(), id,
                              [&](int a, int b) { return compareRows(a, b, fields) < 0; });
    }
    // The insertion may move the rows: the position is read from the vector it leaves.
    const auto inserted = view_.insert(at, id);
    return int(inserted - view_.begin());
}

void CachedDataSet::setIndexFieldNames(const QString& names)
{
    if (active())
        checkBrowseMode();
    indexFieldNames_ = names;
    if (!active())
        return;
    // Taken before the rows are reordered, so the cursor follows its record and not its row
    // number.
    const Bookmark current = currentBookmark();
    rebuildRows();
    resync(current);
}

// ---- changing the rows: what is written through goes first, so that a refusal changes nothing

std::vector<Variant> CachedDataSet::completed(const std::vector<Variant>& values, const std::uint8_t* base) const
{
    std::vector<Variant> complete = values;
    // Only Empty means "not given"; an explicit Null is kept. Values {Empty, Null} over a base of
    // {1, "a"} give {1, Null}.
    for (size_t column = 0; column < complete.size(); ++column)
        if (complete[column].isEmpty())
            complete[column] = base ? format_.value(base, int(column)) : Variant::null();
    return complete;
}

int CachedDataSet::storeRow(int row, bool inserting, const std::vector<Variant>& columns)
{
    if (inserting) {
        const std::vector<Variant> values = completed(columns, nullptr);
        const bool written = writeRecord(UpdateKind::Insert, nullptr, values);
        const int id = store_.insert(format_.pack(values));
        if (written)
            store_.accept(id);
        // The natural position is just before the record now at row, even when hidden records lie
        // between: with order_ {0, 1, 2} and view_ {0, 2}, inserting id 3 at row 1 gives {0, 1, 3,
        // 2}.
        const auto before = row < rowCount() ? std::find(order_.begin(), order_.end(), view_[size_t(row)]) : order_.end();
        order_.insert(before, id);
        return place(id, row);
    }
    const int id = view_[size_t(row)];
    const std::vector<Variant> values = completed(columns, store_.row(id));
    // The store still holds the old record here, so writeRecord can compare it with the new
    // values.
    const bool written = writeRecord(UpdateKind::Modify, store_.row(id), values);
    store_.modify(id, format_.pack(values));
    if (written)
        store_.accept(id);
    // Taken out and placed again, because the new values may change its sort position or make the
    // filter hide it.
    view_.erase(view_.begin() + row);
    return place(id, row);
}

void CachedDataSet::removeRow(int row)
{
    const int id = view_[size_t(row)];
    const bool written = writeRecord(UpdateKind::Delete, store_.row(id), {});
    store_.remove(id);
    if (written)
        store_.accept(id);
    // The id stays in order_, so a delete that is later reverted returns to its old place when the
    // view is rebuilt.
    view_.erase(view_.begin() + row);
}
