/*
 * Prepares a seeded database and registers the server class for it as an in-process endpoint in a
 * scratch registry file. Each connection signed on here finds the class through that file, so it
 * reaches the same database as the engine used by exec.
 */
#include "tests/server/support/DemoServer.h"

#include "platform/core/Exceptions.h"
#include "platform/remote/ClassRegistry.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "tests/server/support/TestSignOn.h"

namespace {

// Registration and connection must use the same name, as the connection looks the class up by it.
const QString ProgId = QStringLiteral("VZelvant.VZelvantDmr");
const ClassId Clsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));

} // namespace

const QString DemoServer::Secret = QStringLiteral("clave de demostración");

DemoServer::DemoServer(SqlEngine engine)
    : database_(std::make_unique<TestDatabase>(engine)), engine_(std::make_unique<Engine>(database_->url()))
{
    engine_->createSchema();
    // Seeding needs the schema, and the passwords need the seeded users.
    Seeder(*engine_).seed();
    Credentials credentials(*engine_);
    for (const QString& user : Seeder::demoUsers())
        credentials.setPassword(user, Secret, 1);
    ClassRegistry(dir_.file(QStringLiteral("classes.ini")))
        .registerClass(ProgId, Clsid, ServerEndpoint::parse(QStringLiteral("inproc:") + database_->url()));
}

DemoServer::~DemoServer()
{
    // Clients go first, then the engine, then the database, which can only be dropped once nobody
    // uses it.
    connections_.clear();
    engine_.reset();
    database_.reset();
}

Connection& DemoServer::signOn(const QString& user, int company, std::unique_ptr<Connection> connection)
{
    connection->setObjectName(QStringLiteral("DCOMCnction"));
    connection->setClassRegistryFile(dir_.file(QStringLiteral("classes.ini")));
    connection->setServerName(ProgId);
    connection->open();
    const QString refusal = TestSignOn::signOn(connection->appServer(), user, Secret, company);
    if (!refusal.isEmpty())
        throw Exception(refusal);
    // Kept only after a successful sign-on; a refused connection is destroyed by the throw.
    connections_.push_back(std::move(connection));
    return *connections_.back();
}

void DemoServer::exec(const QString& statement, const std::vector<Variant>& params)
{
    // The server's own path: clients may write none of the catalogues the tests prepare.
    engine_->execute(statement, params);
}
