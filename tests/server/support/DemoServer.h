#pragma once

#include "platform/core/Variant.h"
#include "platform/remote/Connection.h"
#include "server/engine/Engine.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <vector>

// The demo suite on the real server, loaded into this process as the module loads it: the server
// library of the build registered in a class registry of a scratch folder, on a seeded database
// of the given engine, and connections signed on as a demo user. The database can be changed
// behind the clients' backs through exec.
class DemoServer {
public:
    // The demo users' password on this server.
    static const QString Secret;

    explicit DemoServer(SqlEngine engine = SqlEngine::Sqlite);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    Engine& engine() { return *engine_; }
    // The database's address, as an in-process endpoint of another class registry takes it.
    const QString& url() const { return database_->url(); }
    // A new connection, one more session, signed on in company; it lives as long as this server. A
    // caller that needs a connection of its own kind (the suite's, say) hands it over unopened.
    Connection& signOn(const QString& user = QStringLiteral("ADMIN"), int company = 1,
                       std::unique_ptr<Connection> connection = std::make_unique<Connection>());
    void exec(const QString& statement, const std::vector<Variant>& params = {});

private:
    ScopedEnvironment libraryFolder_{"VORLIX_LIB_DIR", QByteArray(VX_BUILD_LIB_DIR)};
    TempDir dir_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::unique_ptr<Connection>> connections_;
};
