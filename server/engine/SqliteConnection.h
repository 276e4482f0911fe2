#pragma once

#include "server/engine/SqlConnection.h"
#include "server/engine/SqliteStatements.h"

struct sqlite3;

class SqliteClientGuard;

// A SQLite connection that Qt's driver opened (it links the system SQLite, so the handle it exposes
// takes the engine's own calls), run through SQLite's C interface: statements are prepared once per
// text and kept (SqliteStatements), and rows are read from the engine's own buffers in UTF-8. With a
// guard, it is a client connection: the guard's refusals replace the engine's terse "not authorized"
// and "interrupted".
class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* handle, SqliteClientGuard* guard = nullptr);

    std::unique_ptr<SqlCursor> run(const PreparedSql& sql) override;
    void control(const QString& statement) override;
    QString baseTable(const QString& table) const override;

private:
    friend class SqliteCursor;
    [[noreturn]] void fail(int code);
    SqliteStatements::Lease prepare(const QString& text);

    sqlite3* handle_;
    SqliteClientGuard* guard_;
    SqliteStatements statements_;
};
