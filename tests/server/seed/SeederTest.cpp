/*
 * Checks the demo data that Seeder writes, the errors SeedFile gives for bad input, and where the
 * demo password comes from. The SeederTest cases run against a database engine: each is seeded in
 * SetUp and then queried with plain SQL, so they test the stored rows and not the seed files. The
 * two other suites need no database.
 */
#include "platform/core/Exceptions.h"
#include "server/engine/ServerSchema.h"
#include "server/seed/SeedFile.h"
#include "server/seed/Seeder.h"
#include "tests/server/support/EngineFixture.h"

namespace {

class SeederTest : public EngineTest {
protected:
    // The base must be set up first, since it provides the engine that the seeder writes to.
    void SetUp() override
    {
        EngineTest::SetUp();
        Seeder(engine()).seed();
    }
    // Reads the first column of the first row, so the statement must return at least one row, as
    // an aggregate without GROUP BY does.
    int count(const QString& statement) { return rows(statement)[0][0].toInt(); }
};

TEST_P(SeederTest, DemoSuiteHoldsWhatTheDesignationsScreenWalks)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")), 2);
    // With the six rows counted below, six distinct values mean that each designation of company 1
    // is in a different state.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT EST_DESI) FROM NM_ZLVNT WHERE COD_EMPR = 1")), 6);
    EXPECT_GE(count(QStringLiteral("SELECT MAX(NUM_NIVE) FROM GN_ANIVE WHERE COD_EMPR = 1")), 4);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'I'")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'A'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SV_DEREC WHERE TIP_USUA IN ('C', 'D', 'A')")), 3);
    // The order is fixed because the checks below pick rows by position.
    const DataPacket designations = open(QStringLiteral("DtsPZelvant"), QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    ASSERT_EQ(designations.rowCount(), 6);
    EXPECT_EQ(designations.value(2, designations.fieldIndex(QStringLiteral("FEC_PROC"))).toDateTime(), DateTime::encodeDate(2024, 1, 10));
    EXPECT_EQ(designations.value(0, designations.fieldIndex(QStringLiteral("COD_CARG"))).toString(), QStringLiteral("5001"));
}

// A new user designates in either company: employees who pass the employee validation (an active
// contract and a staff-plan place of a career type), seccionales the designation lookup reads as
// numbers, and designation slots both vacant and occupied.
TEST_P(SeederTest, EitherCompanyHasWhatADesignationNeedsThroughItsWholeLifeCycle)
{
    // Binds the company to the single placeholder that each of these statements holds.
    const auto contar = [this](const QString& sentencia, int empresa) {
        return rows(sentencia, {Variant(empresa)})[0][0].toInt();
    };
    for (int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        // DISTINCT is needed because the join repeats an employee once for each matching contract
        // and place; one employee with two contracts must not pass for two.
        EXPECT_GE(contar(QStringLiteral("SELECT COUNT(DISTINCT A.COD_EMPL) FROM BI_EMPLE A, NM_CONTR B, AC_PLANT C, BI_CARGO E, AC_TIPCA D "
                                        "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL AND A.COD_EMPR = C.COD_EMPR "
                                        "AND A.COD_EMPL = C.COD_EMPL AND B.COD_EMPR = E.COD_EMPR AND B.COD_CARG = E.COD_CARG "
                                        "AND C.COD_EMPR = D.COD_EMPR AND C.TIP_CARG = D.TIP_CARG AND D.IND_TICA = 'S' "
                                        "AND B.IND_ACTI = 'A' AND A.COD_EMPR = ?"),
                         empresa),
                  2);
        // Left open at the end so that NULL or NOT NULL can be appended: a slot is vacant when its
        // staff-plan place has no employee.
        const QString plazas = QStringLiteral("SELECT COUNT(*) FROM NM_JEPLA J, AC_PLANT P WHERE P.COD_EMPR = J.COD_EMPR "
                                              "AND P.RMT_PLAN = J.RMT_PLAN AND J.COD_EMPR = ? AND P.COD_EMPL IS ");
        EXPECT_GE(contar(plazas + QStringLiteral("NULL"), empresa), 1) << "a vacant slot";
        EXPECT_GE(contar(plazas + QStringLiteral("NOT NULL"), empresa), 1) << "an occupied slot";
        EXPECT_GE(contar(QStringLiteral("SELECT COUNT(*) FROM NM_VARIG WHERE COD_VARI = 'POR_PDIR' AND COD_EMPR = ?"), empresa), 1);
        EXPECT_GE(contar(QStringLiteral("SELECT COUNT(*) FROM BI_SEAUM WHERE COD_EMPR = ?"), empresa), 1);
        EXPECT_GE(contar(QStringLiteral("SELECT COUNT(*) FROM NM_MDEJA WHERE TIP_MDEJ = 'I' AND COD_EMPR = ?"), empresa), 1);
    }
    // Not limited to a company, so one code that is not a number fails the test wherever it
    // belongs.
    for (const auto& fila : rows(QStringLiteral("SELECT COD_SECC FROM GN_INFSC"))) {
        // Set by toInt, which also reports false for a blank code.
        bool numero = false;
        fila[0].toString().trimmed().toInt(&numero);
        EXPECT_TRUE(numero) << fila[0].toString().toStdString();
    }
}

TEST_P(SeederTest, EveryDemoUserHasRightsAndNoPasswordIsSeeded)
{
    // Compared as a list, so the order of the users counts as well.
    EXPECT_EQ(Seeder::demoUsers(), QStringList({"ADMIN", "DIGITA", "CONSULTA"}));
    // Exactly one row for each user: a missing row and a duplicate both fail.
    for (const QString& user : Seeder::demoUsers())
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SV_DEREC WHERE COD_USUA = ?"), {Variant(user)})[0][0].toInt(), 1) << user.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SV_CLAVE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_USUAR WHERE PAS_MBOX IS NOT NULL")), 0);
}

// Supplies the parameters for the TEST_P cases above, which would not run without it.
VX_ENGINE_TEST_SUITE(SeederTest);

TEST(SeedFileTest, RefusesValuesTheSchemaCannotHold)
{
    // Each text has one fault: an unknown table, an unknown column, a word in a numeric column,
    // one value for two columns, a date written day first, and a table that is never closed. The
    // fault is only a fragment of the message.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"table NO_EXISTE\n", "no está en el esquema"},
        {"table GN_EMPRE\ncolumns COD_EMPR | NO_COL\nend\n", "no está en la tabla"},
        {"table GN_EMPRE\ncolumns COD_EMPR | NOM_EMPR\nuno | X\nend\n", "valor inválido \"uno\""},
        {"table GN_EMPRE\ncolumns COD_EMPR | NOM_EMPR\n1\nend\n", "la fila tiene 1 valores"},
        {"table NM_CONTR\ncolumns FEC_INGR\n15/01/2020\nend\n", "valor inválido"},
        {"table GN_EMPRE\ncolumns COD_EMPR\n1\n", "falta \"end\""},
    };
    for (const auto& c : cases) {
        try {
            // The text is parsed from memory against the built-in schema; the file name is just a
            // label.
            SeedFile::parse(QString::fromUtf8(c.text), QStringLiteral("bad.vxd"), ServerSchema::builtIn());
            ADD_FAILURE() << c.text;
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.fault))) << error.what();
        }
    }
}

TEST(SeederPasswordTest, ComesFromTheArgumentOrTheEnvironmentNeverFromCode)
{
    // Cleared first, so a value set in the shell that runs the tests cannot change the result.
    qunsetenv("VX_DEMO_PASSWORD");
    EXPECT_THROW(Seeder::demoPassword(), Exception);
    EXPECT_EQ(Seeder::demoPassword(QStringLiteral("dada")), QStringLiteral("dada"));
    qputenv("VX_DEMO_PASSWORD", "desde-entorno");
    EXPECT_EQ(Seeder::demoPassword(), QStringLiteral("desde-entorno"));
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow. A failed EXPECT does not return, so this line is still reached.
    qunsetenv("VX_DEMO_PASSWORD");
}

} // namespace
