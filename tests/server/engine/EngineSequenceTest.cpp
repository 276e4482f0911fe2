#include "platform/core/Exceptions.h"
#include "tests/server/support/EngineFixture.h"

#include <QSet>
#include <mutex>
#include <thread>

namespace {

class EngineSequenceTest : public EngineTest {};

TEST_P(EngineSequenceTest, ConcurrentThreadsNeverShareANumber)
{
    constexpr int threads = 6;
    constexpr int perThread = 15;
    std::mutex mutex;
    QList<qint64> numbers;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                const qint64 number = engine().nextSequence(QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT"));
                std::lock_guard lock(mutex);
                numbers << number;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    const QSet<qint64> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), threads * perThread);
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), threads * perThread);
}

TEST_P(EngineSequenceTest, NewSequenceStartsAfterTheHighestNumberOfItsColumn)
{
    exec(QStringLiteral("INSERT INTO WF_NTARE (CAS_CONT) VALUES (41)"));
    EXPECT_EQ(engine().nextSequence(QStringLiteral("wf_ntare"), QStringLiteral("cas_cont")), 42);
    EXPECT_EQ(engine().nextSequence(QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")), 43);
    EXPECT_THROW(engine().nextSequence(QStringLiteral("WF_NTARE"), QStringLiteral("OBS_ERVA")), EOleError);
    EXPECT_THROW(engine().nextSequence(QStringLiteral("WF_NTARE; DROP"), QStringLiteral("CAS_CONT")), EOleError);
}

TEST_P(EngineSequenceTest, ServerNumbersAuditAndLocationRows)
{
    const QString log = QStringLiteral("INSERT INTO GN_LOGBO (TIP_OPER, COD_USUA, NOM_TABL) VALUES ('E', 'ADMIN', ?)");
    exec(log, {Variant("NM_ZLVNT")});
    exec(log, {Variant("NM_PDDJE")});
    const auto logged = rows(QStringLiteral("SELECT RMT_LOGB, NOM_TABL FROM GN_LOGBO ORDER BY RMT_LOGB"));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0][0].toInt(), 1);
    EXPECT_EQ(logged[1][0].toInt(), 2);

    const QString location = QStringLiteral(
        "INSERT INTO AC_UBILA (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, RMT_UBIL) VALUES ('ADMIN', :H, 'A', 1, :E, '1', 0)");
    for (const double employee : {10.0, 10.0, 20.0})
        engine().executeSql(session, location, {Variant(DateTime::encodeDate(2024, 1, 1)), Variant(employee)});
    const auto located = rows(QStringLiteral("SELECT COD_EMPL, RMT_UBIL FROM AC_UBILA ORDER BY COD_EMPL, RMT_UBIL"));
    ASSERT_EQ(located.size(), 3u);
    EXPECT_EQ(located[0][1].toInt(), 1);
    EXPECT_EQ(located[1][1].toInt(), 2);
    EXPECT_EQ(located[2][1].toInt(), 1);
}

TEST_P(EngineSequenceTest, ServerClockKeepsWholeSeconds)
{
    const double days = engine().serverNow().toDouble();
    const double seconds = days * 86400.0;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
    EXPECT_NEAR(days, DateTime::now().toDouble(), 2.0 / 86400.0);
}

VX_ENGINE_TEST_SUITE(EngineSequenceTest);

} // namespace
