/*
 * Stores records under an id, their position in rows_ and states_, and logs the ids of pending
 * changes in the order they first changed. rows_ points at the current bytes, either in a read
 * block or in an own_ entry, which can also keep the original. Editing sets the state and logs the
 * id; accepting or reverting settles the state and clears the log entry. Ids never shift before
 * reset: a buried record leaves a null row behind.
 */
#include "platform/db/RecordStore.h"

#include <algorithm>
#include <cstring>

void RecordStore::reset(const RecordFormat& format)
{
    format_ = format;
    blocks_.clear();
    rows_.clear();
    rows_.shrink_to_fit();
    states_.clear();
    states_.shrink_to_fit();
    own_.clear();
    changes_.clear();
}

void RecordStore::append(const RowBlock& block)
{
    // rows_ takes pointers, not copies of the rows, so the block is kept in blocks_ until reset.
    block.forEachRow(format_, [this](const std::uint8_t* row) { rows_.push_back(row); });
    states_.resize(rows_.size(), std::uint8_t(UpdateStatus::Unmodified));
    blocks_.push_back(block);
}

const std::uint8_t* RecordStore::original(int id) const
{
    const auto own = own_.find(id);
    // With no separate original, the current row is the original.
    return own != own_.end() && own->second.originalAt ? own->second.originalAt : rows_[size_t(id)];
}

void RecordStore::setCurrent(int id, PackedRow row)
{
    Own& own = own_[id];
    own.current = std::move(row);
    rows_[size_t(id)] = own.current.data();
}

int RecordStore::insert(PackedRow row)
{
    const int id = size();
    rows_.push_back(nullptr);
    states_.push_back(std::uint8_t(UpdateStatus::Inserted));
    setCurrent(id, std::move(row));
    changes_.push_back(id);
    return id;
}

void RecordStore::modify(int id, PackedRow row)
{
    const std::uint8_t* current = rows_[size_t(id)];
    // Identical bytes are no change and are not logged; comparing sizes first keeps memcmp within
    // both rows.
    if (row.size() == format_.rowSize(current) && std::memcmp(row.data(), current, row.size()) == 0)
        return;
    // Only the first change saves the original and logs the id: after 5, 6, 7 the original is
    // still 5. An inserted record stays Inserted.
    if (status(id) == UpdateStatus::Unmodified) {
        Own& own = own_[id];
        // The bytes being replaced stay as the original: a read row where it lies, or our own copy.
        if (own.current.isValid()) {
            // Moved out before setCurrent below replaces it, or the original bytes would be lost.
            own.original = std::move(own.current);
            own.originalAt = own.original.data();
        } else {
            own.originalAt = current;
        }
        setStatus(id, UpdateStatus::Modified);
        changes_.push_back(id);
    }
    setCurrent(id, std::move(row));
}

void RecordStore::remove(int id)
{
    switch (status(id)) {
    // An insert that was still pending leaves nothing to apply, so it goes from the log too. A
    // modified record is already logged and only changes state.
    case UpdateStatus::Inserted:
        bury(id);
        unlog(id);
        return;
    case UpdateStatus::Unmodified:
        changes_.push_back(id);
        break;
    default:
        break;
    }
    setStatus(id, UpdateStatus::Deleted);
}

void RecordStore::bury(int id)
{
    rows_[size_t(id)] = nullptr;
    own_.erase(id);
    setStatus(id, UpdateStatus::Unmodified);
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

// Leaves changes_ alone because acceptAll is iterating over it; callers prune the log themselves.
void RecordStore::settleAccepted(int id)
{
    if (status(id) == UpdateStatus::Deleted) {
        bury(id);
        return;
    }
    setStatus(id, UpdateStatus::Unmodified);
    const auto own = own_.find(id);
    if (own == own_.end())
        return;
    own->second.original = PackedRow();
    own->second.originalAt = nullptr;
    // An entry holding the current bytes must stay, as rows_ points into it.
    if (!own->second.current.isValid())
        own_.erase(own);
}

void RecordStore::settleReverted(int id)
{
    if (status(id) == UpdateStatus::Inserted) {
        bury(id);
        return;
    }
    // A record modified and then deleted also returns to its original, not to the modified bytes.
    setStatus(id, UpdateStatus::Unmodified);
    const auto found = own_.find(id);
    if (found == own_.end())
        return;
    Own& own = found->second;
    if (own.originalAt) {
        // Back to the original: our own copy of it, or the read row it points at.
        own.current = std::move(own.original);
        rows_[size_t(id)] = own.current.isValid() ? own.current.data() : own.originalAt;
        own.originalAt = nullptr;
    }
    if (!own.current.isValid())
        own_.erase(found);
}

// Changes what original returns and what a revert restores; the current row, state and log stay as
// they are.
void RecordStore::setOriginal(int id, PackedRow row)
{
    Own& own = own_[id];
    own.original = std::move(row);
    own.originalAt = own.original.data();
}

// Unlike modify, this saves no original, logs nothing and keeps the state.
void RecordStore::overwrite(int id, PackedRow row)
{
    setCurrent(id, std::move(row));
}

void RecordStore::accept(const std::vector<int>& ids)
{
    // Flags by id let the log be pruned in one pass instead of one search per id.
    std::vector<bool> settled(rows_.size());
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
