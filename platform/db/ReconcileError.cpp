/*
 * Carries a refused change to its handler as column definitions, delta row and optional server
 * values, all addressed by column. Corrections go into the delta row itself, where row() shows
 * them afterwards.
 */
#include "platform/db/ReconcileError.h"

ReconcileError::ReconcileError(const QString& message, std::vector<PacketField> fields, DeltaRow row,
                               std::vector<Variant> currentValues)
    : EDatabaseError(message), fields_(std::move(fields)), row_(std::move(row)), current_(std::move(currentValues))
{
    // Padded to one value per column so that curValue can index them all; an empty list stays
    // empty, since that marks the absence of server values.
    if (!current_.empty())
        current_.resize(fields_.size());
}

int ReconcileError::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Variant ReconcileError::newValue(int column) const
{
    return row_.kind == UpdateKind::Delete ? Variant() : row_.value(column);
}

void ReconcileError::setNewValue(int column, const Variant& value)
{
    if (row_.kind != UpdateKind::Delete)
        row_.newValues.at(size_t(column)) = value.isEmpty() ? Variant::null() : value;
}

Variant ReconcileError::curValue(int column) const
{
    return current_.empty() ? Variant() : current_.at(size_t(column));
}
