/*
 * Holds the session to the same sign-on behaviour however it is reached. SetUp prepares one SQLite
 * database with a user and a rights row, then points server at the implementation that the test
 * parameter names. The tests talk through that pointer alone, so an expectation that fits just one
 * transport fails on the others. They check that calls are refused before ProgramLogin succeeds,
 * that a failed sign-on answers in the same shape as a good one, and that an error leaves the
 * connection usable.
 */
#include "platform/core/Exceptions.h"
#include "platform/remote/Connection.h"
#include "platform/remote/TcpRemoteServer.h"
#include "server/engine/Engine.h"
#include "server/session/Credentials.h"
#include "server/session/Session.h"
#include "tests/server/support/ServerThread.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

const ClassId dcomClsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));

enum class Transport { InProcess, Tcp, Daemon };

std::string nameOf(const ::testing::TestParamInfo<Transport>& info)
{
    switch (info.param) {
    case Transport::InProcess:
        return "InProcess";
    case Transport::Tcp:
        return "Tcp";
    case Transport::Daemon:
        return "Daemon";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new transport is not handled.
    return {};
}

quint16 freePort()
{
    // The system picks the port, and it must be read while the probe is still listening.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The real session, reached the three ways a client reaches it: the server library loaded into
// this process through the connection, a TCP server in this process, and the daemon.
class SessionTransportTest : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        // This engine just prepares the data and closes when SetUp returns, which is why the TCP
        // case makes a longer-lived one. The tables have to exist before the password and the
        // rights are stored.
        Engine engine(database);
        engine.createSchema();
        Credentials(engine).setPassword(QStringLiteral("PRUEBA"), QStringLiteral("clave-de-prueba"), 1000);
        // The program and the user type match what login sends: NMZLVNT and C.
        engine.execute(QStringLiteral("INSERT INTO SV_DEREC (COD_USUA, COD_PROG, COD_EMPR, TIP_USUA, IND_DERE) "
                                      "VALUES ('PRUEBA', 'NMZLVNT', 0, 'C', 'SSSSSSSSS')"),
                       {});
        switch (GetParam()) {
        case Transport::InProcess:
            // The class name is registered with an endpoint that leads to this database. The
            // registry file and the server name are set before appServer is called, because the
            // connection needs both to find the library.
            registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid,
                                   ServerEndpoint::parse(QStringLiteral("inproc:") + database));
            connection.setClassRegistryFile(registry.fileName());
            connection.setServerName(QStringLiteral("VZelvant.VZelvantDmr"));
            server = &connection.appServer();
            break;
        case Transport::Tcp:
            // Made before the thread, because the sessions the thread creates dereference it.
            serverEngine = std::make_unique<Engine>(database);
            serverThread = std::make_unique<ServerThread>([this] { return std::make_unique<Session>(*serverEngine); });
            client = std::make_unique<TcpRemoteServer>(serverThread->endpoint());
            server = client.get();
            break;
        case Transport::Daemon:
            // A fatal assertion leaves just startDaemon, but gtest then skips the test body, so
            // server is not used while it is still null.
            startDaemon();
            break;
        }
    }

    void TearDown() override
    {
        // The other two transports never start the process, so there is nothing to stop.
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(5000);
        }
    }

    void startDaemon()
    {
        const quint16 port = freePort();
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start(QStringLiteral(VX_APPSERVER), {QStringLiteral("--db"), database, QStringLiteral("--listen"),
                                                    QStringLiteral("127.0.0.1:%1").arg(port)});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
        // waitForStarted reports a running process, not a listening one. Connecting is retried
        // with 50 ms pauses until it works or 100 tries are used up.
        for (int attempt = 0; attempt < 100 && !client; ++attempt) {
            try {
                client = std::make_unique<TcpRemoteServer>(endpoint);
            } catch (const EOleError&) {
                QThread::msleep(50);
            }
        }
        ASSERT_TRUE(client) << "the daemon does not listen";
        server = client.get();
    }

    Variant login(const QString& secret, std::vector<Variant>& args)
    {
        // The arguments are rebuilt on each call, so nothing from an earlier answer is left in
        // them. Eight values go in; the two empty places receive the answer array in args[1] and
        // the error text in args[2]. The user is sent in lower case though stored as PRUEBA, so
        // the sign-on has to ignore case.
        args = {Variant::arrayOf({Variant(QString()), Variant(QStringLiteral("prueba")), Variant(secret), Variant(QStringLiteral("C")),
                                  Variant(1), Variant(QStringLiteral("NMZLVNT")), Variant(QStringLiteral("127.0.0.1")),
                                  Variant(QStringLiteral("DCOM"))}),
                Variant(), Variant()};
        return server->invoke(QStringLiteral("ProgramLogin"), args);
    }

    // The order of the members matters. The folder comes first because the paths are built from
    // it, and the library folder is set before the connection exists. Destruction runs backwards,
    // so the client goes before the server thread, and the thread before its engine.
    TempDir dir;
    QString database = dir.file(QStringLiteral("servidor.sqlite"));
    ClassRegistry registry{dir.file(QStringLiteral("classes.ini"))};
    ScopedEnvironment libraryFolder{"VORLIX_LIB_DIR", QByteArray(VX_BUILD_LIB_DIR)};
    Connection connection;
    std::unique_ptr<Engine> serverEngine;
    std::unique_ptr<ServerThread> serverThread;
    QProcess daemon;
    std::unique_ptr<TcpRemoteServer> client;
    // Not owned: it points at an object held by connection or by client.
    RemoteServer* server = nullptr;
};

TEST_P(SessionTransportTest, NothingButTheSignOnBeforeSigningOn)
{
    std::vector<Variant> none;
    const QString refusal = QStringLiteral("Sesión no iniciada: llame primero a ProgramLogin");
    try {
        // Both kinds of call, invoke and getRecords, must be refused with the same message. FAIL
        // does not throw, so the catch below cannot hide an unexpected answer.
        server->invoke(QStringLiteral("BuscarFechaServidor"), none);
        FAIL() << "answered without a session";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), refusal);
    }
    try {
        server->getRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM GN_EMPRE"), {});
        FAIL() << "read without a session";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), refusal);
    }
}

TEST_P(SessionTransportTest, SignOnAnswersItsShapeEitherWay)
{
    std::vector<Variant> args;
    // A wrong password is an ordinary answer of 1, not an exception. The array still has 14
    // elements, so a caller can read it by position in both cases, and the message does not tell
    // which of the two entries was wrong.
    EXPECT_EQ(login(QStringLiteral("otra clave"), args).toInt(), 1);
    ASSERT_TRUE(args[1].isArray());
    EXPECT_EQ(args[1].count(), 14);
    EXPECT_EQ(args[2].toString(), QStringLiteral("Usuario o clave no válidos"));

    // Uses the same connection, so a failed attempt does not block a later one.
    EXPECT_EQ(login(QStringLiteral("clave-de-prueba"), args).toInt(), 0) << args[2].toString().toStdString();
    EXPECT_EQ(args[1].count(), 14);
    std::vector<Variant> none;
    // This is the call refused before signing on; now it answers with a date, which shows that the
    // session is open.
    EXPECT_EQ(server->invoke(QStringLiteral("BuscarFechaServidor"), none).type(), Variant::Type::Date);
}

TEST_P(SessionTransportTest, UnknownMethodIsRefusedAndTheSessionGoesOn)
{
    std::vector<Variant> none;
    EXPECT_THROW(server->invoke(QStringLiteral("BorrarTodo"), none), EOleError);
    std::vector<Variant> args;
    // The refusal above must leave the connection open and able to sign on.
    EXPECT_EQ(login(QStringLiteral("clave-de-prueba"), args).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, SessionTransportTest,
                         ::testing::Values(Transport::InProcess, Transport::Tcp, Transport::Daemon), nameOf);

} // namespace
