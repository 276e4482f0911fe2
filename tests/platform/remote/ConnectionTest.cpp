/*
 * Drives a Connection through two ways of reaching a server, a tcp endpoint and a library loaded
 * into the process, with a class registry file in a temporary folder deciding which one a class
 * leads to. The base fixture registers two classes on different hosts, so the text of a failed
 * open tells which identity was used. The derived fixture registers the first class again with an
 * inproc endpoint and sets the library folder, after which open succeeds and the session can be
 * called. Both appServer and a dataset holding its result connect on demand, so several tests call
 * no open themselves.
 */
#include "platform/remote/Connection.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ClientDataSet.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const ClassId dcomClsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));
const ClassId netClsid = ClassId::fromString(QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}"));

// Endpoints on hosts that a plain connection refuses before any traffic, so that the message of
// the refusal shows which endpoint the connection chose.
class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest()
    {
        connection.setObjectName(QStringLiteral("DCOMCnction"));
        // The connection gets the file name, not the registry object. Classes that a test
        // registers later reach the next open through that file.
        connection.setClassRegistryFile(registry.fileName());
        registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid,
                               ServerEndpoint::parse(QStringLiteral("tcp://10.0.0.1:7510")));
        registry.registerClass(QStringLiteral("VZelvantBD.VZelvant"), netClsid,
                               ServerEndpoint::parse(QStringLiteral("tcp://10.0.0.2:7510")));
    }

    // Returns the message of the EOleError that open raises, after checking that the connection
    // stayed closed. An open that succeeds is recorded as a failure and gives an empty string;
    // another type of exception is not caught here and fails the test.
    QString connectFailure()
    {
        try {
            connection.open();
        } catch (const EOleError& error) {
            EXPECT_FALSE(connection.connected());
            return error.message();
        }
        ADD_FAILURE() << "connected";
        return {};
    }

    // The order of these members matters: registry takes a path from dir while it is being built,
    // and destruction in reverse order ends the connection before the folder object.
    TempDir dir;
    ClassRegistry registry{dir.file(QStringLiteral("classes.ini"))};
    Connection connection;
};

TEST_F(ConnectionTest, ClassIdentifierWinsOverProgId)
{
    connection.setServerName(QStringLiteral("VZelvant.VZelvantDmr"));
    EXPECT_TRUE(connectFailure().contains(QStringLiteral("10.0.0.1")));
    connection.setServerGuid(netClsid);
    EXPECT_TRUE(connectFailure().contains(QStringLiteral("10.0.0.2")));
}

TEST_F(ConnectionTest, UnresolvedIdentitiesAreRefused)
{
    EXPECT_EQ(connectFailure(), QStringLiteral("No se puede conectar: DCOMCnction necesita el nombre (ServerName) o el "
                                               "identificador (ServerGUID) del servidor"));
    // Each step adds to the state before it. When the unknown identifier is set below, the name is
    // still there, and the message quotes the identifier: an identifier that fails to resolve does
    // not fall back to the name.
    connection.setServerName(QStringLiteral("Otro.Servidor"));
    EXPECT_EQ(connectFailure(), QStringLiteral("Cadena de clase no válida: Otro.Servidor"));
    connection.setServerGuid(ClassId::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000A}")));
    EXPECT_EQ(connectFailure(), QStringLiteral("Clase no registrada: {00000000-0000-0000-0000-00000000000A}"));
    EXPECT_THROW(connection.appServer(), EOleError);
}

TEST_F(ConnectionTest, AnotherComputerRunsATcpClassThere)
{
    connection.setServerGuid(netClsid);
    const struct {
        const char* computer;
        const char* expectedHost;
    } cases[] = {{"", "10.0.0.2"}, {"   ", "10.0.0.2"}, {"localhost", "10.0.0.2"}, {"servidor-remoto", "servidor-remoto"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computer);
        connection.setComputerName(QString::fromLatin1(c.computer));
        EXPECT_TRUE(connectFailure().contains(QStringLiteral("Conexión sin cifrar con %1 rechazada").arg(QLatin1String(c.expectedHost))));
    }
}

TEST_F(ConnectionTest, PlainConnectionReachesTheRegisteredLoopbackPort)
{
    // Registering the same class again replaces the endpoint set by the fixture. A loopback host
    // passes the refusal of plain connections, so the failure comes from the connection attempt
    // itself, and the check leaves open how the reason after the prefix is worded.
    registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid,
                           ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:1")));
    connection.setServerName(QStringLiteral("VZelvant.VZelvantDmr"));
    EXPECT_TRUE(connectFailure().startsWith(QStringLiteral("No se pudo conectar con el servidor tcp://127.0.0.1:1: ")));
}

// Repeats the first class with an endpoint inside the process. The base constructor has already
// run, so this registration is the later one and wins; netClsid keeps its tcp endpoint.
class InProcessConnectionTest : public ConnectionTest {
protected:
    InProcessConnectionTest()
    {
        registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid,
                               ServerEndpoint::parse(QStringLiteral("inproc:demo.sqlite")));
        connection.setServerName(QStringLiteral("VZelvant.VZelvantDmr"));
    }

    // Initialised before the constructor body and kept until the test ends, so the library folder
    // is in place for each open a test makes.
    ScopedEnvironment libraryFolder{"VORLIX_LIB_DIR", QByteArray(VX_FAKE_SERVER_DIR)};
};

TEST_F(InProcessConnectionTest, LoadsTheServerLibraryAndTalksToItsSession)
{
    // A computer name redirects a tcp class, but here the session is still created in the process
    // and the calls below succeed.
    connection.setComputerName(QStringLiteral("servidor-remoto"));
    RemoteServer& server = connection.appServer();
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(server.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2);
    // The second element is an empty slot that the server fills: invoke works on the caller's
    // vector, so the text can be read from args afterwards.
    std::vector<Variant> args{Variant(1), Variant()};
    EXPECT_EQ(server.invoke(QStringLiteral("Eco"), args).toInt(), 2);
    EXPECT_EQ(args[1].toString(), QStringLiteral("escrito por el servidor"));
    EXPECT_THROW(server.invoke(QStringLiteral("Falla"), args), EOleError);

    connection.close();
    EXPECT_FALSE(connection.connected());
}

TEST_F(InProcessConnectionTest, IdentityChangesDisconnectUnlessLoading)
{
    connection.open();
    // This is the name the fixture has already set, and repeating it leaves the connection open.
    connection.setServerName(QStringLiteral("VZelvant.VZelvantDmr"));
    EXPECT_TRUE(connection.connected());
    connection.setLoading(true);
    connection.setServerGuid(dcomClsid);
    connection.setComputerName(QStringLiteral("otro"));
    EXPECT_TRUE(connection.connected());
    connection.setLoading(false);
    // The same identifier was already given while loading, yet giving it again after loading ends
    // in a disconnect, unlike the repeated name above.
    connection.setServerGuid(dcomClsid);
    EXPECT_FALSE(connection.connected());
}

// Datasets keep the server object they were given; a disconnect must not leave them holding a
// freed one.
TEST_F(InProcessConnectionTest, DatasetsKeepTheirServerAcrossDisconnectsAndIdentityChanges)
{
    ClientDataSet dataSet;
    dataSet.setProviderName(QStringLiteral("DtsGnEmpre"));
    // The dataset receives this address once. The later steps close and redirect the connection
    // without handing it over again, so the object must stay valid throughout.
    dataSet.setRemoteServer(&connection.appServer());
    dataSet.open();
    dataSet.close();

    connection.close();
    // Nothing reopens the connection explicitly; opening the dataset makes the held server object
    // connect again.
    dataSet.open();
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(dataSet.recordCount(), 2);
    dataSet.close();

    const ClassId unregistered = ClassId::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
    connection.setServerGuid(unregistered);
    try {
        dataSet.open();
        ADD_FAILURE() << "opened";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Clase no registrada: {00000000-0000-0000-0000-00000000000A}"));
    }
    EXPECT_FALSE(dataSet.active());

    // An empty identifier withdraws the unregistered one, so the name from the fixture decides
    // again and the dataset recovers with the same server object.
    connection.setServerGuid(ClassId());
    dataSet.open();
    EXPECT_EQ(dataSet.recordCount(), 2);
    std::vector<Variant> args{Variant(1), Variant()};
    EXPECT_EQ(dataSet.server().invoke(QStringLiteral("Eco"), args).toInt(), 2);
}

// A connection whose connect leaves no server behind.
class NoServerConnection : public Connection {
protected:
    // Connecting ends without an error and without a server, which leaves appServer to detect the
    // absence and raise the error itself instead of returning an invalid reference.
    void doConnect() override {}
};

TEST(ConnectionWithoutServerTest, TheServerObjectReportsTheClosedConnection)
{
    NoServerConnection connection;
    try {
        connection.appServer();
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("La conexión con el servidor de aplicaciones está cerrada"));
    }
}

TEST_F(InProcessConnectionTest, ServerThatCannotOpenItsDatabaseLeavesItDisconnected)
{
    // The part after "inproc:" reaches the library's factory as its database argument. For "falla"
    // the factory throws, and the EOleError arrives here with its message unchanged.
    registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid, ServerEndpoint::parse(QStringLiteral("inproc:falla")));
    EXPECT_EQ(connectFailure(), QStringLiteral("No se pudo abrir la base de datos"));
}

TEST_F(InProcessConnectionTest, LibraryComesFromTheSuiteFolderOnly)
{
    // Hides the fixture's value for the rest of this test. The folder holds no server library, so
    // a successful open would mean that the library had been found somewhere else.
    const ScopedEnvironment emptyFolder{"VORLIX_LIB_DIR", dir.path().toUtf8()};
    EXPECT_THROW(connection.open(), Exception);
    EXPECT_FALSE(connection.connected());
}

} // namespace
