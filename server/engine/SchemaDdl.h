#pragma once

#include "server/engine/ServerSchema.h"
#include "server/engine/SqlEngine.h"

#include <QStringList>

// The statements that create the schema on one engine. Every statement may run again on a database
// that already holds the schema and changes nothing there.
//
// Storage rules, the same for every table:
// - char(n): SQLite keeps the text with the RTRIM collation and PostgreSQL as char(n), so that both
//   compare fixed-width texts without regard to trailing blanks, as the suite's engines do; the
//   engine hands such values to clients without their trailing blanks.
// - date and datetime: PostgreSQL date and timestamp(0); SQLite text 'YYYY-MM-DD HH:MM:SS' (a date
//   at 00:00:00), which compares and sorts as the dates do. Both keep whole seconds.
// - The columns the server numbers (GN_LOGBO.RMT_LOGB when left empty, AC_UBILA.RMT_UBIL when sent
//   as 0 or empty) get the highest number of their scope + 1 from an insert trigger, so that rows
//   written through a delta and through remote SQL are numbered alike.
// - The rows that belong to another go with it (CascadeDeletes).
class SchemaDdl {
public:
    // The server's own tables go to the schema ownSchema (an attached file on SQLite, a schema on
    // PostgreSQL) that client statements cannot reach.
    static QStringList statements(const ServerSchema& schema, SqlEngine engine, const QString& ownSchema);
    static QString columnType(const SchemaColumn& column, SqlEngine engine);
    // Whether the server gives the column its number, so that a client may leave it empty.
    static bool isServerNumbered(const QString& table, const QString& column);
};
