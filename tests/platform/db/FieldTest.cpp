/*
 * Checks how a field converts, validates, stores and shows its value. All tests share one
 * in-memory dataset with seven field types, left in insert mode on a new record, so values can be
 * assigned straight away and are never posted. An assignment is converted to the field's type,
 * shown to OnValidate, stored and then announced through OnChange. Reading goes through plain
 * accessors or through display and edit texts, which follow formats and handlers.
 */
#include "platform/core/FormatSettings.h"
#include "platform/db/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

class FieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by the whole program, so they are reset to keep one test's
        // formats out of the next.
        FormatSettings::instance().reset();
        data.fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Smallint, 0, true);
        data.fieldDefs().add(QStringLiteral("NOMBRE"), FieldType::String, 5);
        data.fieldDefs().add(QStringLiteral("SUELDO"), FieldType::Float);
        data.fieldDefs().add(QStringLiteral("FECHA"), FieldType::Date);
        data.fieldDefs().add(QStringLiteral("ACTIVO"), FieldType::Boolean);
        data.fieldDefs().add(QStringLiteral("NOTAS"), FieldType::Memo);
        data.fieldDefs().add(QStringLiteral("FOTO"), FieldType::Graphic);
        data.createDataSet();
        // Fields accept values only in edit or insert mode. CODIGO is required, but that matters
        // only at a post.
        data.append();
    }

    Field& field(const char* name) { return data.fieldByName(QLatin1String(name)); }

    ClientDataSet data;
};

// The handler reads the proposed value through the field itself, so it sees -1 before it is
// accepted. Raising puts back the previous 10, leaves NOMBRE alone and keeps the dataset in insert
// mode; a silent abort reverts in the same way.
TEST_F(FieldTest, OnValidateSeesTheProposedValueAndARaiseRevertsThatFieldOnly)
{
    field("NOMBRE").setAsString(QStringLiteral("Ana"));
    QStringList seen;
    field("SUELDO").setOnValidate([&](Field& f) {
        seen << f.asString();
        if (f.asFloat() < 0)
            throw EDatabaseError(QStringLiteral("Sueldo negativo"));
    });
    field("SUELDO").setAsFloat(10);
    EXPECT_THROW(field("SUELDO").setAsFloat(-1), EDatabaseError);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("10"), QStringLiteral("-1")}));
    EXPECT_EQ(field("SUELDO").asFloat(), 10);
    EXPECT_EQ(field("NOMBRE").asString(), QStringLiteral("Ana"));

    field("SUELDO").setOnValidate([](Field&) { abortSilently(); });
    EXPECT_THROW(field("SUELDO").setAsFloat(20), EAbort);
    EXPECT_EQ(field("SUELDO").asFloat(), 10);
    EXPECT_EQ(data.state(), DataSetState::Insert);
}

TEST_F(FieldTest, OnChangeRunsAfterTheValueIsStored)
{
    double seen = 0;
    field("SUELDO").setOnChange([&](Field& f) { seen = f.asFloat(); });
    field("SUELDO").setAsFloat(7.5);
    EXPECT_EQ(seen, 7.5);
    EXPECT_TRUE(data.modified());
}

// A Smallint ends at 32767, so 40000 is refused, and "doce" is not a number; after both failures
// the earlier 12 is still there. Text longer than the field is cut without an error: with size 5,
// "Bartolomé" becomes "Barto". Assigning an empty text clears a string or a number to null.
TEST_F(FieldTest, AssignmentsConvertToTheFieldsType)
{
    field("CODIGO").setAsString(QStringLiteral("12"));
    EXPECT_EQ(field("CODIGO").value().type(), Variant::Type::Smallint);
    EXPECT_THROW(field("CODIGO").setAsInteger(40000), EDatabaseError);
    EXPECT_THROW(field("CODIGO").setAsString(QStringLiteral("doce")), EConvertError);
    EXPECT_EQ(field("CODIGO").asInteger(), 12);

    field("NOMBRE").setAsString(QStringLiteral("Bartolomé"));
    EXPECT_EQ(field("NOMBRE").asString(), QStringLiteral("Barto"));
    field("NOMBRE").setAsString(QString());
    EXPECT_TRUE(field("NOMBRE").isNull());

    field("FECHA").setAsString(QStringLiteral("31/12/2023"));
    EXPECT_EQ(field("FECHA").asDateTime(), DateTime::encodeDate(2023, 12, 31));
    field("ACTIVO").setAsString(QStringLiteral("t"));
    EXPECT_TRUE(field("ACTIVO").asBoolean());
    EXPECT_THROW(field("ACTIVO").setAsString(QStringLiteral("quizá")), EDatabaseError);
    field("SUELDO").setAsString(QString());
    EXPECT_TRUE(field("SUELDO").isNull());
}

// Accessors turn null into zero, false or empty, so only isNull() or value() can tell a null
// salary from one of 0.
TEST_F(FieldTest, NullReadsAsNeutralValues)
{
    EXPECT_TRUE(field("SUELDO").isNull());
    EXPECT_EQ(field("SUELDO").asString(), QString());
    EXPECT_EQ(field("SUELDO").asFloat(), 0.0);
    EXPECT_EQ(field("CODIGO").asInteger(), 0);
    EXPECT_FALSE(field("ACTIVO").asBoolean());
    EXPECT_EQ(field("FECHA").asDateTime(), DateTime());
    EXPECT_TRUE(field("SUELDO").value().isNull());
}

// displayText uses the display format and text the edit format. Both round 1234567.5 to 1234568
// here, with group separators only in the first, while asString ignores the formats and keeps the
// fraction.
TEST_F(FieldTest, TextsFollowFormatsAndHandlers)
{
    field("SUELDO").setAsFloat(1234567.5);
    field("SUELDO").setDisplayFormat(QStringLiteral("#,#"));
    field("SUELDO").setEditFormat(QStringLiteral("0"));
    EXPECT_EQ(field("SUELDO").displayText(), QStringLiteral("1,234,568"));
    EXPECT_EQ(field("SUELDO").text(), QStringLiteral("1234568"));
    EXPECT_EQ(field("SUELDO").asString(), QStringLiteral("1234567.5"));

    field("FECHA").setAsDateTime(DateTime::encodeDate(2024, 3, 5));
    EXPECT_EQ(field("FECHA").displayText(), QStringLiteral("05/03/2024"));
    field("FECHA").setDisplayFormat(QStringLiteral("yyyy"));
    EXPECT_EQ(field("FECHA").displayText(), QStringLiteral("2024"));

    // A memo shows a marker instead of its content: lower case while null, upper case once it
    // holds text. text() returns the content.
    EXPECT_EQ(field("NOTAS").displayText(), QStringLiteral("(memo)"));
    field("NOTAS").setAsString(QStringLiteral("texto"));
    EXPECT_EQ(field("NOTAS").displayText(), QStringLiteral("(MEMO)"));
    EXPECT_EQ(field("NOTAS").text(), QStringLiteral("texto"));

    // display tells the handler which text is wanted: true for displayText, false for text.
    field("ACTIVO").setOnGetText([](Field& f, QString& text, bool display) {
        text = display ? (f.asBoolean() ? QStringLiteral("Sí") : QStringLiteral("No")) : QStringLiteral("S");
    });
    field("ACTIVO").setOnSetText([](Field& f, const QString& text) { f.setAsBoolean(text == QLatin1String("S")); });
    field("ACTIVO").setText(QStringLiteral("S"));
    EXPECT_EQ(field("ACTIVO").displayText(), QStringLiteral("Sí"));
    EXPECT_EQ(field("ACTIVO").text(), QStringLiteral("S"));
}

// inheritsFrom accepts indirect ancestors too: CODIGO is a TSmallintField, and both TIntegerField
// and TField match.
TEST_F(FieldTest, ClassNamesFollowTheOriginalHierarchy)
{
    EXPECT_EQ(field("CODIGO").className(), QStringLiteral("TSmallintField"));
    EXPECT_EQ(field("NOMBRE").className(), QStringLiteral("TStringField"));
    EXPECT_EQ(field("NOTAS").className(), QStringLiteral("TMemoField"));
    EXPECT_EQ(field("FOTO").className(), QStringLiteral("TGraphicField"));
    EXPECT_TRUE(field("NOTAS").inheritsFrom(QStringLiteral("TBlobField")));
    EXPECT_TRUE(field("FOTO").inheritsFrom(QStringLiteral("TBlobField")));
    EXPECT_TRUE(field("CODIGO").inheritsFrom(QStringLiteral("TIntegerField")));
    EXPECT_TRUE(field("CODIGO").inheritsFrom(QStringLiteral("TField")));
    EXPECT_FALSE(field("NOMBRE").inheritsFrom(QStringLiteral("TBlobField")));
    EXPECT_TRUE(field("FOTO").isBlob());
    EXPECT_FALSE(field("FECHA").isBlob());
}

// The display name falls back to the field name until a label is set, and the width of 5 comes
// from the declared size. A read-only field refuses values even in insert mode, and its message
// uses the label.
TEST_F(FieldTest, PropertiesDefaultAsTheOriginal)
{
    EXPECT_EQ(field("NOMBRE").displayName(), QStringLiteral("NOMBRE"));
    field("NOMBRE").setDisplayLabel(QStringLiteral("Nombre"));
    EXPECT_EQ(field("NOMBRE").displayName(), QStringLiteral("Nombre"));
    EXPECT_EQ(field("NOMBRE").displayWidth(), 5);
    EXPECT_TRUE(field("CODIGO").required());
    EXPECT_TRUE(field("CODIGO").visible());
    EXPECT_EQ(field("CODIGO").fieldKind(), FieldKind::Data);
    EXPECT_EQ(field("CODIGO").providerFlags(), unsigned(InUpdate | InWhere));
    field("NOMBRE").setReadOnly(true);
    try {
        field("NOMBRE").setAsString(QStringLiteral("x"));
        FAIL() << "read-only field written";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El campo 'Nombre' no se puede modificar"));
    }
}

} // namespace
