#pragma once

#include "platform/packet/PacketField.h"
#include "server/engine/ServerSchema.h"
#include "server/engine/SqlCursor.h"
#include "server/engine/SqlStatement.h"

#include <vector>

// The columns of a statement's result described for a data packet. A column found in the tables the
// statement names (its main table first) takes its type, size and required flag from the schema; a
// column of the main table takes part in updates, and its key columns carry the key flag. Any other
// column (an expression, an alias) is read-only and typed after what the driver reports.
class ResultColumns {
public:
    static std::vector<PacketField> describe(const SqlCursor& result, const SqlStatement& statement,
                                             const ServerSchema& schema);
};
