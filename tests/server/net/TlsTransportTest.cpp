/*
 * Runs the remote calls over TLS and checks who is let in, who is refused and when a stuck
 * connection is dropped. A test passes withCertificate to the server thread, which applies it to
 * the TcpServer, and builds the matching client address with endpoint, which adds the CA file the
 * client trusts. Refusals go through connectFailure, which turns the client's error into text to
 * compare. The fake sessions keep no state that the tests share.
 */
#include "platform/remote/TcpRemoteServer.h"
#include "tests/platform/packet/FakeRemoteServer.h"
#include "tests/server/support/ServerThread.h"
#include "tests/peers/TestCertificates.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace {

ConnectionThread::SessionFactory fakeSessions()
{
    return [] { return std::make_unique<FakeRemoteServer>(); };
}

class TlsTransportTest : public ::testing::Test {
protected:
    // A skip here also skips the test body, so the tests can use the certificates without checking
    // for them again.
    void SetUp() override
    {
        if (!certificates.available() || !QSslSocket::supportsSsl())
            GTEST_SKIP() << "openssl or the TLS backend is missing";
    }

    // The strings are captured by value, since the returned function is run after this call has
    // ended.
    ServerThread::Configure withCertificate(const QString& certificate, const QString& key)
    {
        return [certificate, key](TcpServer& server) { server.setTls(certificate, key); };
    }

    // The host matters beyond reaching the server: it is also the name the certificate is checked
    // against. The port stays that of the running server.
    ServerEndpoint endpoint(const ServerThread& server, const QString& host, const QString& caFile) const
    {
        ServerEndpoint endpoint = server.endpoint().onHost(host);
        endpoint.setCaFile(caFile);
        endpoint.setTimeoutMs(10000);
        return endpoint;
    }

    // Both the connection and a first call are inside the try, so a refusal is caught at whichever
    // step it appears. If nothing is refused, the empty result makes the caller's comparison fail
    // too.
    QString connectFailure(const ServerEndpoint& endpoint)
    {
        try {
            TcpRemoteServer client(endpoint);
            std::vector<Variant> args;
            client.invoke(QStringLiteral("Eco"), args);
        } catch (const EOleError& error) {
            return error.message();
        }
        ADD_FAILURE() << "connected";
        return {};
    }

    TestCertificates certificates;
};

TEST_F(TlsTransportTest, VerifiedServerServesOverTls)
{
    ServerThread server(fakeSessions(), withCertificate(certificates.serverCertificate(), certificates.serverKey()));
    // The same certificate has to be valid for the numeric address and for the name.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        TcpRemoteServer client(endpoint(server, QString::fromLatin1(host), certificates.caFile()));
        EXPECT_EQ(client.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2);
    }
}

// Calls back to back on one connection: the server waits for each next one on the encrypted socket
// itself, which must neither cut the connection nor serve a call inside another.
TEST_F(TlsTransportTest, OneConnectionServesCallAfterCall)
{
    ServerThread server(fakeSessions(), withCertificate(certificates.serverCertificate(), certificates.serverKey()));
    TcpRemoteServer client(endpoint(server, QStringLiteral("localhost"), certificates.caFile()));
    for (int call = 0; call < 3000; ++call) {
        // The second argument is an empty slot that the server must fill. It is new in each round,
        // so a value left from the previous call cannot pass for an answer.
        std::vector<Variant> args{Variant(call), Variant()};
        // Stops at the first bad call, as up to 3000 repeated failures would hide where the
        // trouble began.
        ASSERT_EQ(client.invoke(QStringLiteral("Eco"), args).toInt(), 2) << "call " << call;
        ASSERT_EQ(args[1].toString(), QStringLiteral("escrito por el servidor")) << "call " << call;
    }
    EXPECT_EQ(client.getRecords(QStringLiteral("DtsGnEmpre"), {}, {}).rowCount(), 2);
}

// A refused connection whose peer never even finishes the handshake still goes, and frees its place.
TEST_F(TlsTransportTest, APeerSilentInTheHandshakeIsCutWhenRefused)
{
    const auto noSession = []() -> std::unique_ptr<RemoteServer> { throw EOleError(QStringLiteral("Sin sesiones")); };
    ServerThread server(noSession, [this](TcpServer& tcp) {
        tcp.setTls(certificates.serverCertificate(), certificates.serverKey());
        // The current limits are read, changed in one field and set again, so the others keep
        // their values.
        ConnectionLimits limits = tcp.limits();
        limits.frameTimeoutMs = 300;
        tcp.setLimits(limits);
    });
    // A plain socket that never starts TLS, so only the server's 300 ms limit can end the
    // handshake.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, server.endpoint().port());
    ASSERT_TRUE(silent.waitForConnected(5000));
    // waitForDisconnected returns false when the socket is already disconnected, so the state is
    // checked as well.
    EXPECT_TRUE(silent.waitForDisconnected(5000) || silent.state() == QAbstractSocket::UnconnectedState);
    // The connection's thread is let go of a moment after its socket.
    QElapsedTimer waited;
    waited.start();
    while (server.connectionCount() > 0 && waited.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(TlsTransportTest, UntrustedOrMisnamedCertificateIsRefused)
{
    ServerThread trusted(fakeSessions(), withCertificate(certificates.serverCertificate(), certificates.serverKey()));
    // The server and its certificate are the ones accepted in the tests above; only the CA file
    // differs.
    EXPECT_TRUE(connectFailure(endpoint(trusted, QStringLiteral("127.0.0.1"), certificates.otherCaFile()))
                    .startsWith(QStringLiteral("No se pudo conectar con el servidor")));

    // Here the CA file is the usual one and the certificate differs, so this refusal does not come
    // from the choice of CA.
    ServerThread misnamed(fakeSessions(), withCertificate(certificates.strangerCertificate(), certificates.strangerKey()));
    EXPECT_TRUE(connectFailure(endpoint(misnamed, QStringLiteral("127.0.0.1"), certificates.caFile()))
                    .startsWith(QStringLiteral("No se pudo conectar con el servidor")));
}

TEST_F(TlsTransportTest, PlainClientGetsNothingFromATlsServer)
{
    ServerThread server(fakeSessions(), withCertificate(certificates.serverCertificate(), certificates.serverKey()));
    ServerEndpoint plain = server.endpoint();
    // Bounds the wait in case the server sends nothing. The client is built outside the check, so
    // it is the call that must fail.
    plain.setTimeoutMs(2000);
    TcpRemoteServer client(plain);
    std::vector<Variant> args;
    EXPECT_THROW(client.invoke(QStringLiteral("Eco"), args), EOleError);
}

TEST_F(TlsTransportTest, TlsListenerMayTakeAnyAddress)
{
    // The same address is refused to a plain listener; the certificate is what makes it
    // acceptable.
    EXPECT_NO_THROW(ServerThread(fakeSessions(), withCertificate(certificates.serverCertificate(), certificates.serverKey()),
                                 QHostAddress::AnyIPv4));
}

TEST_F(TlsTransportTest, UnreadableCertificateOrKeyIsRefused)
{
    // No thread and no listening are needed, because setTls reads the files at once and throws
    // from the call itself.
    TcpServer server(fakeSessions());
    // In turn: a key in place of the certificate, a certificate in place of the key, and a key
    // file that does not exist.
    EXPECT_THROW(server.setTls(certificates.serverKey(), certificates.serverKey()), Exception);
    EXPECT_THROW(server.setTls(certificates.serverCertificate(), certificates.serverCertificate()), Exception);
    EXPECT_THROW(server.setTls(certificates.serverCertificate(), QStringLiteral("/no/existe.key")), Exception);
    // A failed setTls must not leave the server half configured and reporting TLS as ready.
    EXPECT_FALSE(server.usesTls());
}

} // namespace
