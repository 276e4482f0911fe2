/*
 * Runs the server as a separate process with tight limits and pushes against each one: the number
 * of connections, the time for a frame, the time to sign on, the frame size before signing on, and
 * a statement whose client has gone. RawClient plays the awkward clients, while served_ is signed
 * on in SetUp and in most tests must still be answered at the end. served_ itself takes one of the
 * three places, so each test counts its own connections with that in mind. The suite runs once for
 * each engine under test.
 */
#include "platform/core/Exceptions.h"
#include "platform/remote/TcpRemoteServer.h"
#include "platform/packet/WireProtocol.h"
#include "server/engine/Engine.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "tests/server/net/RawClient.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/server/support/TestSignOn.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString secret = QStringLiteral("clave de los límites");
// The recursion has no stopping condition, so the count never comes and the statement runs until
// something ends it.
const QString endless =
    QStringLiteral("SELECT (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) FROM r) AS N");
// The expected messages below repeat these limits as plain numbers (3, 300, 1500 and 4096), so a
// change here has to be made there too.
constexpr int maxConnections = 3;
constexpr int frameTimeoutMs = 300;
// Longer than the frame limit, so that a stalled frame on a connection not yet signed on is
// reported as a stalled frame.
constexpr int signOnTimeoutMs = 1500;
constexpr int signOnFrameLimit = 4096;

quint16 freePort()
{
    // Port 0 makes the system choose a free port. The probe closes on return, which leaves the
    // port for the daemon.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The daemon itself on a demo database, with small limits, and the clients a test opens against it:
// what it shows here holds for the process the suite installs.
class DaemonLimitsTest : public ::testing::TestWithParam<SqlEngine> {
protected:
    DaemonLimitsTest() { TestDatabase::skipUnlessAvailable(GetParam()); }
    void SetUp() override
    {
        database_ = std::make_unique<TestDatabase>(GetParam());
        {
            // The block closes this engine before the daemon opens the same database. The order
            // inside matters: the tables come first, then the demo users, then their passwords.
            Engine engine(database_->url());
            engine.createSchema();
            Seeder(engine).seed();
            Credentials credentials(engine);
            for (const QString& user : Seeder::demoUsers())
                credentials.setPassword(user, secret, 1);
        }
        port_ = freePort();
        // Lets the daemon's error output appear in the output of the test run.
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(QStringLiteral(VX_APPSERVER),
                      {QStringLiteral("--db"), database_->url(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port_),
                       QStringLiteral("--max-connections"), QString::number(maxConnections), QStringLiteral("--frame-timeout"),
                       QString::number(frameTimeoutMs), QStringLiteral("--signon-timeout"), QString::number(signOnTimeoutMs),
                       QStringLiteral("--signon-frame"), QString::number(signOnFrameLimit)});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        // A started process may not be listening yet, so the connection is tried up to 100 times
        // with 50 ms between tries, about five seconds of pauses in total.
        for (int attempt = 0; attempt < 100 && !served_; ++attempt) {
            try {
                served_ = std::make_unique<TcpRemoteServer>(endpoint());
            } catch (const EOleError&) {
                QThread::msleep(50);
            }
        }
        ASSERT_TRUE(served_) << "the daemon does not listen";
        // An empty text means the sign-on succeeded.
        ASSERT_EQ(TestSignOn::signOn(*served_, QStringLiteral("ADMIN"), secret, 1), QString());
    }

    void TearDown() override
    {
        // The client leaves first, then the daemon stops, and the database goes last because the
        // daemon uses it until it ends.
        served_.reset();
        daemon_.terminate();
        daemon_.waitForFinished(5000);
        database_.reset();
    }

    ServerEndpoint endpoint() const { return ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:%1").arg(port_)); }

    // The signed-on client is answered.
    void expectServed()
    {
        EXPECT_EQ(served_->getRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) AS N FROM GN_EMPRE"), {})
                      .value(0, 0)
                      .toInt(),
                  2);
    }

    // Whether a new connection signs on within the time: the daemon has a place for it.
    bool admittedWithin(int milliseconds) const
    {
        // A place may free up a little after its client leaves, so one refusal proves nothing and
        // the attempt is repeated. Each RawClient closes at the end of its turn, including the one
        // that succeeds, so no place stays taken. The clock is read between attempts, so the last
        // one can run past the limit.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            RawClient next(port_);
            if (signOn(next))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Signs a raw client on; true when the daemon answered the sign-on with success.
    static bool signOn(RawClient& client)
    {
        std::vector<Variant> args = {TestSignOn::loginValues(QStringLiteral("CONSULTA"), secret, 1), Variant(), QString()};
        client.sendFrame(WireProtocol::invokeRequest(1, QStringLiteral("ProgramLogin"), args));
        const QByteArray reply = client.readFrame();
        // An empty reply means that the connection closed or the wait ran out. A reply that
        // carries an error, such as the refusal at the cap, arrives as EOleError below.
        if (reply.isEmpty())
            return false;
        try {
            return WireProtocol::invokeReply(1, reply, args).toInt() == 0;
        } catch (const EOleError&) {
            return false;
        }
    }

    std::unique_ptr<TestDatabase> database_;
    quint16 port_ = 0;
    QProcess daemon_;
    std::unique_ptr<TcpRemoteServer> served_;
};

TEST_P(DaemonLimitsTest, AConnectionPastTheCapIsToldSoAndTheOthersAreServed)
{
    // With served_ these two fill the three places, so the next connection is the one refused.
    // This one is held by pointer so that it can be closed midway.
    auto first = std::make_unique<RawClient>(port_);
    RawClient second(port_);
    // Gives the daemon time to take in both connections before the third arrives.
    QThread::msleep(100);
    RawClient refused(port_);
    EXPECT_EQ(errorOf(refused.readFrame()),
              QStringLiteral("El servidor ya atiende el máximo de 3 conexiones: intente de nuevo más tarde"));
    EXPECT_TRUE(refused.closedByServer());
    expectServed();
    // A place that frees is taken again.
    first.reset();
    EXPECT_TRUE(admittedWithin(5000));
    expectServed();
}

TEST_P(DaemonLimitsTest, AStalledFrameIsDropped)
{
    RawClient stalled(port_);
    // The header announces 100 bytes and 10 follow, so the frame can never be completed.
    stalled.send(FrameBuffer::header(100, 100) + QByteArray(10, 'x'));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorOf(stalled.readFrame()), QStringLiteral("Trama incompleta: no llegó entera en 300 ms"));
    EXPECT_TRUE(stalled.closedByServer());
    // Ten times the frame limit: room for a slow machine, yet below the 5000 ms that RawClient
    // itself would wait.
    EXPECT_LT(clock.elapsed(), 3000);
    expectServed();
}

TEST_P(DaemonLimitsTest, AConnectionThatDoesNotSignOnIsClosed)
{
    RawClient idle(port_);
    EXPECT_EQ(errorOf(idle.readFrame()), QStringLiteral("La conexión no inició sesión en 1500 ms"));
    EXPECT_TRUE(idle.closedByServer());
    expectServed();
}

TEST_P(DaemonLimitsTest, FramesAreSmallUntilTheSignOn)
{
    RawClient stranger(port_);
    // The header goes out alone, so the refusal must come from the announced length, without
    // waiting for a payload.
    stranger.send(FrameBuffer::header(100000, 1 << 30));
    EXPECT_EQ(errorOf(stranger.readFrame()), QStringLiteral("Trama de 100000 bytes rechazada: el límite es de 4096 bytes"));
    EXPECT_TRUE(stranger.closedByServer());
    // The signed-on client sends what it needs.
    const QString padding(20000, u'x');
    // This statement has over 20000 characters, far above 4096, and is still answered because its
    // client has signed on. The added condition is true for each row, so the count stays 2.
    EXPECT_EQ(served_->getRecords(QStringLiteral("DtsPTemporal"),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM GN_EMPRE WHERE '%1' <> ''").arg(padding), {})
                  .value(0, 0)
                  .toInt(),
              2);
}

TEST_P(DaemonLimitsTest, AStatementEndsWhenItsClientLeaves)
{
    // Far longer than the test waits: only the client's leaving can end the statements.
    {
        Engine engine(database_->url());
        engine.execute(QStringLiteral("INSERT INTO SV_CONFI (NOM_PARA, VAL_PARA) VALUES ('LIMITE_SENTENCIA_MS', '120000')"), {});
    }
    // Gives up the third place, so that the loop below can fill all of them.
    served_.reset();
    {
        std::vector<std::unique_ptr<RawClient>> leaving;
        for (int i = 0; i < maxConnections; ++i) {
            auto client = std::make_unique<RawClient>(port_);
            ASSERT_TRUE(signOn(*client));
            // The reply is never read; the client will leave while its statement is running.
            client->sendFrame(WireProtocol::getRecordsRequest(2, QStringLiteral("DtsPTemporal"), endless, {}));
            leaving.push_back(std::move(client));
        }
        // Lets the statements start before the end of the block closes their sockets.
        QThread::msleep(300);
    }
    EXPECT_TRUE(admittedWithin(10000)) << "the statements of the clients that left still hold their threads";
}

INSTANTIATE_TEST_SUITE_P(Engines, DaemonLimitsTest, ::testing::ValuesIn(TestDatabase::testedEngines()),
                         [](const auto& info) { return TestDatabase::engineName(info.param).toStdString(); });

} // namespace
