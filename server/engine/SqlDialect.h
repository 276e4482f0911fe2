#pragma once

#include "platform/core/Variant.h"
#include "server/engine/PreparedSql.h"
#include "server/engine/ServerSchema.h"
#include "server/engine/SqlEngine.h"
#include "server/engine/SqlStatement.h"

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
// and the connection's set-up (see Database), so no rewrite is needed for them.
class SqlDialect {
public:
    enum class Origin { Client, Server };

    SqlDialect(const ServerSchema& schema, SqlEngine engine) : schema_(schema), engine_(engine) {}

    // Raises EOleError for a second statement and, for client statements, for any statement that
    // names one of the server's own tables.
    SqlStatement parse(const QString& text, Origin origin) const;
    // values: one per parameter occurrence of the statement.
    PreparedSql prepare(const SqlStatement& statement, std::vector<Variant> values, const QString& shortDateFormat) const;

private:
    const ServerSchema& schema_;
    SqlEngine engine_;
};
