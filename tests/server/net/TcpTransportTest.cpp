/*
 * Runs the TCP transport end to end: a server thread listens, and a TcpRemoteServer client or a
 * raw socket talks to it while fake sessions answer the calls. The client tests follow a call out
 * and its result or error back, and check after each failure whether the connection is still
 * usable. The raw socket sends byte sequences that the client would not produce. Where a test has
 * both, the server is declared before its clients, so the clients are destroyed first.
 */
#include "platform/packet/EProtocolError.h"
#include "platform/packet/WireProtocol.h"
#include "platform/remote/TcpRemoteServer.h"
#include "tests/platform/packet/FakeRemoteServer.h"
#include "tests/server/net/RawClient.h"
#include "tests/server/support/ServerThread.h"

#include <QCborArray>
#include <QCborMap>
#include <QTcpSocket>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace {

// Bytes per frame. It is used both as the server's limit and to build raw headers, so the two
// agree in the tests that set it on the server.
constexpr qsizetype SmallLimit = 4096;

class TcpTransportTest : public ::testing::Test {
protected:
    // The lambda captures the fixture, which outlives the servers because they are locals of the
    // test bodies. It records the thread it is called on, which is how a test learns where its
    // sessions were created.
    ConnectionThread::SessionFactory factory()
    {
        return [this] {
            const std::lock_guard lock(mutex);
            sessionThreads.insert(QThread::currentThread());
            return std::make_unique<FakeRemoteServer>();
        };
    }

    // Guards sessionThreads, which connection threads write and the test thread reads.
    std::mutex mutex;
    // A set, so two sessions created on the same thread would count as one.
    std::set<QThread*> sessionThreads;
};

TEST_F(TcpTransportTest, RoundTripOfTheThreeCalls)
{
    ServerThread server(factory());
    TcpRemoteServer client(server.endpoint());

    const std::vector<RemoteParam> params{{QStringLiteral("PSM_COD_EMPR"), FieldType::Smallint, ParamType::Input, Variant(qint16(1))}};
    const DataPacket packet = client.getRecords(QStringLiteral("DtsGnEmpre"), QString(), params);
    EXPECT_EQ(packet.fields(), FakeRemoteServer::samplePacket().fields());
    EXPECT_EQ(packet.value(0, 1).toString(), QStringLiteral("Vorlix Demo S.A."));

    Delta delta;
    delta.tableName = QStringLiteral("GN_EMPRE");
    delta.fields = packet.fields();
    // A deletion carries only the old values, so the third list, for the new ones, stays empty.
    delta.rows.push_back({UpdateKind::Delete, {Variant(qint16(2)), Variant::null()}, {}});
    const ApplyResult result = client.applyUpdates(QStringLiteral("DtsGnEmpre"), delta, 0);
    // The refused row comes back inside the result; applyUpdates itself does not throw for it.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message, QStringLiteral("El registro cambió en el servidor"));

    // The statement travels as an array in the first argument. The other two are empty slots, and
    // invoke writes the server's values back into this same vector, which is why args[1] is read
    // afterwards.
    std::vector<Variant> args{Variant::arrayOf({Variant(QStringLiteral("DELETE GN_EMPRE WHERE 1 = 0"))}), Variant(), Variant()};
    EXPECT_EQ(client.invoke(QStringLiteral("EjecutarSQL"), args).toInt(), 3);
    EXPECT_EQ(args[1].toString(), QStringLiteral("escrito por el servidor"));

    try {
        client.invoke(QStringLiteral("Falla"), args);
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Método no permitido: Falla"));
    }
    EXPECT_TRUE(client.isConnected()) << "a refused call leaves the session in place";
    EXPECT_EQ(client.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2);
}

TEST_F(TcpTransportTest, RowsStreamInManyFramesAndADamagedBlockEndsOnlyItsReply)
{
    ServerThread server(factory(), [](TcpServer& tcp) { tcp.setFrameLimit(SmallLimit); });
    TcpRemoteServer client(server.endpoint());

    const DataPacket many = client.getRecords(QStringLiteral("Muchos"), {}, {});
    ASSERT_EQ(many.rowCount(), FakeRemoteServer::ManyRows);
    EXPECT_EQ(many.value(FakeRemoteServer::ManyRows - 1, 1).toString(), QStringLiteral("Empresa número 999"));

    // The names hold non-ASCII letters, so they must be read as UTF-8 below; Latin-1 would turn ñ
    // into two characters.
    for (const char* provider : {"Dañado", "Cortado"}) {
        SCOPED_TRACE(provider);
        try {
            client.getRecords(QString::fromUtf8(provider), {}, {});
            // ADD_FAILURE lets the loop go on, while FAIL would return from the test and leave the
            // second provider untried.
            ADD_FAILURE() << "no error";
        } catch (const EProtocolError& error) {
            // A damaged block must surface as an ordinary call error. A protocol error is
            // therefore caught first and counted as a failure.
            ADD_FAILURE() << error.what();
        } catch (const EOleError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("La respuesta del servidor llegó dañada"))) << error.what();
        }
        EXPECT_TRUE(client.isConnected());
        EXPECT_EQ(client.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2) << "the next call is answered";
    }
    try {
        client.getRecords(QStringLiteral("Mitad"), {}, {});
        ADD_FAILURE() << "no error";
    } catch (const EOleError& error) {
        // An error raised after the reply has begun still reaches the caller with its own text.
        EXPECT_EQ(error.message(), QStringLiteral("La consulta se detuvo a mitad"));
    }
    std::vector<Variant> args;
    EXPECT_EQ(client.invoke(QStringLiteral("Eco"), args).toInt(), 0);
}

TEST_F(TcpTransportTest, EachConnectionHasItsSessionOnItsThread)
{
    ServerThread server(factory());
    TcpRemoteServer first(server.endpoint());
    TcpRemoteServer second(server.endpoint());
    std::vector<Variant> args;
    // Each call waits for an answer from its session, so both factories have run by the time the
    // set is read.
    first.invoke(QStringLiteral("Eco"), args);
    second.invoke(QStringLiteral("Eco"), args);

    const std::lock_guard lock(mutex);
    // Both clients are still connected here, so their threads coexist and two different pointers
    // really mean two threads.
    EXPECT_EQ(sessionThreads.size(), 2u);
    EXPECT_FALSE(sessionThreads.contains(QThread::currentThread()));
    EXPECT_FALSE(sessionThreads.contains(&server));
}

TEST_F(TcpTransportTest, BrokenFramesEndTheirConnectionOnly)
{
    ServerThread server(factory(), [](TcpServer& tcp) { tcp.setFrameLimit(SmallLimit); });
    TcpRemoteServer bystander(server.endpoint());
    // Each case is sent on a fresh connection. The text "ab" takes three bytes in CBOR, one for
    // type and length and two for the letters, hence header(3). The last two cases are headers
    // alone: 00 00 10 01 is 4097 in big-endian order, one past the limit of 4096, so the refusal
    // cannot depend on a payload arriving. Lengths are given explicitly because the bytes contain
    // zeros, where a plain C string would end.
    const struct {
        const char* what;
        QByteArray bytes;
        // The start of the expected message; the server may add detail after it.
        const char* error;
    } cases[] = {
        {"garbage", FrameBuffer::header(6, SmallLimit) + QByteArray("\xff\xfe\x00zzz", 6), "Trama no válida: "},
        {"not a request", FrameBuffer::header(3, SmallLimit) + QCborValue(QStringLiteral("ab")).toCbor(), "Trama no válida: "},
        {"unknown method", [] {
             // A well-formed frame and a well-formed request, so only the method name is left to
             // refuse. The lambda is called on the spot because the header needs the size of the
             // finished payload.
             const QByteArray payload = QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("drop")},
                                                 {QStringLiteral("args"), QCborArray()}}.toCborValue().toCbor();
             return FrameBuffer::header(payload.size(), SmallLimit) + payload;
         }(),
         "Trama no válida: método de transporte desconocido \"drop\""},
        {"oversized", QByteArray("\x00\x00\x10\x01", 4), "Trama de 4097 bytes rechazada: el límite es de 4096 bytes"},
        {"empty", QByteArray("\x00\x00\x00\x00", 4), "Trama de 0 bytes rechazada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient raw(server.port);
        raw.send(c.bytes);
        // The error frame has to be read before the closing is checked: the server explains itself
        // first and then hangs up.
        EXPECT_TRUE(errorOf(raw.readFrame()).startsWith(QString::fromUtf8(c.error)));
        EXPECT_TRUE(raw.closedByServer());
        EXPECT_EQ(bystander.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2);
    }
    // The listener must still accept new connections after five broken ones, not just keep the old
    // one alive.
    TcpRemoteServer newcomer(server.endpoint());
    std::vector<Variant> args;
    EXPECT_EQ(newcomer.invoke(QStringLiteral("Eco"), args).toInt(), 0);
}

TEST_F(TcpTransportTest, TruncatedFrameEndsWithItsClient)
{
    ServerThread server(factory());
    TcpRemoteServer bystander(server.endpoint());
    {
        RawClient raw(server.port);
        // Announces 100 bytes and delivers 10, so the server is left waiting for the other 90.
        raw.send(FrameBuffer::header(100, SmallLimit) + QByteArray(10, 'x'));
        EXPECT_EQ(bystander.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2) << "a pending frame holds nobody up";
        raw.closeWriting();
    }
    // The server notices the end on another thread, so the count is polled, for 100 pauses of 20
    // ms or about two seconds at most.
    for (int attempt = 0; attempt < 100 && server.connectionCount() > 1; ++attempt)
        QThread::msleep(20);
    EXPECT_EQ(server.connectionCount(), 1) << "only the bystander is left";
}

TEST_F(TcpTransportTest, ClientRefusesWhatItCannotSendOrWaitFor)
{
    ServerThread server(factory());
    ServerEndpoint endpoint = server.endpoint();
    // The limit is set on the client's endpoint only. A string of 100 characters cannot fit in 64
    // bytes, so the request is refused before anything is written.
    endpoint.setFrameLimit(64);
    endpoint.setTimeoutMs(300);
    TcpRemoteServer client(endpoint);

    std::vector<Variant> big{Variant(QString(100, u'x'))};
    EXPECT_THROW(client.invoke(QStringLiteral("Eco"), big), EProtocolError);
    EXPECT_TRUE(client.isConnected()) << "nothing was sent";

    // This request is small enough to be sent, so it gets past the frame limit and meets the 300
    // ms timeout instead.
    std::vector<Variant> slow{Variant(1500)};
    try {
        client.invoke(QStringLiteral("Espera"), slow);
        FAIL() << "no timeout";
    } catch (const EProtocolError& error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("no respondió en 300 ms"))) << error.what();
    }
    EXPECT_FALSE(client.isConnected()) << "a late reply must not answer the next request";
    std::vector<Variant> args;
    // The client does not reconnect by itself: once the timeout has dropped the connection, later
    // calls fail.
    EXPECT_THROW(client.invoke(QStringLiteral("Eco"), args), EOleError);
}

TEST_F(TcpTransportTest, SessionThatCannotStartIsReportedToItsClient)
{
    // The return type is written out because a lambda that only throws would otherwise return
    // void. The client is built outside the try, so connecting must succeed and the factory's
    // error must arrive with the first call.
    ServerThread server([]() -> std::unique_ptr<RemoteServer> { throw EOleError(QStringLiteral("La base de datos no responde")); });
    TcpRemoteServer client(server.endpoint());
    std::vector<Variant> args;
    try {
        client.invoke(QStringLiteral("Eco"), args);
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("La base de datos no responde"));
    }
}

TEST_F(TcpTransportTest, PlainListenerOnLoopbackOnly)
{
    // The empty second argument leaves TLS unset, and without it only a loopback address is
    // accepted. The failure to listen reaches the caller from the ServerThread constructor.
    EXPECT_THROW(ServerThread(factory(), {}, QHostAddress::AnyIPv4), Exception);
    EXPECT_NO_THROW(ServerThread(factory(), {}, QHostAddress::LocalHostIPv6));
}

TEST_F(TcpTransportTest, PlainClientToLoopbackOnly)
{
    // An IPv4 address, a host name and an IPv6 address, none of them loopback. The expected text
    // shows that the client refused for lack of encryption, not because a connection attempt
    // failed.
    for (const char* address : {"tcp://10.1.2.3:7510", "tcp://servidor:7510", "tcp://[2001:db8::1]:7510"}) {
        try {
            TcpRemoteServer client(ServerEndpoint::parse(QString::fromLatin1(address)));
            ADD_FAILURE() << address;
        } catch (const EOleError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Conexión sin cifrar con "))) << error.what();
        }
    }
}

} // namespace
