/*
 * Registers classes in an ini file and looks them up by ProgID, by class id and for the endpoint
 * that serves them. The fixture gives a test its own temporary directory, so registrations do not
 * carry over from one test to the next. Endpoints and class ids are read from text by strict
 * parsers that raise EConvertError, and the later tests pin down which spellings they take. A
 * failed lookup is no error: it gives a null id, an empty name or no endpoint.
 */
#include "platform/remote/ClassRegistry.h"

#include "platform/core/Exceptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// These are parsed at program start. fromString throws on malformed text, so a typo here would end
// the run before any test begins.
const ClassId dcomClsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));
const ClassId netClsid = ClassId::fromString(QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}"));

class ClassRegistryTest : public ::testing::Test {
protected:
    // Must stay declared before registry: members are built in this order, and the registry's path
    // comes from dir. On the way out the registry goes first.
    TempDir dir;
    ClassRegistry registry{dir.file(QStringLiteral("registry/classes.ini"))};
};

TEST_F(ClassRegistryTest, ResolvesBothWays)
{
    registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid,
                           ServerEndpoint::parse(QStringLiteral("inproc:/var/lib/vorlix/demo.sqlite")));
    registry.registerClass(QStringLiteral("VZelvantBD.VZelvant"), netClsid,
                           ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:7510")));

    EXPECT_EQ(registry.progIdFromClsid(dcomClsid), QStringLiteral("VZelvant.VZelvantDmr"));
    // Registered in mixed case and found in lower case: ProgIDs match without regard to case.
    EXPECT_EQ(registry.clsidFromProgId(QStringLiteral("vzelvantbd.vzelvant")), netClsid);
    EXPECT_TRUE(registry.clsidFromProgId(QStringLiteral("Otro.Servidor")).isNull());
    EXPECT_TRUE(registry.progIdFromClsid(ClassId()).isEmpty());

    const std::optional<ServerEndpoint> inproc = registry.endpointOf(dcomClsid);
    ASSERT_TRUE(inproc);
    EXPECT_EQ(inproc->kind(), ServerEndpoint::Kind::InProcess);
    // For the in-process form, whatever follows "inproc:" is the database.
    EXPECT_EQ(inproc->databaseUrl(), QStringLiteral("/var/lib/vorlix/demo.sqlite"));
    const std::optional<ServerEndpoint> tcp = registry.endpointOf(netClsid);
    ASSERT_TRUE(tcp);
    EXPECT_EQ(tcp->host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(tcp->port(), 7510);
    // No CA file was set for this endpoint, so it does not use TLS.
    EXPECT_FALSE(tcp->usesTls());
    EXPECT_EQ(tcp->frameLimit(), ServerEndpoint::DefaultFrameLimit);
    EXPECT_FALSE(registry.endpointOf(ClassId::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"))));
}

TEST_F(ClassRegistryTest, KeepsTheTlsSettingsOfAnEndpoint)
{
    ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("tcp://servidor.empresa.local:7510"));
    // Naming a CA file is what turns TLS on. It is not part of the address, and neither are the
    // frame limit and the timeout, so they must be stored beside the text that toString gives.
    endpoint.setCaFile(QStringLiteral("/etc/vorlix/ca.pem"));
    endpoint.setFrameLimit(1 << 20);
    endpoint.setTimeoutMs(5000);
    registry.registerClass(QStringLiteral("VZelvantBD.VZelvant"), netClsid, endpoint);

    const std::optional<ServerEndpoint> read = registry.endpointOf(netClsid);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toString(), QStringLiteral("tcp://servidor.empresa.local:7510"));
    EXPECT_EQ(read->caFile(), QStringLiteral("/etc/vorlix/ca.pem"));
    EXPECT_TRUE(read->usesTls());
    EXPECT_EQ(read->frameLimit(), 1 << 20);
    EXPECT_EQ(read->timeoutMs(), 5000);
}

TEST_F(ClassRegistryTest, AProgIdBelongsToOneClass)
{
    const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("inproc:demo.sqlite"));
    registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"), dcomClsid, endpoint);
    // Same name in another case, other class. The new class takes the name over and the old one
    // loses its whole entry, endpoint included, so a ProgID never leads to two classes.
    registry.registerClass(QStringLiteral("vzelvant.vzelvantdmr"), netClsid, endpoint);

    EXPECT_EQ(registry.clsidFromProgId(QStringLiteral("VZelvant.VZelvantDmr")), netClsid);
    EXPECT_TRUE(registry.progIdFromClsid(dcomClsid).isEmpty());
    EXPECT_FALSE(registry.endpointOf(dcomClsid));
}

TEST_F(ClassRegistryTest, RefusesBrokenEntries)
{
    // Three entries broken in different ways: an unknown scheme, a negative frame limit and a
    // section name that is no class id.
    const QString file = dir.write(QStringLiteral("broken.ini"),
                                   "[{97AD903A-B267-45D8-9883-0659BE9B134C}]\r\nProgID=A.B\r\nEndpoint=http://x:1\r\n"
                                   "[{15DE234D-6148-4017-8AAB-2F05AF939FBC}]\r\nProgID=C.D\r\nEndpoint=tcp://x:1\r\nFrameLimit=-4\r\n"
                                   "[no es un identificador]\r\nProgID=E.F\r\nEndpoint=tcp://x:1\r\n");
    // Opening the file raises nothing. The first two entries throw when their endpoint is asked
    // for, while the third cannot be tied to a class and is passed over, so its ProgID finds a
    // null id.
    const ClassRegistry broken(file);
    EXPECT_THROW(broken.endpointOf(dcomClsid), EConvertError);
    EXPECT_THROW(broken.endpointOf(netClsid), EConvertError);
    EXPECT_TRUE(broken.clsidFromProgId(QStringLiteral("E.F")).isNull());
    EXPECT_THROW(registry.registerClass(QString(), dcomClsid, ServerEndpoint::parse(QStringLiteral("inproc:x"))), EConvertError);
}

TEST(ServerEndpointTest, ParsesTheTwoForms)
{
    // The tcp form needs both host and port and takes nothing more than a closing slash: a user, a
    // path or a query is refused. The inproc form needs something other than blanks after the
    // colon.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"inproc:/tmp/demo.sqlite", true},
        {"inproc:postgresql://vorlix@127.0.0.1:5432/vorlix", true},
        {"tcp://127.0.0.1:7510", true},
        {"tcp://[::1]:7510", true},
        {"tcp://servidor:7510/", true},
        {"inproc:", false},
        {"inproc:   ", false},
        {"tcp://servidor", false},
        {"tcp://:7510", false},
        {"tcp://usuario@servidor:7510", false},
        {"tcp://servidor:7510/ruta", false},
        {"tcp://servidor:7510?x=1", false},
        {"http://servidor:7510", false},
        {"servidor:7510", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.valid)
            EXPECT_NO_THROW(ServerEndpoint::parse(QString::fromUtf8(c.text)));
        else
            EXPECT_THROW(ServerEndpoint::parse(QString::fromUtf8(c.text)), EConvertError);
    }
    // The brackets only separate an IPv6 address from its port, so host drops them and toString
    // has to put them back.
    EXPECT_EQ(ServerEndpoint::parse(QStringLiteral("tcp://[::1]:7510")).host(), QStringLiteral("::1"));
    EXPECT_EQ(ServerEndpoint::parse(QStringLiteral("tcp://[::1]:7510")).toString(), QStringLiteral("tcp://[::1]:7510"));
}

TEST(ServerEndpointTest, LoopbackIsDecidedWithoutResolvingNames)
{
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.8.9.10", "::1"})
        EXPECT_TRUE(ServerEndpoint::isLoopback(QString::fromLatin1(host))) << host;
    for (const char* host : {"10.0.0.1", "0.0.0.0", "::", "servidor", "localhost.example.com", ""})
        EXPECT_FALSE(ServerEndpoint::isLoopback(QString::fromLatin1(host))) << host;
}

TEST(ClassIdTest, RegistryFormatOnly)
{
    // Lower-case digits are read, but the text given back is upper-case.
    EXPECT_EQ(ClassId::fromString(QStringLiteral("{97ad903a-b267-45d8-9883-0659be9b134c}")).toString(),
              QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));
    // In turn: no braces, a digit short, a character too many, no hyphens, nothing at all, and a
    // G, which is no hexadecimal digit.
    for (const char* text : {"97AD903A-B267-45D8-9883-0659BE9B134C", "{97AD903A-B267-45D8-9883-0659BE9B134}",
                             "{97AD903A-B267-45D8-9883-0659BE9B134CX}", "{97AD903AB26745D898830659BE9B134C}", "",
                             "{G7AD903A-B267-45D8-9883-0659BE9B134C}"})
        EXPECT_THROW(ClassId::fromString(QString::fromLatin1(text)), EConvertError) << text;
    EXPECT_TRUE(ClassId::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000000}")).isNull());
    // Only the first three groups are looked at: digits in the last two do not matter, while a
    // single 1 in the third group makes the answer false.
    EXPECT_TRUE(ClassId::fromString(QStringLiteral("{00000000-0000-0000-0102-030405060708}")).leadingPartsAreZero());
    EXPECT_FALSE(ClassId::fromString(QStringLiteral("{00000000-0000-0001-0000-000000000000}")).leadingPartsAreZero());
}

} // namespace
