#pragma once

#include "server/engine/PreparedSql.h"
#include "server/engine/SqlCursor.h"

#include <memory>

// One connection of a backend, used by one thread. A failure raises EOleError with a Spanish text.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    // Runs one statement with its bound values; a second statement in the text is refused by the
    // engine.
    virtual std::unique_ptr<SqlCursor> run(const PreparedSql& sql) = 0;
    int execute(const PreparedSql& sql) { return run(sql)->rowsAffected(); }
    // Runs a client's query, its rows read as they come and each kept within rowLimit bytes by the
    // engine.
    virtual std::unique_ptr<SqlCursor> query(const PreparedSql& sql, qint64 rowLimit)
    {
        Q_UNUSED(rowLimit)
        return run(sql);
    }
    // Runs one of the server's own transaction-control statements (savepoints of a change applied
    // row by row), which client statements may not send.
    virtual void control(const QString& statement) { run({statement, {}}); }
    // The name under which statements the server writes itself reach a table, rather than the
    // session's view of it.
    virtual QString baseTable(const QString& table) const { return table; }
};
