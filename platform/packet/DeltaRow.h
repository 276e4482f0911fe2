#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/UpdateKind.h"

#include <vector>

// One changed record. oldValues holds the whole record as it was read (all Empty for an insert);
// newValues holds, for an insert, the whole new record and, for a modification, the new value of
// each changed column with Empty for the columns left alone (Null is a column set to null). A
// deletion has no new values.
struct DeltaRow {
    UpdateKind kind = UpdateKind::Modify;
    std::vector<Variant> oldValues;
    std::vector<Variant> newValues;

    bool isChanged(int column) const
    {
        return kind != UpdateKind::Delete && !newValues[size_t(column)].isEmpty();
    }
    // The value the column has after the change.
    const Variant& value(int column) const
    {
        return isChanged(column) ? newValues[size_t(column)] : oldValues[size_t(column)];
    }
};
