#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/RecordStore.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/RecordReceiver.h"
#include "platform/packet/UpdateKind.h"

#include <vector>

// A dataset that reads all its rows when it opens and keeps them packed in memory: the record store
// with its change log, the view of the live records in the current order (filter and index
// applied), the primary index from the packet's key flags, and bookmarks that stay with their
// record. The rows are taken block by block as they arrive, in the blocks they came in.
//
// A descendant says where the rows come from (readRows) and, when it writes each change through
// at once, writes it before the rows change (writeRecord); everything else is common.
class CachedDataSet : public DataSet {
    Q_OBJECT

public:
    explicit CachedDataSet(QObject* parent = nullptr);

    int arrivedRowCount() const override;
    Variant arrivedValue(int row, int column) const override;

protected:
    // Hands the rows to open on to receiver: columns with the key flags and the table they were read
    // from, then the packed rows.
    virtual void readRows(RecordReceiver& receiver) = 0;
    // A posted or deleted record, before the rows change: original is the record as it stands (no
    // row for an insert), values the record as it is to be stored, every column set (none for a
    // delete). A descendant that writes through writes it here and answers true, and the change
    // leaves the log at once; raising leaves the rows as they were. By default the change stays
    // logged until applied.
    virtual bool writeRecord(UpdateKind kind, const std::uint8_t* original, const std::vector<Variant>& values);

    // The table the rows were read from; known while open.
    const QString& tableName() const { return tableName_; }
    const QString& indexFieldNames() const { return indexFieldNames_; }
    // Orders the rows by the ";"-separated fields, ascending, nulls first.
    void setIndexFieldNames(const QString& names);

    RecordStore& store() { return store_; }
    const RecordStore& store() const { return store_; }
    const RecordFormat& format() const { return format_; }
    // Every record id ever stored, live or not, in the rows' natural order.
    const std::vector<int>& naturalOrder() const { return order_; }
    std::vector<Variant> decode(const std::uint8_t* row) const;
    // values with each Empty column taken from base, or Null when there is no base row.
    std::vector<Variant> completed(const std::vector<Variant>& values, const std::uint8_t* base) const;
    // The record under the cursor, -1 when there is none.
    Bookmark currentBookmark() const;
    // Takes the rows of packet in place of the ones read, its columns being the same; the cursor
    // stays on the record of the same primary key.
    void reload(const DataPacket& packet);
    void clearRows();

    void openCursor() override;
    void closeCursor() override;
    int rowCount() const override { return int(view_.size()); }
    Variant rowValue(int row, int column) const override;
    Variant originalValue(int row, int column) const override;
    int storeRow(int row, bool inserting, const std::vector<Variant>& columns) override;
    void removeRow(int row) override;
    Bookmark rowBookmark(int row) const override { return view_[size_t(row)]; }
    int bookmarkRow(Bookmark bookmark) const override;
    void rebuildRows() override;

private:
    // What readRows hands over, taken into the store as it arrives.
    class Arrival : public RecordReceiver {
    public:
        explicit Arrival(CachedDataSet& dataSet) : dataSet_(dataSet) {}
        void begin(const std::vector<PacketField>& fields, const QString& tableName) override;
        void receive(const RowBlock& block) override;

    private:
        CachedDataSet& dataSet_;
    };

    bool accepts(int id);
    int place(int id, int preferred);
    std::vector<Field*> indexFields() const;
    void sortView();
    int compareRows(int a, int b, const std::vector<Field*>& fields) const;
    Bookmark findKey(const std::vector<int>& columns, const std::vector<Variant>& key) const;

    QString tableName_;
    RecordFormat format_;
    RecordStore store_;
    std::vector<int> order_;   // every record id ever stored, in their natural order
    std::vector<int> view_;    // the live ids the rows show, filter and index applied
    QString indexFieldNames_;
};
