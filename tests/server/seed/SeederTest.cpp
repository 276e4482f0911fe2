#include "platform/core/Exceptions.h"
#include "server/engine/ServerSchema.h"
#include "server/seed/SeedFile.h"
#include "server/seed/Seeder.h"
#include "tests/server/support/EngineFixture.h"

namespace {

class SeederTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Seeder(engine()).seed();
    }
    int count(const QString& statement) { return rows(statement)[0][0].toInt(); }
};

TEST_P(SeederTest, DemoSuiteHoldsWhatTheDesignationsScreenWalks)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT EST_DESI) FROM NM_ZLVNT WHERE COD_EMPR = 1")), 6);
    EXPECT_GE(count(QStringLiteral("SELECT MAX(NUM_NIVE) FROM GN_ANIVE WHERE COD_EMPR = 1")), 4);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'I'")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'A'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SV_DEREC WHERE TIP_USUA IN ('C', 'D', 'A')")), 3);
    const DataPacket designations = open(QStringLiteral("DtsPZelvant"), QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    ASSERT_EQ(designations.rowCount(), 6);
    EXPECT_EQ(designations.value(2, designations.fieldIndex(QStringLiteral("FEC_PROC"))).toDateTime(), DateTime::encodeDate(2024, 1, 10));
    EXPECT_EQ(designations.value(0, designations.fieldIndex(QStringLiteral("COD_CARG"))).toString(), QStringLiteral("5001"));
}

TEST_P(SeederTest, EveryDemoUserHasRightsAndNoPasswordIsSeeded)
{
    EXPECT_EQ(Seeder::demoUsers(), QStringList({"ADMIN", "DIGITA", "CONSULTA"}));
    for (const QString& user : Seeder::demoUsers())
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SV_DEREC WHERE COD_USUA = ?"), {Variant(user)})[0][0].toInt(), 1) << user.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SV_CLAVE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_USUAR WHERE PAS_MBOX IS NOT NULL")), 0);
}

VX_ENGINE_TEST_SUITE(SeederTest);

TEST(SeedFileTest, RefusesValuesTheSchemaCannotHold)
{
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
            SeedFile::parse(QString::fromUtf8(c.text), QStringLiteral("bad.vxd"), ServerSchema::builtIn());
            ADD_FAILURE() << c.text;
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.fault))) << error.what();
        }
    }
}

TEST(SeederPasswordTest, ComesFromTheArgumentOrTheEnvironmentNeverFromCode)
{
    qunsetenv("VX_DEMO_PASSWORD");
    EXPECT_THROW(Seeder::demoPassword(), Exception);
    EXPECT_EQ(Seeder::demoPassword(QStringLiteral("dada")), QStringLiteral("dada"));
    qputenv("VX_DEMO_PASSWORD", "desde-entorno");
    EXPECT_EQ(Seeder::demoPassword(), QStringLiteral("desde-entorno"));
    qunsetenv("VX_DEMO_PASSWORD");
}

} // namespace
