#include "platform/core/Exceptions.h"
#include "server/engine/DatabaseUrl.h"
#include "tests/server/support/EngineFixture.h"

namespace {

class EngineRecordsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) VALUES (1, 'DEMO', 'Demostración S.A.', 900123456, 169)"));
        exec(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR) VALUES (2, 'SEG', 'Segunda')"));
    }
};

TEST_P(EngineRecordsTest, StatementWithoutRowsStillDescribesItsColumnsWithKeyFlags)
{
    const DataPacket packet = open(QStringLiteral("DtsPZelvant"), QStringLiteral("SELECT * FROM NM_ZLVNT WHERE 1 = 0"));
    EXPECT_EQ(packet.rowCount(), 0);
    EXPECT_EQ(packet.tableName(), QStringLiteral("NM_ZLVNT"));
    ASSERT_EQ(packet.fields().size(), ServerSchema::builtIn().table(QStringLiteral("NM_ZLVNT"))->columns().size());
    EXPECT_EQ(packet.keyFields(), QStringList({"COD_EMPR", "RMT_REGI"}));
    const PacketField& contract = packet.fields()[size_t(packet.fieldIndex(QStringLiteral("NRO_CONT")))];
    EXPECT_EQ(contract.dataType, FieldType::FixedChar);
    EXPECT_EQ(contract.size, 12);
    EXPECT_TRUE(contract.required);
    EXPECT_EQ(contract.providerFlags, unsigned(InUpdate | InWhere));
    EXPECT_EQ(packet.fields()[0].name, QStringLiteral("ACT_USUA"));
}

TEST_P(EngineRecordsTest, NamedProviderRunsItsStatementWithItsParameters)
{
    const DataPacket packet = open(QStringLiteral("DtsGnEmpre"), QString(),
                                   {param(QStringLiteral("PSM_COD_EMPR"), Variant(qint16(1)))});
    ASSERT_EQ(packet.rowCount(), 1);
    EXPECT_EQ(packet.value(0, packet.fieldIndex(QStringLiteral("NOM_EMPR"))).toString(), QStringLiteral("Demostración S.A."));
    EXPECT_EQ(packet.value(0, packet.fieldIndex(QStringLiteral("NIT_EMPR"))).toDouble(), 900123456.0);
    EXPECT_EQ(packet.fields()[size_t(packet.fieldIndex(QStringLiteral("BMP_REPO")))].dataType, FieldType::Blob);
}

TEST_P(EngineRecordsTest, ExpressionsAndLowerCaseNamesComeBackInCapitals)
{
    const DataPacket packet = open(QStringLiteral("DtsPTemp"), QStringLiteral("select max(cod_empr) as maximo, nom_empr from gn_empre group by nom_empr order by 1"));
    EXPECT_EQ(packet.fields()[0].name, QStringLiteral("MAXIMO"));
    EXPECT_EQ(packet.fields()[0].providerFlags, 0u);
    EXPECT_EQ(packet.fields()[1].name, QStringLiteral("NOM_EMPR"));
    EXPECT_EQ(packet.value(1, 0).toInt(), 2);
}

TEST_P(EngineRecordsTest, ParametersBindByNameAndPlaceholdersByOrder)
{
    const DataPacket named = open(QStringLiteral("DtsPTemporal"),
                                  QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = :P OR COD_EMPR = :p"),
                                  {param(QStringLiteral("P"), Variant(2))});
    ASSERT_EQ(named.rowCount(), 1);
    EXPECT_EQ(named.value(0, 0).toInt(), 2);
    const DataPacket positional = open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR > ? AND COD_EMPR < ?"),
                                       {param(QStringLiteral("A"), Variant(0)),
                                        param(QStringLiteral("B"), Variant(2))});
    ASSERT_EQ(positional.rowCount(), 1);
    EXPECT_EQ(positional.value(0, 0).toInt(), 1);
}

TEST_P(EngineRecordsTest, RefusesWhatAReadingProviderMustNotRun)
{
    const struct {
        const char* provider;
        const char* statement;
    } cases[] = {
        {"DtsPTemporal", "DELETE FROM GN_EMPRE"},
        {"DtsPTemporal", "SELECT * FROM GN_EMPRE; DELETE FROM GN_EMPRE"},
        {"DtsPTemporal", "WITH X AS (SELECT 1) SELECT * FROM X"},
        {"DtsPTemporal", ""},
        {"DtsPZelvant", "SELECT * FROM GN_EMPRE"},
        {"DtsPNoExiste", "SELECT * FROM GN_EMPRE"},
        {"DtsPTemporal", "SELECT * FROM NO_EXISTE"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(open(QString::fromUtf8(c.provider), QString::fromUtf8(c.statement)), EOleError) << c.statement;
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE"))[0][0].toInt(), 2);
}

TEST_P(EngineRecordsTest, RefusesASessionThatHasNotSignedOn)
{
    session.signedOn = false;
    EXPECT_THROW(open(QStringLiteral("DtsPTemp"), QStringLiteral("SELECT * FROM GN_EMPRE")), EOleError);
}

TEST_P(EngineRecordsTest, ServerTextOfAFailedStatementReachesTheClient)
{
    try {
        open(QStringLiteral("DtsPTemp"), QStringLiteral("SELECT NO_COLUMN FROM GN_EMPRE"));
        FAIL();
    } catch (const EOleError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no_column"), Qt::CaseInsensitive)) << error.what();
    }
}

TEST_P(EngineRecordsTest, ScratchProviderNeverReadsTheServersOwnTables)
{
    exec(QStringLiteral("INSERT INTO SV_CLAVE (COD_USUA, SAL_CLAV, HAS_CLAV, NUM_ITER) VALUES ('ANA', 's', 'h', 1)"));
    const QString schema = GetParam() == SqlEngine::Sqlite ? QStringLiteral("main") : QStringLiteral("public");
    const QStringList statements = {
        QStringLiteral("SELECT * FROM SV_CLAVE"),
        QStringLiteral("SELECT * FROM %1.SV_CLAVE").arg(schema),
        QStringLiteral("SELECT * FROM \"%1\".\"sv_clave\"").arg(schema),
        QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE UNION SELECT HAS_CLAV FROM %1.SV_CLAVE").arg(schema),
    };
    for (const QString& statement : statements) {
        try {
            open(QStringLiteral("DtsPTemporal"), statement);
            ADD_FAILURE() << statement.toStdString();
        } catch (const EOleError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("La tabla SV_CLAVE no existe o no es accesible desde el cliente"))
                << statement.toStdString();
        }
    }
}

TEST_P(EngineRecordsTest, ClientReadLeavesNothingBehindOnPostgres)
{
    if (GetParam() != SqlEngine::Postgres)
        GTEST_SKIP() << "SQLite offers a SELECT no function with side effects";
    database().runOnPostgres(QStringLiteral("CREATE SEQUENCE VX_PRUEBA"));
    // Even with the right to the sequence, a read may not step it.
    database().runOnPostgres(
        QStringLiteral("GRANT ALL ON SEQUENCE VX_PRUEBA TO %1").arg(DatabaseUrl::parse(database().url()).clientUser));
    try {
        open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT nextval('VX_PRUEBA')"));
        ADD_FAILURE() << "nextval ran";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Una consulta no puede modificar datos: use las sentencias de escritura del servidor"));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT nextval('VX_PRUEBA')"))[0][0].toInt(), 1);

    open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT set_config('vx.prueba', '1', false)"));
    EXPECT_EQ(varToStr(open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT current_setting('vx.prueba', true) AS V")).value(0, 0)),
              QString());
    open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT pg_advisory_lock(7)"));
    EXPECT_TRUE(secondEngine()->select(QStringLiteral("SELECT pg_try_advisory_lock(7)"), {})[0][0].toBool());

    EXPECT_EQ(open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")).value(0, 0).toInt(), 2);
    EXPECT_THROW(engine().transaction([&] { open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1")); }), EOleError);
}

VX_ENGINE_TEST_SUITE(EngineRecordsTest);

} // namespace
