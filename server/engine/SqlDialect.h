#pragma once

#include "platform/core/Variant.h"
#include "server/engine/PreparedSql.h"
#include "server/engine/ServerSchema.h"
#include "server/engine/SqlEngine.h"
#include "server/engine/SqlStatement.h"

#include <functional>
#include <vector>

// Turns the suite's portable SQL into statements SQLite and PostgreSQL run as the suite's engines
// would. What it adapts:
// - "DELETE table WHERE ..." gains its FROM;
// - ":NAME" and "?" parameters become positional placeholders, bound in order of appearance;
// - a quoted date in the session's short date format (or ISO) compared with, assigned or inserted into
//   a date column becomes the stored ISO form; so does such a text bound as a parameter;
// - a text column compared with a number (COD_CARG > 5000, or a numeric parameter) is compared as a
//   number, as the suite's engines convert it;
// - one statement per call: text after a ";" is refused.
// Fixed-width blanks, Unicode UPPER and case-sensitive LIKE are settled by the schema's collation
// and the connection's set-up (see the backends), so no rewrite is needed for them. Nothing here
// decides what a statement may touch: reading the text cannot tell, the engines decide (Backend).
class SqlDialect {
public:
    SqlDialect(const ServerSchema& schema, SqlEngine engine) : schema_(schema), engine_(engine) {}

    // Raises EOleError for a second statement, so that the client learns it plainly; the engines
    // would refuse it too.
    SqlStatement parse(const QString& text) const;
    // The name the table a write changes takes in the prepared text, given its name.
    using WriteTarget = std::function<QString(const QString& table)>;

    // values: one per parameter occurrence of the statement. With writeTarget, an INSERT INTO,
    // UPDATE or DELETE [FROM] that names a table of the schema right at its start names it so.
    PreparedSql prepare(const SqlStatement& statement, std::vector<Variant> values, const QString& shortDateFormat,
                        const WriteTarget& writeTarget = {}) const;

private:
    const ServerSchema& schema_;
    SqlEngine engine_;
};
