#pragma once

#include "server/engine/Backend.h"
#include "server/engine/ThreadLinks.h"

// PostgreSQL under the server, through libpq. The trusted connection logs in as the server's role,
// which owns the database; client statements run on a connection that logs in as the client role
// of the address (see DatabaseUrl), which PostgresClientRules keeps within each call's scope. The
// client role must not be a superuser, bypass row-level security or be a member of the server's
// role: a connection that found it so would be refused.
class PostgresBackend : public Backend {
public:
    PostgresBackend(const DatabaseUrl& url, const ServerSchema& schema);
    ~PostgresBackend() override;

    SqlEngine engine() const override { return SqlEngine::Postgres; }
    void createSchema() override;
    Description describe() override;
    SqlConnection& server() override;
    void serverTransaction(const std::function<void()>& work) override;
    void clientCall(const ClientCall& call, const std::function<void(SqlConnection&)>& work) override;

private:
    struct Link;
    std::unique_ptr<Link> openLink();
    void openClient(Link& link);
    void installScope(Link& link, const ClientCall& call);

    DatabaseUrl url_;
    const ServerSchema& schema_;
    ThreadLinksOf<Link> links_;
};
