#pragma once

#include "server/engine/SqlConnection.h"

#include <QSqlDatabase>

class SqliteClientGuard;

// A SQLite connection through Qt's driver (which links the system SQLite, so the handle it exposes
// takes the engine's own callbacks). With a guard, it is a client connection: the guard's refusals
// replace the engine's terse "not authorized" and "interrupted".
class SqliteConnection : public SqlConnection {
public:
    SqliteConnection(const QString& connectionName, SqliteClientGuard* guard = nullptr);

    std::unique_ptr<SqlCursor> run(const PreparedSql& sql) override;
    void control(const QString& statement) override;
    QString baseTable(const QString& table) const override;

    QSqlDatabase database() const;

private:
    friend class SqliteCursor;
    [[noreturn]] void fail(int code, const QString& engineText);

    QString name_;
    SqliteClientGuard* guard_;
};
