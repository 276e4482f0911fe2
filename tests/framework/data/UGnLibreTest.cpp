/*
 * Tests a helper that opens a client dataset with a list of parameter values, and the comparison
 * that tells whether the values are already set. The fixture joins the dataset to an in-memory
 * server and counts its openings, so a test can tell a real reopening from a mere return to the
 * first record. The tests cover the conversion of values to the declared types, the cases that
 * reopen, and failures, after which the dataset is closed.
 */
#include "framework/data/UGnLibre.h"

#include "framework/data/SClientDataSet.h"
#include "tests/platform/db/MemoryServer.h"

#include <gtest/gtest.h>

namespace {

class UGnLibreTest : public testing::Test {
protected:
    UGnLibreTest()
    {
        server.addProvider(QStringLiteral("DtsPTemporal"), MemoryServer::employees());
        query.setObjectName(QStringLiteral("QryEmpleado"));
        // Must match the name the provider was added under, or the dataset finds no data.
        query.setProviderName(QStringLiteral("DtsPTemporal"));
        query.setRemoteServer(&server);
        query.setCommandText(QStringLiteral("SELECT * FROM EMPLEADOS WHERE COD_EMPR = :EMPR AND COD_EMPL = :EMPL"));
        query.setAfterOpen([this](DataSet&) { ++opens; });
    }

    // Index 0 is :EMPR and index 1 is :EMPL, in the order of the statement.
    Param& param(int index) { return query.params().at(index); }
    // Returns the error text, or an empty string when the opening succeeds.
    std::string failureOf(const std::vector<Variant>& values)
    {
        try {
            AbrirConsultaParametros(query, values);
        } catch (const Exception& error) {
            return error.message().toStdString();
        }
        return {};
    }

    // Declared before the dataset, which holds its address, so it is destroyed after it.
    MemoryServer server;
    SClientDataSet query;
    int opens = 0;
};

TEST_F(UGnLibreTest, ParametersTakeTheirDeclaredType)
{
    // A known type converts the value: text "7" becomes a Smallint. Currency is stored as a Double
    // and the parameter turns into Float. Unknown takes its type from the value, and so does
    // Boolean here, where "5" stays a String.
    const struct {
        FieldType declared;
        Variant value;
        Variant::Type stored;
        FieldType typeAfter;
    } cases[] = {
        {FieldType::String, Variant(15), Variant::Type::String, FieldType::String},
        {FieldType::Smallint, Variant(QStringLiteral("7")), Variant::Type::Smallint, FieldType::Smallint},
        {FieldType::Integer, Variant(2.0), Variant::Type::Integer, FieldType::Integer},
        {FieldType::Float, Variant(3), Variant::Type::Double, FieldType::Float},
        {FieldType::Currency, Variant(3), Variant::Type::Double, FieldType::Float},
        {FieldType::Date, Variant(DateTime::encodeDate(2024, 5, 13)), Variant::Type::Date, FieldType::Date},
        {FieldType::DateTime, Variant(45000.5), Variant::Type::Date, FieldType::DateTime},
        {FieldType::Unknown, Variant(qint16(4)), Variant::Type::Smallint, FieldType::Smallint},
        {FieldType::Unknown, Variant(4), Variant::Type::Integer, FieldType::Integer},
        {FieldType::Unknown, Variant(::Currency::fromDouble(2.5)), Variant::Type::Double, FieldType::Float},
        {FieldType::Unknown, Variant(QStringLiteral("X")), Variant::Type::String, FieldType::String},
        {FieldType::Unknown, Variant(true), Variant::Type::Boolean, FieldType::Boolean},
        {FieldType::Boolean, Variant(QStringLiteral("5")), Variant::Type::String, FieldType::String},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.declared));
        // Closed and cleared for each row, so that a value equal to the last one is still
        // assigned.
        query.close();
        param(0).setDataType(c.declared);
        param(0).clear();
        AbrirConsultaParametros(query, {c.value, Variant(10)});
        EXPECT_EQ(param(0).value().type(), c.stored);
        EXPECT_EQ(param(0).dataType(), c.typeAfter);
    }
}

TEST_F(UGnLibreTest, DateParameterDropsTheTime)
{
    param(0).setDataType(FieldType::Date);
    // The fraction .75 is 18:00; a Date parameter keeps just the day, 45000.
    AbrirConsultaParametros(query, {Variant(DateTime(45000.75)), Variant(10)});
    EXPECT_DOUBLE_EQ(param(0).value().toDouble(), 45000.0);
}

TEST_F(UGnLibreTest, SameValuesDoNotReopenButReturnToTheFirstRecord)
{
    AbrirConsultaParametros(query, {Variant(1), Variant(10)});
    // Moves off the first record, so that recNo() 1 below shows the cursor was brought back.
    query.last();
    AbrirConsultaParametros(query, {Variant(1), Variant(10)});
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(server.getRecordsCalls, 1);
    EXPECT_EQ(query.recNo(), 1);

    AbrirConsultaParametros(query, {Variant(1), Variant(20)});
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(param(1).value().toInt(), 20);
}

TEST_F(UGnLibreTest, NullOrNoValuesAlwaysReopenAndKeepTheParameter)
{
    AbrirConsultaParametros(query, {Variant(1), Variant(10)});
    // A null never counts as the same value, so the dataset reopens, but it is not written and the
    // parameter keeps its 10.
    AbrirConsultaParametros(query, {Variant(1), Variant::null()});
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(param(1).value().toInt(), 10);
    AbrirConsultaParametros(query, {});
    EXPECT_EQ(opens, 3);
    EXPECT_TRUE(query.active());
}

TEST_F(UGnLibreTest, FailuresLeaveTheDatasetClosed)
{
    // Parameter 2 has had no value yet, so one value is not enough. The message counts from 1,
    // while param() counts from 0.
    EXPECT_EQ(failureOf({Variant(1)}), "No se ha asignado el parámetro 2 de la consulta QryEmpleado");
    EXPECT_FALSE(query.active());

    // Reopened first, so that the closed state afterwards comes from the failing call.
    AbrirConsultaParametros(query, {Variant(1), Variant(10)});
    EXPECT_THROW(AbrirConsultaParametros(query, {Variant(1), Variant(10), Variant(5)}), EListError);
    EXPECT_FALSE(query.active());

    AbrirConsultaParametros(query, {Variant(1), Variant(10)});
    param(1).setDataType(FieldType::Integer);
    EXPECT_THROW(AbrirConsultaParametros(query, {Variant(1), Variant(QStringLiteral("diez"))}), EConvertError);
    EXPECT_FALSE(query.active());
    param(0).setDataType(FieldType::Smallint);
    // 70000 is beyond the Smallint maximum of 32767.
    EXPECT_THROW(AbrirConsultaParametros(query, {Variant(70000), Variant(10)}), EVariantError);
    EXPECT_FALSE(query.active());
}

TEST_F(UGnLibreTest, OutputParametersNeedNoValue)
{
    // With :EMPL as output, the single value for :EMPR is enough.
    param(1).setParamType(ParamType::Output);
    AbrirConsultaParametros(query, {Variant(1)});
    EXPECT_TRUE(query.active());
}

TEST_F(UGnLibreTest, EmptyResultStaysOpenAndUnmoved)
{
    server.table(QStringLiteral("DtsPTemporal")).rows.clear();
    int scrolls = 0;
    query.setAfterScroll([&](DataSet&) { ++scrolls; });
    AbrirConsultaParametros(query, {Variant(9), Variant(9)});
    EXPECT_TRUE(query.active());
    // With no rows there is no first record to go to, so no scroll event is raised.
    EXPECT_EQ(scrolls, 0);
}

TEST_F(UGnLibreTest, ParametrosIgualesComparesValuesNotText)
{
    param(0).setAsInteger(1);
    param(1).setAsString(QStringLiteral("10"));
    // Text "10" equals the number 10. A list shorter than the parameters is compared as far as it
    // goes, so "1" alone matches. An empty list, a null, a surplus value or text that is no number
    // counts as different, and for the empty list and the null that is what forces a reopening.
    const struct {
        std::vector<Variant> values;
        bool same;
    } cases[] = {
        {{Variant(1), Variant(10)}, true},
        {{Variant(QStringLiteral("1"))}, true},
        {{Variant(1), Variant(11)}, false},
        {{Variant::null(), Variant(10)}, false},
        {{Variant(), Variant(10)}, false},
        {{}, false},
        {{Variant(1), Variant(10), Variant(3)}, false},
        {{Variant(QStringLiteral("uno"))}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ParametrosIguales(query, cases[i].values), cases[i].same);
    }
}

} // namespace
