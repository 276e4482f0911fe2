#pragma once

#include "platform/core/Variant.h"
#include "server/engine/SchemaTable.h"
#include "server/engine/SqlStatement.h"

#include <vector>

// A client's own UPDATE or DELETE of a program's main table: the group update and the group delete
// of the master form, over the selection of its main query. Besides the user's right to make the
// change, which the session checks, the statement must keep to what those commands send:
// - one table: no second table to write or join (a sub-select of the condition only reads);
// - a condition, one of whose top-level terms limits the rows to the session's company
//   (COD_EMPR = the company, as a number or a bound value), so that no "or" reaches past it;
// - for an update, no column of the table's primary key among the assignments.
class GroupStatementRules {
public:
    static bool appliesTo(const SqlStatement& statement);
    // values: the bound values, one per parameter occurrence. Raises EOleError with a Spanish text.
    static void check(const SqlStatement& statement, const std::vector<Variant>& values, const SchemaTable& table,
                      int company);
};
