/*
 * Checks the rewriting of the suite's SQL into text that SQLite or PostgreSQL accepts. A statement
 * goes through parse, which finds its tables, aliases and parameters and refuses a second
 * statement, and then through prepare, which takes the values and a date format and returns the
 * final text with the values to bind. Column types from the built-in schema steer the rewriting:
 * dates next to date columns become ISO text, and text columns compared with numbers get a cast.
 */
#include "platform/core/Exceptions.h"
#include "server/engine/ServerSchema.h"
#include "server/engine/SqlDialect.h"
#include "tests/server/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Runs both steps, or parse alone, against the built-in schema, so the expected results rest on
// the column types declared there.
class SqlDialectTest : public ::testing::Test {
protected:
    // The defaults suit statements without parameters on SQLite with day-first dates; a test that
    // binds month-first dates passes its own format.
    PreparedSql prepare(const QString& text, std::vector<Variant> values = {}, SqlEngine engine = SqlEngine::Sqlite,
                        const QString& dateFormat = QStringLiteral("dd/mm/yyyy"))
    {
        const SqlDialect dialect(ServerSchema::builtIn(), engine);
        const SqlStatement statement = dialect.parse(text);
        return dialect.prepare(statement, std::move(values), dateFormat);
    }
    SqlStatement parse(const QString& text) const
    {
        return SqlDialect(ServerSchema::builtIn(), SqlEngine::Sqlite).parse(text);
    }
};

TEST_F(SqlDialectTest, RewritesStatementsOfTheSuite)
{
    // The whole output is compared, so case and spacing that need no rewriting must survive.
    // Day-first dates turn into ISO text, which sorts in time order: '15/03/2024' becomes
    // '2024-03-15 00:00:00'. The literal may stand on either side of the comparison, in a BETWEEN,
    // in a SET or in a VALUES list, where position decides: the fifth value belongs to the fifth
    // column, FEC_VENC. 'ayer' is no date and stays. A final semicolon is dropped, and a comment
    // shrinks to one space, its own semicolon included.
    const struct {
        const char* suite;
        const char* sqlite;
    } cases[] = {
        {"DELETE NM_PDDJE WHERE COD_EMPR = 1", "DELETE FROM NM_PDDJE WHERE COD_EMPR = 1"},
        {"delete from NM_PDDJE where COD_EMPR = 1", "delete from NM_PDDJE where COD_EMPR = 1"},
        {"SELECT * FROM NM_ZLVNT WHERE FEC_APRO = '15/03/2024'",
         "SELECT * FROM NM_ZLVNT WHERE FEC_APRO = '2024-03-15 00:00:00'"},
        {"SELECT * FROM NM_ZLVNT A WHERE '15/03/2024 10:30:00' <= A.FEC_APRO",
         "SELECT * FROM NM_ZLVNT A WHERE '2024-03-15 10:30:00' <= A.FEC_APRO"},
        {"SELECT * FROM NM_ZLVNT WHERE FEC_APRO BETWEEN '01/03/2024' AND '31/03/2024'",
         "SELECT * FROM NM_ZLVNT WHERE FEC_APRO BETWEEN '2024-03-01 00:00:00' AND '2024-03-31 00:00:00'"},
        {"UPDATE NM_ZLVNT SET FEC_APRO = '15/03/2024', COD_CARG = 5001 WHERE COD_EMPR = 1",
         "UPDATE NM_ZLVNT SET FEC_APRO = '2024-03-15 00:00:00', COD_CARG = 5001 WHERE COD_EMPR = 1"},
        {"INSERT INTO NM_HDECO (COD_EMPR, COD_EMPL, NRO_CONT, RMT_HDEC, FEC_VENC) VALUES (1, 5, '1', 2, '01/02/2024')",
         "INSERT INTO NM_HDECO (COD_EMPR, COD_EMPL, NRO_CONT, RMT_HDEC, FEC_VENC) VALUES (1, 5, '1', 2, '2024-02-01 00:00:00')"},
        {"SELECT COD_EMPL FROM NM_CONTR WHERE COD_CARG > 5000", "SELECT COD_EMPL FROM NM_CONTR WHERE CAST(COD_CARG AS REAL) > 5000"},
        {"SELECT * FROM NM_ZLVNT NM_ZLVNT WHERE (NM_ZLVNT.NRO_CONT=5)",
         "SELECT * FROM NM_ZLVNT NM_ZLVNT WHERE (CAST(NM_ZLVNT.NRO_CONT AS REAL)=5)"},
        // A text column compared with a text, and a number column with a number, stay as written.
        {"SELECT * FROM NM_CONTR WHERE COD_CARG = '5000' AND COD_EMPR = 5 AND FEC_INGR = 'ayer'",
         "SELECT * FROM NM_CONTR WHERE COD_CARG = '5000' AND COD_EMPR = 5 AND FEC_INGR = 'ayer'"},
        {"SELECT * FROM GN_EMPRE;", "SELECT * FROM GN_EMPRE"},
        {"SELECT * FROM GN_EMPRE -- a; comment\n WHERE 1 = 0", "SELECT * FROM GN_EMPRE  \n WHERE 1 = 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prepare(QString::fromUtf8(c.suite)).text, QString::fromUtf8(c.sqlite)) << c.suite;
}

TEST_F(SqlDialectTest, PostgresComparesTextsWithNumbersAsNumerics)
{
    // PostgreSQL has no operator between a character column and an integer, so the cast is needed
    // for the statement to run at all, and its type differs from SQLite's REAL.
    EXPECT_EQ(prepare(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_CARG >= 5000"), {}, SqlEngine::Postgres).text,
              QStringLiteral("SELECT * FROM NM_CONTR WHERE CAST(COD_CARG AS NUMERIC) >= 5000"));
}

TEST_F(SqlDialectTest, ParametersBecomePlaceholdersInOrderOfAppearance)
{
    const SqlStatement statement = parse(QStringLiteral(
        "SELECT * FROM AC_UBILA WHERE COD_EMPR = :PCOD_EMPR AND COD_EMPL = :PCOD_EMPL AND RMT_UBIL = "
        "(SELECT MAX(RMT_UBIL) FROM AC_UBILA WHERE COD_EMPR = :PCOD_EMPR AND COD_EMPL = ?)"));
    // There is one entry per occurrence, so PCOD_EMPR is listed twice, and a bare ? has an empty
    // name. distinctParameters drops both the repeat and the unnamed one.
    EXPECT_EQ(statement.parameters, QStringList({"PCOD_EMPR", "PCOD_EMPL", "PCOD_EMPR", ""}));
    EXPECT_EQ(statement.distinctParameters(), QStringList({"PCOD_EMPR", "PCOD_EMPL"}));
    // Values go in by occurrence, not by name, so the value for PCOD_EMPR is passed twice. A
    // different dialect object parsed the statement, so the statement itself carries what prepare
    // needs from parsing.
    const PreparedSql sql = SqlDialect(ServerSchema::builtIn(), SqlEngine::Sqlite)
                                .prepare(statement, {Variant(1), Variant(5.0), Variant(1), Variant(5.0)}, QString());
    EXPECT_EQ(sql.text.count(u'?'), 4);
    EXPECT_FALSE(sql.text.contains(u':'));
    EXPECT_EQ(sql.values.size(), 4);
}

TEST_F(SqlDialectTest, NumericParameterMakesATextColumnCompareAsNumber)
{
    // The type of the bound value decides the cast, so the same text can give different SQL from
    // one call to the next. It changes results: as text '900' sorts after '5000', as a number it
    // comes before.
    const QString text = QStringLiteral("SELECT COD_EMPL FROM NM_CONTR WHERE COD_CARG >:PCODCARG AND IND_ACTI <> :PINDACTI");
    EXPECT_EQ(prepare(text, {Variant(5000), Variant("I")}).text,
              QStringLiteral("SELECT COD_EMPL FROM NM_CONTR WHERE CAST(COD_CARG AS REAL) >? AND IND_ACTI <> ?"));
    // The same parameter bound as text leaves the comparison between texts.
    EXPECT_EQ(prepare(text, {Variant("5000"), Variant("I")}).text,
              QStringLiteral("SELECT COD_EMPL FROM NM_CONTR WHERE COD_CARG >? AND IND_ACTI <> ?"));
}

TEST_F(SqlDialectTest, DateTextBoundToADateColumnBecomesADate)
{
    // The same text is bound twice, once against a date column and once against a column that is
    // not one. Read day-first, 03/15/2024 would have month 15, so the first result also shows that
    // the format passed in is used.
    const PreparedSql sql = prepare(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE ACT_HORA >= :P_FEC_INIC AND NRO_APRO = :P"),
                                    {Variant("03/15/2024"), Variant("03/15/2024")}, SqlEngine::Sqlite,
                                    QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(sql.values[0].toString(), QStringLiteral("2024-03-15 00:00:00"));
    EXPECT_EQ(sql.values[1].toString(), QStringLiteral("03/15/2024"));
}

TEST_F(SqlDialectTest, RefusesASecondStatementOutsideQuotes)
{
    // What follows the semicolon decides: another statement raises EOleError, while a comment
    // after it is accepted. Inside quotes a semicolon is plain data, and a quote left open raises
    // EDatabaseError.
    EXPECT_THROW(parse(QStringLiteral("SELECT * FROM GN_EMPRE; DELETE FROM GN_EMPRE")), EOleError);
    EXPECT_THROW(parse(QStringLiteral("SELECT * FROM GN_EMPRE WHERE NOM_EMPR = 'a'; SELECT 1")), EOleError);
    EXPECT_NO_THROW(parse(QStringLiteral("SELECT * FROM GN_EMPRE; -- the end")));
    EXPECT_NO_THROW(parse(QStringLiteral("SELECT * FROM GN_EMPRE WHERE NOM_EMPR = 'a; DELETE FROM GN_EMPRE'")));
    EXPECT_THROW(parse(QStringLiteral("SELECT * FROM GN_EMPRE WHERE NOM_EMPR = 'open")), EDatabaseError);
}

TEST_F(SqlDialectTest, FindsTheMainTableAndAliases)
{
    const SqlStatement join = parse(QStringLiteral(
        "SELECT A.NOM_NIVE FROM GN_NIVEL A, GN_ANIVE B WHERE A.COD_EMPR = B.COD_EMPR AND B.RMT_ANIV = 3"));
    // With several tables in FROM, the first one is the main table.
    EXPECT_EQ(join.mainTable, QStringLiteral("GN_NIVEL"));
    EXPECT_EQ(join.tables, QStringList({"GN_NIVEL", "GN_ANIVE"}));
    EXPECT_EQ(join.aliases.value(QStringLiteral("B")), QStringLiteral("GN_ANIVE"));
    EXPECT_TRUE(join.readsOnly);
    // Names written in lower case are reported in upper case.
    EXPECT_EQ(parse(QStringLiteral("select cod_usua,nom_usua from gn_usuar")).mainTable, QStringLiteral("GN_USUAR"));
    EXPECT_EQ(parse(QStringLiteral("DELETE NM_PDDJE WHERE 1 = 1")).mainTable, QStringLiteral("NM_PDDJE"));
    EXPECT_EQ(parse(QStringLiteral("UPDATE AC_PLANT SET NUM_ROLE = '  '")).mainTable, QStringLiteral("AC_PLANT"));
    // Beginning with SELECT is not enough to count as reading: INTO creates a table and FOR UPDATE
    // locks rows.
    EXPECT_FALSE(parse(QStringLiteral("SELECT * INTO X FROM GN_EMPRE")).readsOnly);
    EXPECT_FALSE(parse(QStringLiteral("SELECT * FROM GN_EMPRE FOR UPDATE")).readsOnly);
}

} // namespace
