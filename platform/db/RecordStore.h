#pragma once

#include "platform/db/UpdateStatus.h"
#include "platform/packet/PackedRow.h"

#include <vector>

// The records of a client dataset and their change log. A record keeps its id for life, so that
// orders, bookmarks and the log can refer to it. A record changed twice is logged once, with the
// original of the first change; an insert later modified stays one insert; an insert deleted
// leaves no trace in the log.
class RecordStore {
public:
    void reset(std::vector<PackedRow> rows);
    void clear() { reset({}); }

    int size() const { return int(slots_.size()); }
    bool isLive(int id) const;
    UpdateStatus status(int id) const { return slots_[size_t(id)].status; }
    const PackedRow& row(int id) const { return slots_[size_t(id)].current; }
    // The row as it was read: the logged original, or the row itself when unchanged.
    const PackedRow& original(int id) const;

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
    void overwrite(int id, PackedRow row) { slots_[size_t(id)].current = std::move(row); }
    void accept(const std::vector<int>& ids);
    void acceptAll();
    void revertAll();

private:
    struct Slot {
        PackedRow current;
        PackedRow original;
        UpdateStatus status = UpdateStatus::Unmodified;
        bool dead = false;
    };

    void unlog(int id);
    void settleAccepted(int id);
    void settleReverted(int id);

    std::vector<Slot> slots_;
    std::vector<int> changes_;
};
