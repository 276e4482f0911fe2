#include "platform/core/Conversions.h"
#include "tests/server/support/EngineFixture.h"

namespace {

// The dialect's promises checked on the engines themselves, with statements the module sends.
class EngineDialectTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const QString insert = QStringLiteral(
            "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, FEC_INGR) VALUES (1, ?, ?, ?, ?, ?)");
        exec(insert, {Variant(10.0), Variant("C1"), Variant("A"), Variant("600"), Variant(DateTime::encodeDate(2020, 1, 15))});
        exec(insert, {Variant(11.0), Variant("C2"), Variant("A"), Variant("5001"), Variant(DateTime::encodeDate(2021, 6, 1))});
        exec(insert, {Variant(12.0), Variant("C3 "), Variant("I"), Variant("50504"), Variant(DateTime::encodeDate(2019, 12, 31))});
        exec(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (1, 10, 'José', 'Muñoz')"));
        // The staff plan is one of the tables clients write.
        for (const int slot : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_EMPL, TIP_CARG) VALUES (1, ?, ?, 'CA')"),
                 {Variant(slot), Variant(double(slot + 9))});
    }

    QStringList slots(const QString& where)
    {
        QStringList found;
        for (const auto& row : rows(QStringLiteral("SELECT RMT_PLAN FROM AC_PLANT WHERE ") + where + QStringLiteral(" ORDER BY RMT_PLAN")))
            found << row[0].toString();
        return found;
    }

    QStringList contracts(const QString& where, const std::vector<Variant>& params = {})
    {
        QStringList found;
        for (const auto& row : rows(QStringLiteral("SELECT NRO_CONT FROM NM_CONTR WHERE ") + where + QStringLiteral(" ORDER BY COD_EMPL"), params))
            found << row[0].toString();
        return found;
    }
};

TEST_P(EngineDialectTest, TextColumnComparedWithNumberComparesAsNumber)
{
    EXPECT_EQ(contracts(QStringLiteral("COD_CARG > 5000")), QStringList({"C2", "C3"}));
    EXPECT_EQ(contracts(QStringLiteral("COD_CARG >:PCODCARG AND IND_ACTI <> :PINDACTI"), {Variant(5000), Variant("I")}),
              QStringList({"C2"}));
}

TEST_P(EngineDialectTest, FixedWidthTextsIgnoreTrailingBlanks)
{
    EXPECT_EQ(contracts(QStringLiteral("NRO_CONT = 'C3'")), QStringList({"C3"}));
    EXPECT_EQ(contracts(QStringLiteral("NRO_CONT = 'C3   '")), QStringList({"C3"}));
    EXPECT_EQ(contracts(QStringLiteral("NRO_CONT = :P"), {Variant("C1  ")}), QStringList({"C1"}));
    EXPECT_EQ(contracts(QStringLiteral("NRO_CONT LIKE 'C%'")).size(), 3);
}

TEST_P(EngineDialectTest, DatesInTheSessionFormatCompareWithDateColumns)
{
    EXPECT_EQ(contracts(QStringLiteral("FEC_INGR = '15/01/2020'")), QStringList({"C1"}));
    EXPECT_EQ(contracts(QStringLiteral("FEC_INGR >= '01/01/2020' AND FEC_INGR < :FIN"), {Variant(DateTime::encodeDate(2021, 6, 1))}),
              QStringList({"C1"}));
    EXPECT_EQ(contracts(QStringLiteral("FEC_INGR BETWEEN '31/12/2019' AND '15/01/2020'")), QStringList({"C1", "C3"}));
    const auto sorted = rows(QStringLiteral("SELECT FEC_INGR FROM NM_CONTR ORDER BY FEC_INGR"));
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0][0].toDateTime(), DateTime::encodeDate(2019, 12, 31));
    EXPECT_EQ(sorted[0][0].type(), Variant::Type::Date);
}

TEST_P(EngineDialectTest, UpperIsUnicodeAndLikeIsCaseSensitive)
{
    const auto names = rows(QStringLiteral("SELECT UPPER(NOM_EMPL), UPPER(APE_EMPL) FROM BI_EMPLE"));
    EXPECT_EQ(names[0][0].toString(), QStringLiteral("JOSÉ"));
    EXPECT_EQ(names[0][1].toString(), QStringLiteral("MUÑOZ"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPL FROM BI_EMPLE WHERE UPPER(APE_EMPL) LIKE UPPER('muñ%')")).size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPL FROM BI_EMPLE WHERE APE_EMPL LIKE 'muñ%'")).size(), 0u);
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPL FROM BI_EMPLE WHERE NOM_EMPL LIKE 'jos%'")).size(), 0u);
}

TEST_P(EngineDialectTest, DeleteWithoutFromRuns)
{
    engine().executeSql(session, QStringLiteral("DELETE AC_PLANT WHERE COD_EMPL = :E"), {Variant(12.0)});
    EXPECT_EQ(slots(QStringLiteral("1 = 1")), QStringList({"1", "2"}));
}

TEST_P(EngineDialectTest, StatementsOfTheModuleRunAsWritten)
{
    exec(QStringLiteral("INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, COD_NIVE, IDE_NIVE) VALUES (1, 1, 'BI', 7, 0, 1, 100, 'BI')"));
    exec(QStringLiteral("INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE) VALUES (1, 1, 'BI', 1, 100, 'BI', 'Gerencia')"));
    const DataPacket node = open(QStringLiteral("DtsPTemporal"), QStringLiteral(
        "SELECT A.NOM_NIVE FROM GN_NIVEL A, GN_ANIVE B WHERE A.COD_EMPR = B.COD_EMPR   AND A.COD_ARBO = B.COD_ARBO   "
        "AND A.IDE_ARBO = B.IDE_ARBO   AND A.NUM_NIVE = B.NUM_NIVE   AND A.COD_NIVE = B.COD_NIVE   AND A.COD_EMPR = 1  "
        "AND B.COD_ARBO = 1  AND B.IDE_ARBO = 'BI'  AND B.RMT_ANIV = 7"));
    ASSERT_EQ(node.rowCount(), 1);
    EXPECT_EQ(node.value(0, 0).toString(), QStringLiteral("Gerencia"));
    EXPECT_EQ(node.fields()[0].dataType, FieldType::FixedChar);
    const DataPacket maximum = open(QStringLiteral("DtsPTemp"), QStringLiteral("SELECT MAX(RMT_REGI) AS MAXIMO FROM NM_ZLVNT WHERE COD_EMPR = 1"));
    ASSERT_EQ(maximum.rowCount(), 1);
    EXPECT_TRUE(maximum.value(0, 0).isNull());
    engine().executeSql(session, QStringLiteral("UPDATE AC_PLANT   SET NUM_ROLE = '  '   WHERE COD_EMPR = :PCODEMPR   AND RMT_PLAN = :P"),
                        {Variant(1), Variant(2)});
    EXPECT_EQ(slots(QStringLiteral("NUM_ROLE = '  '")), QStringList({"2"}));
}

VX_ENGINE_TEST_SUITE(EngineDialectTest);

} // namespace
