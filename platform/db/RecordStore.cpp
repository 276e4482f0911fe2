#include "platform/db/RecordStore.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameBytes(const PackedRow& a, const PackedRow& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

void RecordStore::reset(std::vector<PackedRow> rows)
{
    slots_.clear();
    slots_.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        slots_[i].current = std::move(rows[i]);
    changes_.clear();
}

bool RecordStore::isLive(int id) const
{
    const Slot& slot = slots_[size_t(id)];
    return !slot.dead && slot.status != UpdateStatus::Deleted;
}

const PackedRow& RecordStore::original(int id) const
{
    const Slot& slot = slots_[size_t(id)];
    return slot.original.isValid() ? slot.original : slot.current;
}

int RecordStore::insert(PackedRow row)
{
    Slot slot;
    slot.current = std::move(row);
    slot.status = UpdateStatus::Inserted;
    slots_.push_back(std::move(slot));
    const int id = size() - 1;
    changes_.push_back(id);
    return id;
}

void RecordStore::modify(int id, PackedRow row)
{
    Slot& slot = slots_[size_t(id)];
    if (sameBytes(slot.current, row))
        return;
    if (slot.status == UpdateStatus::Unmodified) {
        slot.original = std::move(slot.current);
        slot.status = UpdateStatus::Modified;
        changes_.push_back(id);
    }
    slot.current = std::move(row);
}

void RecordStore::remove(int id)
{
    Slot& slot = slots_[size_t(id)];
    switch (slot.status) {
    case UpdateStatus::Inserted:
        slot.dead = true;
        slot.current = PackedRow();
        unlog(id);
        return;
    case UpdateStatus::Unmodified:
        changes_.push_back(id);
        break;
    default:
        break;
    }
    slot.status = UpdateStatus::Deleted;
}

void RecordStore::accept(int id)
{
    settleAccepted(id);
    unlog(id);
}

void RecordStore::revert(int id)
{
    settleReverted(id);
    unlog(id);
}

void RecordStore::settleAccepted(int id)
{
    Slot& slot = slots_[size_t(id)];
    if (slot.status == UpdateStatus::Deleted) {
        slot.dead = true;
        slot.current = PackedRow();
    }
    slot.original = PackedRow();
    slot.status = UpdateStatus::Unmodified;
}

void RecordStore::settleReverted(int id)
{
    Slot& slot = slots_[size_t(id)];
    if (slot.status == UpdateStatus::Inserted) {
        slot.dead = true;
        slot.current = PackedRow();
    } else if (slot.original.isValid()) {
        slot.current = std::move(slot.original);
    }
    slot.original = PackedRow();
    slot.status = UpdateStatus::Unmodified;
}

void RecordStore::setOriginal(int id, PackedRow row)
{
    slots_[size_t(id)].original = std::move(row);
}

void RecordStore::accept(const std::vector<int>& ids)
{
    std::vector<bool> settled(slots_.size());
    for (int id : ids) {
        settleAccepted(id);
        settled[size_t(id)] = true;
    }
    std::erase_if(changes_, [&settled](int id) { return settled[size_t(id)]; });
}

void RecordStore::acceptAll()
{
    for (int id : changes_)
        settleAccepted(id);
    changes_.clear();
}

void RecordStore::revertAll()
{
    for (int id : changes_)
        settleReverted(id);
    changes_.clear();
}

void RecordStore::unlog(int id)
{
    std::erase(changes_, id);
}
