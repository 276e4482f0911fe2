#pragma once

#include "platform/packet/ApplyResult.h"
#include "platform/packet/Delta.h"
#include "server/engine/SchemaTable.h"
#include "server/engine/SessionContext.h"
#include "server/engine/SqlConnection.h"

#include <vector>

// Writes the rows of a delta to their table, inside the caller's transaction, each row under its own
// savepoint so that a refused row leaves the others intact. A modification or deletion finds its row
// by the key and by the original values of the columns it changes (all of them, for a deletion), so
// that a row someone else changed since it was read is refused instead of overwritten. Memos and
// blobs are never compared. The rows go to the table itself (see SqlConnection::baseTable), the
// current values of a refused row are read as the session sees them, and an audit row takes the
// session's user, whatever the client wrote into it.
class DeltaApplier {
public:
    DeltaApplier(SqlConnection& connection, const SchemaTable& table, const Delta& delta, const SessionContext& session);

    // maxErrors as the original platform: -1 applies every row it can; n >= 0 stops as soon as more
    // than n rows failed and marks the result rolled back (the caller then rolls the transaction back).
    ApplyResult apply(int maxErrors);

private:
    void applyRow(const DeltaRow& row);
    void insert(const DeltaRow& row);
    void modify(const DeltaRow& row);
    void remove(const DeltaRow& row);
    // "COL = ?" for each column, "COL IS NULL" for a null value; the values go to bindings.
    QString conditions(const std::vector<int>& fields, const std::vector<Variant>& values, QVariantList& bindings) const;
    std::vector<int> keyFields() const;
    void requireOneRow(int affected) const;
    bool isAuditUser(int field) const;
    std::vector<Variant> currentValues(const DeltaRow& row) const;
    QVariant binding(int field, const Variant& value) const;

    SqlConnection& connection_;
    const SchemaTable& table_;
    const Delta& delta_;
    const SessionContext& session_;
    // The schema column of each delta field; nullptr for a field the table does not have.
    std::vector<const SchemaColumn*> columns_;
};
