/*
 * Picks the engine implementation from the database address and gives implementations one shared
 * way to run a transaction: nested calls join the open one, and an error that leaves the outermost
 * work undoes everything.
 */
#include "server/engine/Backend.h"

#include "platform/core/Exceptions.h"
#include "server/engine/PostgresBackend.h"
#include "server/engine/SqliteBackend.h"

std::unique_ptr<Backend> Backend::open(const QString& databaseUrl, const ServerSchema& schema)
{
    const DatabaseUrl url = DatabaseUrl::parse(databaseUrl);
    if (url.engine == SqlEngine::Postgres)
        return std::make_unique<PostgresBackend>(url, schema);
    return std::make_unique<SqliteBackend>(url, schema);
}

void Backend::inTransaction(SqlConnection& connection, int& depth, const QString& begin, const std::function<void()>& work)
{
    if (depth > 0) {
        work();
        return;
    }
    connection.control(begin);
    depth = 1;
    try {
        work();
    } catch (...) {
        depth = 0;
        rollBack(connection);
        throw;
    }
    depth = 0;
    try {
        connection.control(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT can leave the transaction open, which would make the next BEGIN on this
        // connection fail.
        rollBack(connection);
        throw;
    }
}

void Backend::rollBack(SqlConnection& connection)
{
    try {
        connection.control(QStringLiteral("ROLLBACK"));
    } catch (const Exception&) {
    }
}
