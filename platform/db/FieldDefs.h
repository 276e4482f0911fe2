#pragma once

#include "platform/packet/PacketField.h"

#include <vector>

// The columns a dataset's storage holds, as read from a packet or declared for CreateDataSet.
class FieldDefs {
public:
    void add(const QString& name, FieldType type, int size = 0, bool required = false);
    void assign(std::vector<PacketField> defs) { defs_ = std::move(defs); }
    void clear() { defs_.clear(); }

    int count() const { return int(defs_.size()); }
    const PacketField& at(int index) const { return defs_.at(size_t(index)); }
    // Case-blind; -1 when absent.
    int indexOf(const QString& name) const;
    const std::vector<PacketField>& items() const { return defs_; }

private:
    std::vector<PacketField> defs_;
};
