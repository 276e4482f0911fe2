#pragma once

#include "platform/db/UpdateStatus.h"
#include "platform/packet/PackedRow.h"
#include "platform/packet/RecordFormat.h"
#include "platform/packet/RowBlock.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The records of a client dataset and their change log. The rows read are kept in the blocks they
// arrived in, untouched and uncopied; a record that changes gets bytes of its own. A record keeps
// its id for life, so that orders, bookmarks and the log can refer to it. A record changed twice is
// logged once, with the original of the first change; an insert later modified stays one insert; an
// insert deleted leaves no trace in the log.
class RecordStore {
public:
    // Empties the store for rows of format.
    void reset(const RecordFormat& format);
    void clear() { reset(format_); }
    // The block's rows become unchanged records, in order. Raises EConvertError, adding none, when
    // the block does not hold rows of the store's format.
    void append(const RowBlock& block);

    int size() const { return int(rows_.size()); }
    bool isLive(int id) const { return rows_[size_t(id)] && status(id) != UpdateStatus::Deleted; }
    UpdateStatus status(int id) const { return UpdateStatus(states_[size_t(id)]); }
    const std::uint8_t* row(int id) const { return rows_[size_t(id)]; }
    // The row as it was read: the logged original, or the row itself when unchanged.
    const std::uint8_t* original(int id) const;

    int insert(PackedRow row);
    void modify(int id, PackedRow row);
    void remove(int id);

    int changeCount() const { return int(changes_.size()); }
    // Ids of the changed records in the order of their first change.
    const std::vector<int>& changes() const { return changes_; }
    // The change was written: the record is as it now stands.
    void accept(int id);
    // The change is undone: the record is as it was read (an insert is gone).
    void revert(int id);
    // Takes row as the record's original, keeping its change pending.
    void setOriginal(int id, PackedRow row);
    // Replaces the record's row without touching the log.
    void overwrite(int id, PackedRow row);
    void accept(const std::vector<int>& ids);
    void acceptAll();
    void revertAll();

private:
    // What a record that changed holds of its own: its current bytes when they are not a read row,
    // and its original while the change is pending.
    struct Own {
        PackedRow current;
        PackedRow original;
        const std::uint8_t* originalAt = nullptr;
    };

    void setCurrent(int id, PackedRow row);
    void setStatus(int id, UpdateStatus status) { states_[size_t(id)] = std::uint8_t(status); }
    void bury(int id);
    void unlog(int id);
    void settleAccepted(int id);
    void settleReverted(int id);

    RecordFormat format_;
    std::vector<RowBlock> blocks_;
    // The current bytes of each record; null once it is gone for good.
    std::vector<const std::uint8_t*> rows_;
    std::vector<std::uint8_t> states_;
    std::unordered_map<int, Own> own_;
    std::vector<int> changes_;
};
