#include "server/engine/PostgresBackend.h"

#include "platform/core/Exceptions.h"
#include "server/engine/PgConnection.h"
#include "server/engine/PostgresClientRules.h"
#include "server/engine/SchemaDdl.h"

#include <QVariantList>

namespace {

const QString own = QString::fromLatin1(PostgresClientRules::OwnSchema);

} // namespace

struct PostgresBackend::Link : ThreadLink {
    explicit Link(const DatabaseUrl& url)
        : server(url, url.user, QStringLiteral("-c search_path=public,%1 -c client_min_messages=warning").arg(own), false)
    {
    }
    // The scope of a client connection goes with it; a later backend with the same number would get
    // a scope of its own before its first call anyway.
    ~Link() override
    {
        if (!client)
            return;
        try {
            server.run({QStringLiteral("DELETE FROM %1.vx_alcance WHERE pid = ?").arg(own), {client->backendPid()}});
        } catch (const Exception&) {
        }
    }

    PgConnection server;
    int serverDepth = 0;
    std::unique_ptr<PgConnection> client;
    QVariantList scope;
};

PostgresBackend::PostgresBackend(const DatabaseUrl& url, const ServerSchema& schema)
    : url_(url), schema_(schema), links_([this] { return openLink(); })
{
}

PostgresBackend::~PostgresBackend() = default;

std::unique_ptr<PostgresBackend::Link> PostgresBackend::openLink()
{
    return std::make_unique<Link>(url_);
}

void PostgresBackend::createSchema()
{
    const auto roles = server().run({QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {url_.clientUser}});
    if (!roles->next())
        throw EOleError(QStringLiteral("El rol %1, con el que corren las sentencias de los clientes, no existe en el "
                                       "servidor PostgreSQL: créelo como indica docs/postgresql.md")
                            .arg(url_.clientUser));
    QStringList statements{QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(own)};
    statements << SchemaDdl::statements(schema_, SqlEngine::Postgres, own)
               << PostgresClientRules::statements(schema_, url_.clientUser);
    serverTransaction([&] {
        // Two servers creating the same schema at once would collide on the catalogues.
        server().run({QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('vx_schema'))"), {}});
        for (const QString& statement : statements)
            server().run({statement, {}});
    });
}

Backend::Description PostgresBackend::describe()
{
    const auto row = server().run({QStringLiteral("SELECT current_database(), host(inet_server_addr())"), {}});
    row->next();
    return {QStringLiteral("PG"), row->value(0).toString(), row->value(1).toString()};
}

SqlConnection& PostgresBackend::server()
{
    return links_.current().server;
}

void PostgresBackend::serverTransaction(const std::function<void()>& work)
{
    Link& link = links_.current();
    inTransaction(link.server, link.serverDepth, QStringLiteral("BEGIN"), work);
}

void PostgresBackend::openClient(Link& link)
{
    auto client = std::make_unique<PgConnection>(url_, url_.clientUser, QStringLiteral("-c search_path=public -c client_min_messages=warning"), true);
    const auto role = client->run({QStringLiteral("SELECT rolsuper OR rolbypassrls OR pg_has_role(current_user, ?, 'MEMBER') "
                                                  "FROM pg_roles WHERE rolname = current_user"),
                                   {url_.user}});
    if (!role->next() || role->value(0).toBool())
        throw EOleError(QStringLiteral("El rol %1 de los clientes tiene más derechos de los que admite el servidor "
                                       "(superusuario, sin seguridad por filas o miembro del rol %2)")
                            .arg(url_.clientUser, url_.user));
    link.client = std::move(client);
    link.scope.clear();
}

void PostgresBackend::installScope(Link& link, const ClientCall& call)
{
    const QVariantList wanted = PostgresClientRules::scopeValues(link.client->backendPid(), call, schema_);
    if (PostgresClientRules::covers(link.scope, wanted, call.access()))
        return;
    link.scope.clear();
    link.server.run({PostgresClientRules::scopeStatement(), wanted});
    link.scope = wanted;
}

void PostgresBackend::clientCall(const ClientCall& call, const std::function<void(SqlConnection&)>& work)
{
    Link& link = links_.current();
    if (link.serverDepth > 0)
        throw EOleError(QStringLiteral("Una sentencia del cliente no puede correr dentro de una transacción del servidor"));
    // A connection that still owes an answer (a call ended before it was read) is replaced.
    if (link.client && !link.client->isIdle())
        link.client.reset();
    if (!link.client)
        openClient(link);
    PgConnection& client = *link.client;
    const bool read = call.access() == ClientCall::Access::Read;
    try {
        // One trip for both, under way while the scope is made ready: a BEGIN whose setting fails
        // leaves its transaction open, which the rollback below ends. The call's first statement
        // goes after the scope is in place, and its snapshot is taken then.
        client.controlLater(QStringLiteral("%1; SET LOCAL statement_timeout = %2")
                                .arg(read ? QStringLiteral("BEGIN READ ONLY") : QStringLiteral("BEGIN"))
                                .arg(call.timeLimit().count()));
        installScope(link, call);
        work(client);
    } catch (...) {
        rollBack(client);
        // A connection left in a state no rollback ends is replaced at the next call.
        if (!client.isIdle())
            link.client.reset();
        throw;
    }
    if (!read) {
        // A write may have changed the session's settings (set_config in its values): the next
        // call finds those the connection started with.
        client.control(QStringLiteral("COMMIT; RESET ALL"));
        return;
    }
    // A read leaves nothing behind: set_config, large objects and notifications are undone with the
    // transaction; session advisory locks outlive it and are let go of explicitly, before the reply
    // goes back, so no other session still finds them held once the client has its rows.
    client.control(QStringLiteral("ROLLBACK; SELECT pg_advisory_unlock_all()"));
}
