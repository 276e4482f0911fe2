#pragma once

#include "server/engine/Backend.h"
#include "server/engine/ThreadLinks.h"

// SQLite under the server. The suite's tables live in the file the address names; the server's own
// tables in a file of their own beside it (see serverFile), which only the trusted connections
// attach. Client statements run on connections of their own, kept by a SqliteClientGuard.
class SqliteBackend : public Backend {
public:
    SqliteBackend(const DatabaseUrl& url, const ServerSchema& schema);
    ~SqliteBackend() override;

    // "dir/demo.sqlite" keeps the server's tables in "dir/demo.server.sqlite".
    static QString serverFile(const QString& path);

    SqlEngine engine() const override { return SqlEngine::Sqlite; }
    void createSchema() override;
    Description describe() override;
    SqlConnection& server() override;
    void serverTransaction(const std::function<void()>& work) override;
    void clientCall(const ClientCall& call, const std::function<void(SqlConnection&)>& work) override;

private:
    struct Link;
    std::unique_ptr<Link> openLink();

    DatabaseUrl url_;
    const ServerSchema& schema_;
    quint64 id_;
    ThreadLinksOf<Link> links_;
};
