/*
 * Runs CrearNovedades through signed-on sessions and checks the news rows in NM_NOVED and the
 * raise dates in NM_ZLVNT. Each test starts from four designations of company 1, two of them
 * pending for the raise date. The create helper packs the request and returns the message the
 * server leaves in the second argument, empty on success. Row counts then show that a refused
 * request wrote nothing.
 */
#include "tests/server/session/SessionFixture.h"

#include "platform/core/Exceptions.h"

namespace {

const DateTime raiseDate = DateTime::encodeDate(2024, 3, 1);

} // namespace

class SalaryNewsTest : public SessionTest {
protected:
    void SetUp() override
    {
        // Comes first because signing on needs the users, companies and rights it inserts.
        SessionTest::SetUp();
        // For the raise date 2024-03-01, designations 1 and 2 are pending: one never had a raise,
        // the other had its last a year earlier. Designation 3 already has a later raise and 4 is
        // in state S, so neither may get a news row.
        designation(1, QStringLiteral("P"), Variant::null());
        designation(2, QStringLiteral("P"), DateTime::encodeDate(2023, 3, 1));
        designation(3, QStringLiteral("P"), DateTime::encodeDate(2024, 6, 1));
        designation(4, QStringLiteral("S"), Variant::null());
    }
    void designation(int number, const QString& state, const Variant& lastRaise)
    {
        // The employee number is 1000 plus the designation number, so designation 2 shows up as
        // 1002 in its news row.
        exec(QStringLiteral("INSERT INTO NM_ZLVNT (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, COD_EMPL, NRO_CONT, "
                            "COD_CARG, COD_NIVE, COD_SECC, TIP_SECC, TIP_JEDE, COD_JEDE, EST_DESI, FEC_INCR) VALUES "
                            "('ANA', :H, 'A', 1, :R, :E, '1', '500', '01', 'S1', 1, 'D', 1, :S, :F)"),
             {DateTime::now(), number, 1000.0 + number, state, lastRaise});
    }
    QString create(Session& session, int company, int number)
    {
        std::vector<Variant> args = {Variant::arrayOf({company, number, session.userCode(), 12.5, raiseDate}), Variant()};
        // The result is empty even when the request is refused; the reason comes back only through
        // args[1].
        EXPECT_TRUE(session.invoke(QStringLiteral("CrearNovedades"), args).isEmpty());
        EXPECT_TRUE(args[1].isArray());
        return args[1][0].toString();
    }
};
VX_ENGINE_TEST_SUITE(SalaryNewsTest);

TEST_P(SalaryNewsTest, WritesOneNewsRowPerPendingDesignationOnce)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    // -1 asks for all pending designations of the company instead of a single one.
    EXPECT_EQ(create(*session, 1, -1), QString());
    const auto news = rows(QStringLiteral("SELECT RMT_REGI, COD_EMPL, POR_PDIR, FEC_NOVE, ACT_USUA FROM NM_NOVED ORDER BY RMT_REGI"));
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0][0].toInt(), 1);
    EXPECT_EQ(news[1][0].toInt(), 2);
    EXPECT_EQ(news[1][1].toDouble(), 1002.0);
    EXPECT_EQ(news[0][2].toDouble(), 12.5);
    EXPECT_EQ(news[0][3].toDateTime().toDouble(), raiseDate.toDouble());
    EXPECT_EQ(news[0][4].toString().trimmed(), QStringLiteral("ANA"));
    // The raise date is written back to both designations, which is why the repeated request below
    // finds nothing pending.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE FEC_INCR = :F"), {raiseDate}), 2);
    // Asked again for the same date, nothing is pending any more.
    EXPECT_EQ(create(*session, 1, -1), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_NOVED")), 2);
}

TEST_P(SalaryNewsTest, ReportsWhatItCouldNotDo)
{
    const auto ana = signedOn(QStringLiteral("ANA"));
    EXPECT_EQ(create(*ana, 1, 4), QStringLiteral("La designación 4 no está pendiente de aumento"));
    EXPECT_EQ(create(*ana, 3, -1), QStringLiteral("La empresa 3 no está asignada al usuario ANA"));
    const auto vera = signedOn(QStringLiteral("VERA"));
    EXPECT_EQ(create(*vera, 1, 1), QStringLiteral("El usuario VERA no tiene permiso para modificar registros de NM_ZLVNT"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_NOVED")), 0);
    // One designation asked by number.
    EXPECT_EQ(create(*ana, 1, 2), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_NOVED WHERE RMT_REGI = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_NOVED")), 1);
}

// The right is the one of the company whose designations change, whatever company the session
// works in.
TEST_P(SalaryNewsTest, TheEditRightOfTheCompanyAskedForIsChecked)
{
    // ANA edits the designations of every company but 1, where she only browses.
    exec(QStringLiteral("INSERT INTO SV_DEREC (COD_USUA, COD_PROG, COD_EMPR, TIP_USUA, IND_DERE) "
                        "VALUES ('ANA', 'VZELVANT', 1, 'C', 'NNNSSNNNN')"));
    // The session works in company 2, where ANA's row of company 0 still grants everything, so the
    // refusal can only come from her row for company 1.
    const auto ana = signedOn(QStringLiteral("ANA"), 2);
    EXPECT_EQ(create(*ana, 1, -1), QStringLiteral("El usuario ANA no tiene permiso para modificar registros de NM_ZLVNT"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_NOVED")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE FEC_INCR = :F"), {raiseDate}), 0);
}
