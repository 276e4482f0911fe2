#include "server/engine/Backend.h"

#include "server/engine/PostgresBackend.h"
#include "server/engine/SqliteBackend.h"

std::unique_ptr<Backend> Backend::open(const QString& databaseUrl, const ServerSchema& schema)
{
    const DatabaseUrl url = DatabaseUrl::parse(databaseUrl);
    if (url.engine == SqlEngine::Postgres)
        return std::make_unique<PostgresBackend>(url, schema);
    return std::make_unique<SqliteBackend>(url, schema);
}
