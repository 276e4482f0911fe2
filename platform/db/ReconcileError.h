#pragma once

#include "platform/core/Exceptions.h"
#include "platform/packet/DeltaRow.h"
#include "platform/packet/PacketField.h"

#include <vector>

// A change the server refused, with the record as the delta carried it and, when the server sent
// them, the values the record now has on the server. A reconcile handler that answers Correct
// first puts its corrections in with setNewValue.
class ReconcileError : public EDatabaseError {
public:
    ReconcileError(const QString& message, std::vector<PacketField> fields, DeltaRow row,
                   std::vector<Variant> currentValues);

    UpdateKind updateKind() const { return row_.kind; }
    int fieldCount() const { return int(fields_.size()); }
    const QString& fieldName(int column) const { return fields_.at(size_t(column)).name; }
    // Case-blind; -1 when absent.
    int fieldIndex(const QString& name) const;
    // Empty for an insert.
    const Variant& oldValue(int column) const { return row_.oldValues.at(size_t(column)); }
    // The value after the change; Empty for a deletion.
    Variant newValue(int column) const;
    bool isChanged(int column) const { return row_.isChanged(column); }
    // Ignored for a deletion, which has no new values.
    void setNewValue(int column, const Variant& value);
    bool hasCurrentValues() const { return !current_.empty(); }
    // Empty where the server did not say.
    Variant curValue(int column) const;
    const DeltaRow& row() const { return row_; }

private:
    std::vector<PacketField> fields_;
    DeltaRow row_;
    std::vector<Variant> current_;
};
