/*
 * Builds a complete client and server setup for each test: a seeded database, a TCP server when
 * the parameter asks for one, and a class registry entry that leads connections to the chosen
 * endpoint. Connections that sign on are kept by the fixture until TearDown, and datasets are
 * opened over them. Written data is checked through readBack, which uses a session of its own.
 * SetUp has to run before any of the helpers, as they all rest on the engine or the registry.
 */
#include "tests/integration/ClientServerFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/remote/ClassRegistry.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "server/session/Session.h"
#include "tests/server/support/TestSignOn.h"

namespace {

// SetUp registers the server under this name and connect looks it up by the same name, so both
// must use this constant.
const QString ProgId = QStringLiteral("VZelvant.VZelvantDmr");
const QString Secret = QStringLiteral("clave de integración");
const ClassId Clsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));

} // namespace

const QString ClientServerTest::Designations =
    QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI");

std::string clientServerSettingName(const ClientServerSetting& setting)
{
    const QString transport = std::get<Transport>(setting) == Transport::InProcess ? QStringLiteral("InProcess")
                                                                                  : QStringLiteral("Tcp");
    // GoogleTest accepts only letters, digits and underscores in these names, hence the underscore
    // between engine and transport.
    return (TestDatabase::engineName(std::get<SqlEngine>(setting)) + u'_' + transport).toStdString();
}

void ClientServerTest::SetUp()
{
    // Each step needs the one before: the engine opens the database's address, the seeder fills
    // the tables of the schema, and passwords are set for users the seeder created.
    database_ = std::make_unique<TestDatabase>(std::get<SqlEngine>(GetParam()));
    engine_ = std::make_unique<Engine>(database_->url());
    engine_->createSchema();
    Seeder(*engine_).seed();
    Credentials credentials(*engine_);
    for (const QString& user : Seeder::demoUsers())
        credentials.setPassword(user, Secret, 1);

    // The in-process endpoint carries the database address, so the loaded server library works on
    // the same database as engine_. The TCP setting replaces it below.
    ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("inproc:") + database_->url());
    if (transport() == Transport::Tcp) {
        // Every session the server thread creates uses the fixture's engine, so the thread must
        // end before the engine does.
        serverThread_ = std::make_unique<ServerThread>([this] { return std::make_unique<Session>(*engine_); },
                                                       [this](TcpServer& server) { server.setLimits(serverLimits); });
        endpoint = serverThread_->endpoint();
    }
    // Comes last because the TCP endpoint is known only once the server thread exists.
    ClassRegistry(dir_.file(QStringLiteral("classes.ini"))).registerClass(ProgId, Clsid, endpoint);
}

void ClientServerTest::TearDown()
{
    // Taken down from the client to the database. reader_ points to an element of connections_ and
    // would dangle after the clear; the connections close while their server still runs, and the
    // server goes before the engine and database it uses.
    reader_ = nullptr;
    connections_.clear();
    serverThread_.reset();
    engine_.reset();
    database_.reset();
}

std::unique_ptr<SDCOMConnection> ClientServerTest::connect()
{
    auto connection = std::make_unique<SDCOMConnection>();
    connection->setObjectName(QStringLiteral("DCOMCnction"));
    connection->setClassRegistryFile(dir_.file(QStringLiteral("classes.ini")));
    connection->setServerName(ProgId);
    connection->open();
    return connection;
}

SDCOMConnection& ClientServerTest::signOn(const QString& user)
{
    std::unique_ptr<SDCOMConnection> connection = connect();
    const QString refusal = TestSignOn::signOn(connection->appServer(), user, Secret, 1);
    // The connection is still local here, so the exception closes it and connections_ holds only
    // signed-on ones.
    if (!refusal.isEmpty())
        throw Exception(refusal);
    // The vector stores pointers, so the returned reference stays valid when later sign-ons make
    // the vector grow.
    connections_.push_back(std::move(connection));
    return *connections_.back();
}

QString ClientServerTest::refusedSignOn(const QString& user, const QString& key)
{
    std::unique_ptr<SDCOMConnection> connection = connect();
    // Only a null key stands for the usual one; an empty text that is not null is sent as it is,
    // which lets a test try a blank key.
    const QString refusal = TestSignOn::signOn(connection->appServer(), user, key.isNull() ? Secret : key, 1);
    if (refusal.isEmpty())
        connections_.push_back(std::move(connection));
    return refusal;
}

void ClientServerTest::addUser(const QString& user, const QString& type, const QString& flags, const QList<int>& companies)
{
    // The placeholder appears twice but takes one value, so the user's name equals the code.
    engine_->execute(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES (:U, :U)"), {user});
    engine_->execute(QStringLiteral("INSERT INTO SV_DEREC (COD_USUA, COD_PROG, COD_EMPR, TIP_USUA, IND_DERE) "
                                    "VALUES (:U, 'VZELVANT', 0, :T, :D)"),
                     {user, type, flags});
    for (const int company : companies)
        engine_->execute(QStringLiteral("INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES (:U, :E)"), {user, company});
    Credentials(*engine_).setPassword(user, Secret, 1);
}

void ClientServerTest::setServerSetting(const QString& name, const QString& value)
{
    // Deleting first makes this work whether or not the seeded settings already hold the name.
    engine_->execute(QStringLiteral("DELETE FROM SV_CONFI WHERE NOM_PARA = :N"), {name});
    engine_->execute(QStringLiteral("INSERT INTO SV_CONFI (NOM_PARA, VAL_PARA) VALUES (:N, :V)"), {name, value});
}

std::unique_ptr<SClientDataSet> ClientServerTest::openDataSet(SDCOMConnection& connection, const QString& provider,
                                                              const QString& statement)
{
    auto dataSet = std::make_unique<SClientDataSet>();
    // The handler keeps a plain pointer to the dataset it is set on. Returning the unique_ptr
    // moves only the ownership, so the address stays right.
    dataSet->setOnReconcileError([set = dataSet.get()](ClientDataSet& target, ReconcileError& e, UpdateKind kind,
                                                       ReconcileAction& action) {
        set->VorlixReconcileError(target, e, kind, action);
    });
    dataSet->setRemoteServer(&connection.appServer());
    dataSet->setProviderName(provider);
    dataSet->setCommandText(statement);
    dataSet->open();
    return dataSet;
}

std::unique_ptr<SClientDataSet> ClientServerTest::readBack(const QString& statement)
{
    // The first call signs on one more ADMIN session and later calls reuse it. It shares no client
    // copy with the session under test, so it shows what reached the database.
    if (!reader_)
        reader_ = &signOn();
    return openDataSet(*reader_, QStringLiteral("DtsPTemporal"), statement);
}

QString failureOf(const std::function<void()>& operation)
{
    // Only Exception is caught; an error of another type passes through and fails the test by
    // itself.
    try {
        operation();
    } catch (const Exception& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

std::vector<Variant> currentValues(const DataSet& dataSet)
{
    // The values are copied out, so they stay usable after the dataset moves to another record or
    // appends one.
    std::vector<Variant> values;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        values.push_back(dataSet.fields().at(i).asVariant());
    return values;
}
