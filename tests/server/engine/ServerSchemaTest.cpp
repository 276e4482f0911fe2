/*
 * Checks how schema text becomes tables and columns, and how those become the DDL for SQLite and
 * PostgreSQL. One sample text feeds both the parsing test and the DDL test, so a change to it
 * touches both. Malformed texts must raise EDatabaseError with the file name and a line in the
 * message. The name passed to parse shows up in that message, and the last parsing test expects a
 * table read under the name server.vxs to count as the server's own.
 */
#include "platform/core/Exceptions.h"
#include "server/engine/SchemaDdl.h"
#include "server/engine/ServerSchema.h"
#include "tests/server/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Column order matters: the first test takes TIP_OBSE by index 2. The lines also cover a comment,
// a quoted default with a doubled quote, a negative default, a default placed before "not null"
// and a key over three columns.
const QString sample = QStringLiteral(
    "# comment\n"
    "table NM_PDDJE\n"
    "  COD_EMPR smallint not null\n"
    "  RMT_REGI integer not null\n"
    "  TIP_OBSE char(1) default 'A' not null\n"
    "  NOM_OBSE varchar(40) default 'O''Hara'\n"
    "  VAL_OBSE numeric(12,2) default -2.5\n"
    "  OBS_ERVA memo\n"
    "  key COD_EMPR, RMT_REGI, TIP_OBSE\n"
    "end\n");

TEST(ServerSchemaTest, ReadsColumnsTypesDefaultsAndKey)
{
    const ServerSchema schema = ServerSchema::parse(sample, QStringLiteral("sample.vxs"));
    // The sample declares the name in upper case, so this lookup has to ignore case.
    const SchemaTable* table = schema.table(QStringLiteral("nm_pddje"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->key(), QStringList({"COD_EMPR", "RMT_REGI", "TIP_OBSE"}));
    // Fatal on a wrong count, because the next line indexes into the columns.
    ASSERT_EQ(table->columns().size(), 6u);
    const SchemaColumn& tipObse = table->columns()[2];
    EXPECT_EQ(tipObse.type, ColumnType::Char);
    EXPECT_EQ(tipObse.size, 1);
    EXPECT_TRUE(tipObse.notNull);
    // The default is kept as SQL text, quotes included and a doubled quote still doubled, so it
    // can go into DDL as it is: 'A' comes back there as DEFAULT 'A'.
    EXPECT_EQ(tipObse.defaultLiteral, QStringLiteral("'A'"));
    EXPECT_EQ(table->column(QStringLiteral("NOM_OBSE"))->defaultLiteral, QStringLiteral("'O''Hara'"));
    const SchemaColumn* value = table->column(QStringLiteral("VAL_OBSE"));
    EXPECT_EQ(value->type, ColumnType::Numeric);
    EXPECT_EQ(value->size, 12);
    EXPECT_EQ(value->scale, 2);
    EXPECT_EQ(value->fieldType(), FieldType::BCD);
    EXPECT_FALSE(table->isServerOwn());
}

TEST(ServerSchemaTest, RefusesMalformedFilesNamingTheLine)
{
    // Each text breaks one rule, and fault is a fragment of the message expected for it. The
    // lower-case "table t" is refused although lookups accept lower case, and a trailing // makes
    // the column line malformed.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"table T\n  A integer not null\nend\n", "no tiene clave"},
        {"table T\n  A integer\n  key A\nend\n", "no es \"not null\""},
        {"table T\n  A integer not null\n  key B\nend\n", "inexistente B"},
        {"table T\n  A text not null\n  key A\nend\n", "tipo desconocido"},
        {"table T\n  A char(x) not null\n  key A\nend\n", "columna mal formada"},
        {"table T\n  A integer not null\n  key A\n", "falta \"end\""},
        {"table T\n  A integer not null\n  A integer\n  key A\nend\n", "ya está declarada"},
        {"table t\n  A integer not null\n  key A\nend\n", "nombre inválido"},
        {"table T\n  A integer not null // comment\n  key A\nend\n", "columna mal formada"},
    };
    for (const auto& c : cases) {
        try {
            ServerSchema::parse(QString::fromUtf8(c.text), QStringLiteral("bad.vxs"));
            // Reached when parse accepts a bad text. It is not fatal, so the remaining cases still
            // run.
            ADD_FAILURE() << c.text;
        } catch (const EDatabaseError& error) {
            // This pins the file name and that a line is given, but not which number.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("bad.vxs, línea "))) << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.fault))) << error.what();
        }
    }
}

TEST(ServerSchemaTest, BuiltInSchemaHoldsTheDesignationsTable)
{
    // The pointer is used after this statement, so the schema that builtIn returns has to outlive
    // the call.
    const SchemaTable* table = ServerSchema::builtIn().table(QStringLiteral("NM_ZLVNT"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->key(), QStringList({"COD_EMPR", "RMT_REGI"}));
    EXPECT_EQ(table->column(QStringLiteral("NRO_CONT"))->fieldType(), FieldType::FixedChar);
    EXPECT_EQ(table->column(QStringLiteral("FEC_APRO"))->fieldType(), FieldType::DateTime);
}

TEST(ServerSchemaTest, TablesOfTheServerFileAreTheServersOwn)
{
    const ServerSchema schema = ServerSchema::parse(QStringLiteral("table SG_CLAVE\n  COD_USUA char(8) not null\n  key COD_USUA\nend\n"),
                                                    QStringLiteral("server.vxs"));
    EXPECT_TRUE(schema.table(QStringLiteral("SG_CLAVE"))->isServerOwn());
}

TEST(SchemaDdlTest, FixedWidthTextsAndDatesFollowTheStatedStorage)
{
    const ServerSchema schema = ServerSchema::parse(sample, QStringLiteral("sample.vxs"));
    // The sample holds one table, and the first statement is the one that creates it.
    const QString sqlite = SchemaDdl::statements(schema, SqlEngine::Sqlite, QStringLiteral("vx_server")).first();
    const QString postgres = SchemaDdl::statements(schema, SqlEngine::Postgres, QStringLiteral("vx_server")).first();
    // RTRIM makes SQLite ignore trailing spaces when it compares, as PostgreSQL does for CHAR
    // without being told.
    EXPECT_TRUE(sqlite.contains(QStringLiteral("TIP_OBSE CHAR(1) COLLATE RTRIM DEFAULT 'A' NOT NULL")));
    EXPECT_TRUE(postgres.contains(QStringLiteral("TIP_OBSE CHAR(1) DEFAULT 'A' NOT NULL")));
    EXPECT_TRUE(postgres.contains(QStringLiteral("VAL_OBSE NUMERIC(12,2) DEFAULT -2.5")));
    EXPECT_TRUE(sqlite.endsWith(QStringLiteral("PRIMARY KEY (COD_EMPR, RMT_REGI, TIP_OBSE))")));
    // Built by hand because the sample has no date column. SQLite has no date type, hence TEXT;
    // TIMESTAMP(0) keeps whole seconds.
    SchemaColumn dateTime;
    dateTime.type = ColumnType::DateTime;
    EXPECT_EQ(SchemaDdl::columnType(dateTime, SqlEngine::Sqlite), QStringLiteral("TEXT"));
    EXPECT_EQ(SchemaDdl::columnType(dateTime, SqlEngine::Postgres), QStringLiteral("TIMESTAMP(0)"));
}

} // namespace
