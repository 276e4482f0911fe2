/*
 * Checks when a ClientDataSet works out its calculated and lookup fields, and how long its field
 * objects live. Rows come from an in-memory server through named providers; the OnCalcFields
 * handler then builds Caption, and the lookup finds the company by its code. The fixture opens the
 * company list but leaves employees closed, so a test can add fields or swap the handler before
 * opening it.
 */
#include "EventRecorder.h"
#include "MemoryServer.h"

#include "platform/db/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// Employees with a calculated caption and a lookup of the company name from a second dataset,
// the way the designations screen names its codes.
class CalculatedFieldsTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.addProvider(QStringLiteral("Empleados"), MemoryServer::employees());
        MemoryServer::Table companies;
        companies.name = QStringLiteral("EMPRESAS");
        companies.fields = {{QStringLiteral("COD_EMPR"), FieldType::Smallint, 0, true, InUpdate | InWhere | InKey},
                            {QStringLiteral("INI_EMPR"), FieldType::String, 10}};
        companies.rows = {{Variant(qint16(1)), Variant(QStringLiteral("UNO"))}, {Variant(qint16(2)), Variant(QStringLiteral("DOS"))}};
        server.addProvider(QStringLiteral("Empresas"), companies);
        companyList.setProviderName(QStringLiteral("Empresas"));
        companyList.setRemoteServer(&server);
        // Opened here so the lookup has rows to search once employees is opened.
        companyList.open();

        employees.setProviderName(QStringLiteral("Empleados"));
        employees.setRemoteServer(&server);
        // name is compared as std::string, because == between two char pointers would compare
        // addresses.
        for (const char* name : {"COD_EMPR", "COD_EMPL", "NOM_EMPL"})
            employees.addField(QLatin1String(name), name == std::string("NOM_EMPL") ? FieldType::String : FieldType::Integer,
                               name == std::string("NOM_EMPL") ? 20 : 0);
        employees.addField(QStringLiteral("SUE_BASI"), FieldType::Float);
        employees.addField(QStringLiteral("Caption"), FieldType::String, 40, FieldKind::Calculated);
        // An employee with COD_EMPR 1 gets UNO, the INI_EMPR of the company row with that code;
        // code 2 gets DOS.
        Field& company = employees.addField(QStringLiteral("NmbEmpresa"), FieldType::String, 10, FieldKind::Lookup);
        company.setLookupDataSet(&companyList);
        company.setLookupKeyFields(QStringLiteral("COD_EMPR"));
        company.setLookupResultField(QStringLiteral("INI_EMPR"));
        company.setKeyFields(QStringLiteral("COD_EMPR"));
        employees.setOnCalcFields([this](DataSet& d) {
            ++passes;
            d.fieldByName(QStringLiteral("Caption"))
                .setAsString(d.fieldByName(QStringLiteral("NOM_EMPL")).asString() + QLatin1Char('/') +
                             d.fieldByName(QStringLiteral("SUE_BASI")).asString());
        });
    }

    QString caption() { return employees.fieldByName(QStringLiteral("Caption")).asString(); }

    // Declared ahead of the datasets, which are given its address, so it is destroyed after them.
    // companyList precedes employees for the same reason.
    MemoryServer server;
    ClientDataSet companyList;
    ClientDataSet employees;
    // Runs of the fixture's handler, which let a test tell a kept result from a fresh calculation.
    int passes = 0;
};

TEST_F(CalculatedFieldsTest, ComputedWhenARecordIsFetchedAndAfterEachAssignment)
{
    employees.open();
    EXPECT_EQ(caption(), QStringLiteral("Ana Peña/1000"));
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NmbEmpresa")).asString(), QStringLiteral("UNO"));
    employees.next();
    EXPECT_EQ(caption(), QStringLiteral("ANDRÉS/2500.5"));
    employees.edit();
    // The caption follows the assignment at once, without a post, and the dataset stays in Edit.
    employees.fieldByName(QStringLiteral("SUE_BASI")).setAsFloat(3000);
    EXPECT_EQ(caption(), QStringLiteral("ANDRÉS/3000"));
    employees.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(2);
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NmbEmpresa")).asString(), QStringLiteral("DOS"));
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    // Drops the edited values, and the caption must go back with them.
    employees.cancel();
    EXPECT_EQ(caption(), QStringLiteral("ANDRÉS/2500.5"));
}

TEST_F(CalculatedFieldsTest, CalculatedFieldsAreWritableOnlyWhileCalculating)
{
    employees.open();
    EXPECT_THROW(employees.fieldByName(QStringLiteral("Caption")).setAsString(QStringLiteral("x")), EDatabaseError);
    // Swapped after opening, so the first record was still calculated by the old handler. This one
    // writes a data field, which is refused while calculating, and the error comes out of next()
    // as it calculates the second record.
    employees.setOnCalcFields([](DataSet& d) { d.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("x")); });
    EXPECT_THROW(employees.next(), EDatabaseError);
}

TEST_F(CalculatedFieldsTest, OnCalcFieldsMayOpenAnotherDataSet)
{
    // A dataset of its own, so closing and reopening it in the handler leaves the lookup's
    // companyList alone.
    ClientDataSet names;
    names.setProviderName(QStringLiteral("Empresas"));
    names.setRemoteServer(&server);
    employees.setOnCalcFields([&](DataSet& d) {
        names.close();
        names.open();
        d.fieldByName(QStringLiteral("Caption")).setAsString(QString::number(names.recordCount()));
    });
    employees.open();
    EXPECT_EQ(caption(), QStringLiteral("2"));
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

TEST_F(CalculatedFieldsTest, DisplayRecordsAreReadWithoutMovingTheCursor)
{
    employees.open();
    // Attached after the open, so the empty result below speaks for the display calls alone.
    EventRecorder recorder(employees);
    const int before = passes;
    // Display indexes count from 0, so 2 is the third employee, whereas recNo counts from 1.
    employees.setDisplayRecord(2);
    EXPECT_EQ(caption(), QStringLiteral("Beatriz/"));
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NmbEmpresa")).asString(), QStringLiteral("DOS"));
    EXPECT_EQ(employees.recNo(), 1);
    employees.setDisplayRecord(1);
    employees.setDisplayRecord(2);
    // Three moves but two calculations: records 2 and 1 once each, and the return to 2 uses the
    // kept result.
    EXPECT_EQ(passes, before + 2);
    // -1 leaves display mode and shows the current record again.
    employees.setDisplayRecord(-1);
    EXPECT_EQ(caption(), QStringLiteral("Ana Peña/1000"));
    EXPECT_EQ(recorder.take(), QString());

    // The unposted row counts as a display record and stands before the current one, which moves
    // Ana Peña from index 0 to 1.
    employees.insert();
    EXPECT_EQ(employees.displayRecordCount(), 4);
    employees.setDisplayRecord(1);
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QStringLiteral("Ana Peña"));
}

TEST_F(CalculatedFieldsTest, PersistentFieldsSurviveCloseAndDefaultFieldsDoNot)
{
    employees.open();
    Field* caption = employees.findField(QStringLiteral("Caption"));
    employees.close();
    // The same object, not an equal one, so a Field pointer stays usable across a close.
    EXPECT_EQ(employees.findField(QStringLiteral("Caption")), caption);
    EXPECT_EQ(employees.fieldCount(), 6);
    EXPECT_EQ(employees.findField(QStringLiteral("FEC_INGR")), nullptr);

    // No fields were added to this dataset, so opening makes one per column and closing discards
    // them.
    companyList.close();
    EXPECT_EQ(companyList.fieldCount(), 0);
    companyList.open();
    EXPECT_EQ(companyList.fieldCount(), 2);
    EXPECT_TRUE(companyList.fieldByName(QStringLiteral("COD_EMPR")).providerFlags() & InKey);

    // Names are found case-blind, the persistent ones and those each opening makes afresh alike.
    EXPECT_EQ(companyList.findField(QStringLiteral("cod_Empr")), &companyList.fieldByName(QStringLiteral("COD_EMPR")));
    EXPECT_EQ(employees.findField(QStringLiteral("CAPTION")), caption);
    employees.addField(QStringLiteral("AÑO_INGR"), FieldType::Integer, 0, FieldKind::Calculated);
    EXPECT_EQ(employees.findField(QStringLiteral("año_ingr")), employees.findField(QStringLiteral("AÑO_INGR")));
    // Two null pointers would satisfy the comparison above, so the field must also be shown to
    // exist.
    EXPECT_NE(employees.findField(QStringLiteral("año_ingr")), nullptr);
}

TEST_F(CalculatedFieldsTest, APersistentFieldMissingFromThePacketFailsTheOpen)
{
    employees.addField(QStringLiteral("NO_EXISTE"), FieldType::Integer);
    try {
        employees.open();
        FAIL() << "opened without the column";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Campo 'NO_EXISTE' no encontrado"));
    }
    // A failed open must not leave the dataset half open.
    EXPECT_FALSE(employees.active());
}

} // namespace
