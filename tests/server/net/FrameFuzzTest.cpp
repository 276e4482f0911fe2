/*
 * Feeds damaged input to a server running on a thread of this process. SetUp seeds a database,
 * starts the server with short limits and signs on one good client. The test builds a few valid
 * requests once, then opens a new connection in each round and sends one broken message over it.
 * At intervals the good client runs a query, and at the end a seeded value is read straight from
 * the database. The random choices come from a single generator, so adding or removing a draw
 * changes what a given seed produces.
 */
#include "platform/core/Exceptions.h"
#include "platform/remote/TcpRemoteServer.h"
#include "platform/packet/WireProtocol.h"
#include "server/engine/Engine.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "server/session/Session.h"
#include "tests/server/net/RawClient.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/server/support/ServerThread.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/server/support/TestSignOn.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

namespace {

const QString secret = QStringLiteral("clave del ensayo");
// The run ends at whichever comes first, the number of rounds or the time budget.
constexpr int rounds = 400;
constexpr qint64 timeBudgetMs = 25000;

// Random and mutated frames against the real session over TCP, bounded in count and time. Whatever
// arrives, the server answers or closes that one connection, and a signed-on client is served
// throughout. The seed is printed with any failure, so that a failing run can be repeated with
// VX_FUZZ_SEED.
class FrameFuzzTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_.createSchema();
        Seeder(engine_).seed();
        Credentials credentials(engine_);
        for (const QString& user : Seeder::demoUsers())
            credentials.setPassword(user, secret, 1);
        ConnectionLimits limits;
        // Half of the 200 ms that the clients in attack wait, so the server can report an
        // unfinished frame before the client gives up.
        limits.frameTimeoutMs = 100;
        limits.signOnTimeoutMs = 2000;
        // The sessions made here all refer to engine_, which therefore has to outlive the server
        // thread.
        server_ = std::make_unique<ServerThread>([this] { return std::make_unique<Session>(engine_); },
                                                 [limits](TcpServer& server) { server.setLimits(limits); });
        served_ = std::make_unique<TcpRemoteServer>(server_->endpoint());
        ASSERT_EQ(TestSignOn::signOn(*served_, QStringLiteral("ADMIN"), secret, 1), QString());
    }

    // Well-formed requests of each kind, from which the mutated ones are made.
    static std::vector<QByteArray> seeds()
    {
        // The password is not the one set in SetUp, so this request signs nobody on even if the
        // changes leave it readable.
        const std::vector<Variant> login = {TestSignOn::loginValues(QStringLiteral("ADMIN"), QStringLiteral("otra"), 1), Variant(),
                                            QString()};
        const std::vector<PacketField> fields = {{QStringLiteral("COD_EMPR"), FieldType::Smallint},
                                                 {QStringLiteral("NOM_EMPR"), FieldType::String, 80}};
        // This update targets the very table that the test reads at the end. It is sent over
        // connections that have not signed on, so it must leave no trace.
        const Delta delta{QStringLiteral("GN_EMPRE"), fields,
                          {DeltaRow{UpdateKind::Modify, {Variant(1), Variant(QStringLiteral("A"))}, {Variant(), Variant(QStringLiteral("B"))}}}};
        return {WireProtocol::getRecordsRequest(1, QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM GN_EMPRE"), {}),
                WireProtocol::invokeRequest(2, QStringLiteral("ProgramLogin"), login),
                WireProtocol::invokeRequest(3, QStringLiteral("EjecutarSQL"),
                                            {Variant::arrayOf({QStringLiteral("DELETE FROM GN_LOGBO")}), Variant(), QString()}),
                WireProtocol::applyUpdatesRequest(4, QStringLiteral("DtsPTemporal"), delta, -1)};
    }

    QByteArray mutated(std::mt19937& random, const QByteArray& base)
    {
        // Works on a copy, so the valid requests stay intact for later rounds. One to eight
        // changes each overwrite, insert or remove a byte, or cut off the rest. A cut at position
        // 0 empties the array; the loop then stops, since there is no position left to draw.
        QByteArray bytes = base;
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
            // Drawn again for each change, because the size may have changed with the one before.
            const qsizetype at = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random);
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes.insert(at, char(random())); break;
            case 2: bytes.remove(at, 1); break;
            default: bytes.truncate(at); break;
            }
        }
        return bytes;
    }

    QByteArray randomBytes(std::mt19937& random, int maximum)
    {
        // The size may be 0. The bytes can start uninitialized because the loop below writes each
        // one.
        QByteArray bytes(std::uniform_int_distribution<int>(0, maximum)(random), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random());
        return bytes;
    }

    // One connection's worth of mischief: a mutated request framed properly, random bytes, a frame
    // announced far too large, or one that never ends.
    void attack(std::mt19937& random, const std::vector<QByteArray>& requests)
    {
        // The short wait keeps a silent server from using up the time budget.
        RawClient client(server_->port, 200);
        // Mutated requests own two of the five numbers, so they come up in about 40 percent of the
        // rounds.
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0:
        case 1: {
            const QByteArray request = mutated(random, requests[size_t(random() % requests.size())]);
            // The length is taken after the changes, so the frame is whole and the damage reaches
            // the decoding of the request itself.
            client.send(FrameBuffer::header(request.size(), 1 << 30) + request);
            break;
        }
        case 2: client.send(randomBytes(random, 300)); break;
        // At most 16 bytes follow a length that can be anything up to about two thousand million.
        case 3: client.send(FrameBuffer::header(qsizetype(random() % 0x7fffffff), 0x7fffffff) + randomBytes(random, 16)); break;
        // Announces 1000 bytes and sends at most 999, so the server is left waiting for the rest.
        default: client.send(FrameBuffer::header(1000, 1000) + randomBytes(random, 999)); break;
        }
        // Whatever the server says, it says it in frames and then the client may go.
        client.readFrame();
    }

    // Members are destroyed in reverse order: the client, then the server, then the engine its
    // sessions use, and last the folder holding the database file.
    TempDir dir_;
    Engine engine_{dir_.file(QStringLiteral("fuzz.sqlite"))};
    std::unique_ptr<ServerThread> server_;
    std::unique_ptr<TcpRemoteServer> served_;
};

TEST_F(FrameFuzzTest, TheServerKeepsServingWhateverFramesArrive)
{
    // Without the variable the seed is fixed, so ordinary runs draw the same sequence.
    const unsigned seed = qEnvironmentVariableIsSet("VX_FUZZ_SEED") ? qEnvironmentVariableIntValue("VX_FUZZ_SEED") : 20261226u;
    SCOPED_TRACE(::testing::Message() << "VX_FUZZ_SEED=" << seed);
    std::mt19937 random(seed);
    const std::vector<QByteArray> requests = seeds();
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    for (; round < rounds && clock.elapsed() < timeBudgetMs; ++round) {
        attack(random, requests);
        // Checked in rounds 0, 20, 40 and so on, 20 times in a full run. The assertion is fatal,
        // so a failure names a round close to the input that caused it.
        if (round % 20 == 0) {
            ASSERT_EQ(served_->getRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) AS N FROM GN_EMPRE"), {})
                          .value(0, 0)
                          .toInt(),
                      2)
                << "round " << round;
        }
    }
    // At least 101 of the 400 rounds must have run; with fewer, a pass would say little.
    EXPECT_GT(round, rounds / 4) << "too few rounds in the time allowed";
    std::vector<Variant> none;
    EXPECT_NO_THROW(served_->invoke(QStringLiteral("BuscarFechaServidor"), none));
    // Nothing the attacks sent changed the data.
    EXPECT_EQ(engine_.select(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"), {})[0][0].toString(),
              QStringLiteral("Vorlix Demostración S.A."));
}

} // namespace
