/*
 * Plays a broken client against a TCP server while another session stays in use. The data set is
 * opened once, before any bad bytes are sent. After each bad client is dropped, that same session
 * edits, posts and has its value queried back.
 */
#include "tests/integration/ClientServerFixture.h"

#include "platform/packet/FrameBuffer.h"

#include <QTcpSocket>

namespace {

constexpr int WaitMs = 5000;

// Whether the server hung up on a client that sent bytes.
bool serverHangsUpOn(quint16 port, const QByteArray& bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A failed connection also returns false, so it cannot pass for a hang-up.
    if (!socket.waitForConnected(WaitMs))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(WaitMs);
    // Replies are drained until the peer closes or stays silent for 5 seconds. The state is then
    // tested first, because waitForDisconnected is not allowed on a socket that is already
    // unconnected.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(WaitMs))
        socket.readAll();
    return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(WaitMs);
}

} // namespace

using TcpFrameTest = ClientServerTest;
VX_CLIENT_SERVER_TEST_SUITE(TcpFrameTest, Transport::Tcp);

TEST_P(TcpFrameTest, MalformedFrameLeavesAnotherClientsSessionSignedOn)
{
    // The explicit lengths keep the zero bytes: without the 6, the garbage would end after its
    // second byte.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", FrameBuffer::header(6, ServerEndpoint::DefaultFrameLimit) + QByteArray("\xff\xfe\x00zzz", 6)},
        {"oversized", QByteArray("\x7f\x00\x00\x01", 4)},
    };
    const auto dataSet = openDataSet(signOn(), QStringLiteral("DtsPZelvant"), Designations);
    ASSERT_TRUE(dataSet->locate(QStringLiteral("RMT_REGI"), Variant(2)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(serverHangsUpOn(port(), c.bytes));

        // Each case stores its own text, such as RES-garbage, so a value left by the previous case
        // cannot satisfy the check.
        const QString approval = QStringLiteral("RES-%1").arg(QString::fromLatin1(c.what));
        dataSet->edit();
        dataSet->fieldByName(QStringLiteral("NRO_APRO")).setAsString(approval);
        dataSet->post();
        const auto stored = readBack(QStringLiteral("SELECT NRO_APRO FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 2"));
        EXPECT_EQ(stored->fieldByName(QStringLiteral("NRO_APRO")).asString(), approval);
    }
}
