/*
 * Checks how Params finds names in a statement, keeps values when a statement is parsed again,
 * reports missing entries and turns its parameters into the form sent to the server. Parsing is
 * tested through a table of statements and expected names, the rest through Params objects built
 * in each test.
 */
#include "platform/core/Exceptions.h"
#include "platform/db/Params.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* statement;
    QStringList names;
};

class ParamsParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParamsParseTest, FindsTheParametersOfAStatement)
{
    EXPECT_EQ(Params::parse(QString::fromUtf8(GetParam().statement)), GetParam().names);
}

// A name counts once whatever its case, in the spelling first seen, so :p, :P and :q give p and q.
// Colons inside single or double quotes are skipped, and a doubled quote does not end the literal.
// A double colon is a cast, and a colon followed by a space names nothing. Letters such as Ñ
// belong to a name.
INSTANTIATE_TEST_SUITE_P(
    Params, ParamsParseTest,
    testing::Values(
        ParseCase{"SELECT * FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR", {QStringLiteral("PSM_COD_EMPR")}},
        ParseCase{"WHERE COD_EMPR =:P_COD_EMPR AND COD_MDEJ =:P_COD_MDEJ",
                  {QStringLiteral("P_COD_EMPR"), QStringLiteral("P_COD_MDEJ")}},
        ParseCase{"WHERE A = :p OR B = :P OR C = :q", {QStringLiteral("p"), QStringLiteral("q")}},
        ParseCase{"WHERE NOMBRE = ':NO' AND X = \"a:b\" AND Y = :SI", {QStringLiteral("SI")}},
        ParseCase{"WHERE T = 'it''s :NO' AND Y = :SI", {QStringLiteral("SI")}},
        ParseCase{"SELECT x::int, :uno FROM t", {QStringLiteral("uno")}},
        ParseCase{"SELECT 1 FROM t WHERE a = : b", {}},
        ParseCase{"SELECT * FROM T WHERE AÑO = :AÑO", {QStringLiteral("AÑO")}},
        ParseCase{"", {}}));

TEST(ParamsTest, ParsingKeepsTypeAndValueOfParametersAlreadyThere)
{
    Params params;
    params.parseStatement(QStringLiteral("WHERE A = :P_A AND B = :P_B"));
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params[0].paramType(), ParamType::Input);
    EXPECT_TRUE(params[0].isNull());
    // The lookup ignores case, and the setter fixes the type along with the value.
    params.paramByName(QStringLiteral("p_b")).setAsSmallInt(4);
    // P_A is gone from the new statement, so P_B moves from index 1 to 0 with its Smallint 4, and
    // P_C arrives null.
    params.parseStatement(QStringLiteral("WHERE B = :P_B AND C = :P_C"));
    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params[0].name(), QStringLiteral("P_B"));
    EXPECT_EQ(params[0].dataType(), FieldType::Smallint);
    EXPECT_EQ(params[0].asInteger(), 4);
    EXPECT_TRUE(params[1].isNull());
}

TEST(ParamsTest, MissingNamesAndIndexesRaise)
{
    Params params;
    params.createParam(QStringLiteral("P_COD_EMPR"), FieldType::Smallint);
    try {
        params.paramByName(QStringLiteral("P_OTRO"));
        // FAIL returns from the test and throws nothing, so the catch below cannot hide it.
        FAIL() << "unknown parameter found";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Parámetro 'P_OTRO' no encontrado"));
    }
    // findParam answers null where paramByName raises, which suits a caller that only asks.
    EXPECT_EQ(params.findParam(QStringLiteral("P_OTRO")), nullptr);
    EXPECT_THROW(params.at(1), EListError);
}

TEST(ParamsTest, TypedValuesTravelWithTheirTypeAndNullAsNull)
{
    Params params;
    Param& company = params.createParam(QStringLiteral("EMPRESA"));
    company.setValue(Variant(qint16(3)));
    // No type was given at creation, so it comes from the value.
    EXPECT_EQ(company.dataType(), FieldType::Smallint);
    Param& date = params.createParam(QStringLiteral("FECHA"));
    date.setAsDateTime(DateTime::encodeDateTime(2024, 1, 2, 3, 4, 5));
    // Never given a value, so it travels as null but keeps its declared type.
    params.createParam(QStringLiteral("NADA"), FieldType::String);
    const std::vector<RemoteParam> remote = params.toRemote();
    ASSERT_EQ(remote.size(), 3u);
    EXPECT_EQ(remote[0].value.type(), Variant::Type::Smallint);
    EXPECT_EQ(remote[1].dataType, FieldType::DateTime);
    EXPECT_TRUE(remote[2].value.isNull());
    EXPECT_EQ(remote[2].dataType, FieldType::String);
}

} // namespace
