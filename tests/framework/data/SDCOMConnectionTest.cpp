/*
 * Drives a connection component that is identified by class identifier or by ProgID, each in a
 * plain and a Net form, and checks how these feed each other. The fixture registers two identities
 * in its own class file, both pointing at an in-process server, so tests can really open and
 * close. They assign properties, then look at the shared identifier, the names and whether the
 * connection is still open. The last ones check the text raised when connecting or disconnecting
 * fails.
 */
#include "framework/data/SDCOMConnection.h"

#include "platform/core/Exceptions.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const QString netGuid = QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}");
const QString netProgId = QStringLiteral("VZelvantBD.VZelvant");
const QString dcomGuid = QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}");
const QString dcomProgId = QStringLiteral("VZelvant.VZelvantDmr");

// Both identities registered to the in-process test server, as the setup registers them.
class SDCOMConnectionTest : public ::testing::Test {
protected:
    SDCOMConnectionTest()
    {
        const ServerEndpoint embedded = ServerEndpoint::parse(QStringLiteral("inproc:demo.sqlite"));
        registry.registerClass(dcomProgId, ClassId::fromString(dcomGuid), embedded);
        registry.registerClass(netProgId, ClassId::fromString(netGuid), embedded);
        connection.setObjectName(QStringLiteral("DCOMCnction"));
        connection.setClassRegistryFile(registry.fileName());
    }

    // Members are built in this order and destroyed in reverse. The registry file lies in this
    // folder, and the connection comes last so that folder, file and variable exist for its whole
    // life.
    TempDir dir;
    ClassRegistry registry{dir.file(QStringLiteral("classes.ini"))};
    ScopedEnvironment libraryFolder{"VORLIX_LIB_DIR", QByteArray(VX_FAKE_SERVER_DIR)};
    SDCOMConnection connection;
};

TEST_F(SDCOMConnectionTest, GuidNetReadsEmptyWhileItsLeadingPartsAreZero)
{
    // Only the first three groups decide: the third row has a non-zero tail and still reads empty,
    // while a single 1 in the third group is enough to read back in full. Lower case comes back as
    // upper case.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"", ""},
        {"{00000000-0000-0000-0000-000000000000}", ""},
        {"{00000000-0000-0000-8AAB-2F05AF939FBC}", ""},
        {"{00000000-0000-0001-0000-000000000000}", "{00000000-0000-0001-0000-000000000000}"},
        {"{15de234d-6148-4017-8aab-2f05af939fbc}", "{15DE234D-6148-4017-8AAB-2F05AF939FBC}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        connection.setServerGUIDNet(QString::fromLatin1(c.written));
        EXPECT_EQ(connection.ServerGUIDNet(), QString::fromLatin1(c.read));
    }
    EXPECT_FALSE(connection.serverGuid().isNull());
}

TEST_F(SDCOMConnectionTest, GuidNetSharesTheClassIdentifierAndFindsItsProgId)
{
    connection.setServerGUIDNet(netGuid);
    EXPECT_EQ(connection.serverGuid(), ClassId::fromString(netGuid));
    EXPECT_EQ(connection.ServerNameNet(), netProgId);

    connection.setServerGuid(ClassId::fromString(dcomGuid));
    EXPECT_EQ(connection.ServerGUIDNet(), dcomGuid);

    // The lookup finds no class for this identifier, so the name found for the previous one stays.
    connection.setServerGUIDNet(QStringLiteral("{00000000-0000-0000-0000-00000000000B}"));
    EXPECT_EQ(connection.ServerNameNet(), netProgId) << "an unregistered identifier leaves the name alone";
    connection.setServerGUIDNet(QString());
    EXPECT_TRUE(connection.serverGuid().isNull());
}

TEST_F(SDCOMConnectionTest, MalformedGuidNetRaisesAfterDisconnecting)
{
    connection.setServerGUIDNet(netGuid);
    connection.open();
    // The same identifier without its braces is refused. The connection is closed before the text
    // is converted, so the failure costs the connection but keeps the old identifier.
    EXPECT_THROW(connection.setServerGUIDNet(QStringLiteral("15DE234D-6148-4017-8AAB-2F05AF939FBC")), EConvertError);
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(connection.serverGuid(), ClassId::fromString(netGuid));
}

TEST_F(SDCOMConnectionTest, NameNetLooksUpItsClassIdentifier)
{
    // The lookup ignores case, yet the name is kept as it was written.
    connection.setServerNameNet(netProgId.toLower());
    EXPECT_EQ(connection.ServerGUIDNet(), netGuid);
    EXPECT_EQ(connection.ServerNameNet(), netProgId.toLower());

    // An unknown name clears the identifier, whereas an unknown identifier leaves the name alone.
    connection.setServerNameNet(QStringLiteral("No.Registrado"));
    EXPECT_TRUE(connection.serverGuid().isNull());
    EXPECT_EQ(connection.ServerNameNet(), QStringLiteral("No.Registrado"));
}

TEST_F(SDCOMConnectionTest, SameNameNetDoesNotDisconnect)
{
    connection.setServerNameNet(netProgId);
    connection.open();
    connection.setServerNameNet(netProgId);
    EXPECT_TRUE(connection.connected());
    connection.setServerNameNet(dcomProgId);
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(connection.ServerGUIDNet(), dcomGuid);
}

TEST_F(SDCOMConnectionTest, WhileLoadingOnlyTheValuesAreStored)
{
    connection.setServerNameNet(netProgId);
    connection.open();
    connection.setLoading(true);
    // Outside loading this assignment would disconnect and look up the identifier. Here it does
    // neither, so the identifier is still netGuid until it is assigned itself.
    connection.setServerNameNet(dcomProgId);
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(connection.ServerGUIDNet(), netGuid);
    connection.setServerGUIDNet(dcomGuid);
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(connection.ServerGUIDNet(), dcomGuid);
}

TEST_F(SDCOMConnectionTest, IdentityOfTheMasterFormResolvesBothKinds)
{
    // DCOM: clearing ServerGUIDNet clears the shared identifier, so the ProgID decides.
    connection.setComputerName(QStringLiteral("SERVIDOR"));
    connection.setServerGuid(ClassId::fromString(dcomGuid));
    connection.setServerName(dcomProgId);
    connection.setServerGUIDNet(QString());
    // Emptying the Net name leaves ServerName in place, and the open below relies on it.
    connection.setServerNameNet(QString());
    connection.setPublicKeyToken(QString());
    EXPECT_TRUE(connection.serverGuid().isNull());
    connection.open();
    EXPECT_EQ(connection.appServer().getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2);

    connection.setComputerName(QString());
    connection.setServerGuid(ClassId::fromString(netGuid));
    connection.setServerName(netProgId);
    connection.setServerGUIDNet(netGuid);
    connection.setServerNameNet(netProgId);
    connection.setPublicKeyToken(QStringLiteral("0123456789abcdef"));
    // The second identity was assigned over an open connection, and changing it has closed that
    // connection.
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(connection.PublicKeyToken(), QStringLiteral("0123456789abcdef"));
    connection.open();
    EXPECT_TRUE(connection.connected());
}

// Opens and returns the message of the wrapped error. The handlers are tried in order, so the
// platform's own error type stands first to be told apart. If the open succeeds the result is
// empty, which fails the caller's comparison.
QString failureOf(SDCOMConnection& connection)
{
    try {
        connection.open();
    } catch (const EOleError&) {
        ADD_FAILURE() << "the platform's error must not come through unwrapped";
    } catch (const Exception& error) {
        EXPECT_FALSE(connection.connected());
        return error.message();
    }
    return {};
}

TEST_F(SDCOMConnectionTest, FailedConnectionNamesComponentComputerAndServer)
{
    connection.setServerName(QStringLiteral("Otro.Servidor"));
    // A name of blanks counts as none and reads LocalMachine. Any other name is shown untrimmed,
    // so " SERVIDOR" gives two spaces after the colon.
    const struct {
        const char* computer;
        const char* line;
    } cases[] = {{"", "ComputerName: LocalMachine"}, {"   ", "ComputerName: LocalMachine"}, {" SERVIDOR", "ComputerName:  SERVIDOR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computer);
        connection.setComputerName(QString::fromLatin1(c.computer));
        EXPECT_EQ(failureOf(connection), QStringLiteral("SDCOM DCOMCnction. Non successful connection Server!\r\r")
                                             + QString::fromLatin1(c.line)
                                             + QStringLiteral("\rServer Name: Otro.Servidor\r\rError message:\r"
                                                              "Cadena de clase no válida: Otro.Servidor"));
    }
}

// A disconnect of this platform does not fail by itself; one that does shows the wrapping.
class FailingDisconnect : public SDCOMConnection {
protected:
    // The error leaves from the hook that close() reaches. Once the base destructor runs, a
    // virtual call no longer arrives here.
    void doDisconnect() override { throw EOleError(QStringLiteral("El servidor no responde")); }
};

// The fixture's connection has a fixed type, so this test builds its own set, in the same order as
// the fixture's members.
TEST(SDCOMConnectionDisconnectTest, FailedDisconnectReadsLikeAFailedConnect)
{
    TempDir dir;
    ClassRegistry registry(dir.file(QStringLiteral("classes.ini")));
    registry.registerClass(dcomProgId, ClassId::fromString(dcomGuid), ServerEndpoint::parse(QStringLiteral("inproc:demo.sqlite")));
    const ScopedEnvironment libraryFolder{"VORLIX_LIB_DIR", QByteArray(VX_FAKE_SERVER_DIR)};
    FailingDisconnect connection;
    connection.setObjectName(QStringLiteral("DCOMCnction"));
    connection.setClassRegistryFile(registry.fileName());
    connection.setServerName(dcomProgId);
    // The connection has to be open first, or close() would have nothing to disconnect.
    connection.open();
    try {
        connection.close();
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("SDCOM DCOMCnction. Non successful connection Server!\r\rComputerName: "
                                                  "LocalMachine\rServer Name: VZelvant.VZelvantDmr\r\rError message:\r"
                                                  "El servidor no responde"));
    }
}

} // namespace
