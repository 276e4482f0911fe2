/*
 * Checks a line edit bound to a field: what it shows, when it accepts typing and when its text
 * reaches the record. Typing takes the dataset from Browse to Edit, while the text stays in the
 * control until a post or a loss of focus hands it to the field. Escape discards it, and a text
 * the field refuses keeps the focus where it is. Most tests move the focus between the edit and
 * the fixture's other control to trigger these steps.
 */
#include "platform/ui/DBEdit.h"

#include "platform/ui/Component.h"
#include "tests/platform/ui/DataWidgetFixture.h"

namespace {

class DBEditTest : public DataWidgetFixture {};

TEST_F(DBEditTest, ShowsTheDisplayTextAndWhileFocusedTheEditText)
{
    // Two different formats tell the two texts apart: 1234.5 shows as "1,234.50" at rest and as
    // "1234.5" while focused.
    field("SUE_BASI").setDisplayFormat(QStringLiteral("#,##0.00"));
    field("SUE_BASI").setEditFormat(QStringLiteral("0.0"));
    DBEdit* edit = place<DBEdit>("SUE_BASI");
    EXPECT_EQ(Component::className(edit), QStringLiteral("TDBEdit"));
    EXPECT_EQ(edit->text(), QStringLiteral("1,234.50"));
    focus(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("1234.5"));
    focus(other);
    EXPECT_EQ(edit->text(), QStringLiteral("1,234.50"));
    employees.next();
    EXPECT_EQ(edit->text(), QStringLiteral("800.00"));
}

TEST_F(DBEditTest, TypingEntersEditAndThePostWritesTheText)
{
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    // In Browse the widget is read-only even though AutoEdit is on; the first key typed lifts
    // that.
    EXPECT_TRUE(edit->isReadOnly());
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Marta"));
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    EXPECT_FALSE(edit->isReadOnly());
    // The field keeps its old value during typing; the post collects the control's text first and
    // then stores it.
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana"));
    employees.post();
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Marta"));
    EXPECT_EQ(edit->maxLength(), 10);
}

TEST_F(DBEditTest, LeavingTheControlWritesTheTextIntoTheRecord)
{
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    focus(edit);
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("s"));
    focus(other);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Anas"));
    // Losing the focus writes the field but does not post, so the record is still being edited.
    EXPECT_EQ(employees.state(), DataSetState::Edit);
}

TEST_F(DBEditTest, WithoutAutoEditTypingChangesNothing)
{
    source.setAutoEdit(false);
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    focus(edit);
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    // Deleting takes another path than inserting, so both have to be refused.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("Ana"));
    EXPECT_EQ(employees.state(), DataSetState::Browse);

    // AutoEdit only governs edits started by the control. Once the program has called edit(),
    // typing works.
    employees.edit();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("Anax"));
}

// Each rule alone keeps the control read-only and the record unedited.
TEST_F(DBEditTest, ReadOnlyRules)
{
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    // Each entry switches one rule on or off by a flag, so every rule can be tried alone on the
    // same control and record.
    const std::pair<const char*, std::function<void(bool)>> rules[] = {
        {"control", [&](bool on) { edit->setReadOnly(on); }},
        {"field", [&](bool on) { field("NOM_EMPL").setReadOnly(on); }},
        {"dataset", [&](bool on) { employees.setReadOnly(on); }},
        {"missing field", [&](bool on) { edit->setDataField(QLatin1String(on ? "NO_EXISTE" : "NOM_EMPL")); }},
    };
    for (const auto& [name, rule] : rules) {
        SCOPED_TRACE(name);
        rule(true);
        focus(edit);
        QTest::keyClicks(edit, QStringLiteral("x"));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(employees.state(), DataSetState::Browse);
        // The focus leaves while the rule still holds, so the refused text has no chance to be
        // written.
        focus(other);
        rule(false);
        // Lifting the rule must bring the value back; for the missing field that means binding to
        // NOM_EMPL anew.
        EXPECT_EQ(edit->text(), QStringLiteral("Ana"));
    }
}

TEST_F(DBEditTest, TheControlsOwnReadOnlyTakesEffectAtOnce)
{
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    employees.edit();
    EXPECT_FALSE(edit->isReadOnly());
    edit->setReadOnly(true);
    // readOnly() is the control's own setting, and isReadOnly() the state in effect, which also
    // depends on the dataset. Clearing the setting unlocks the widget here only because the record
    // is in Edit.
    EXPECT_TRUE(edit->readOnly());
    EXPECT_TRUE(edit->isReadOnly());
    edit->setReadOnly(false);
    EXPECT_FALSE(edit->isReadOnly());
}

TEST_F(DBEditTest, EscapeGivesTheFieldBack)
{
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    focus(edit);
    QTest::keyClicks(edit, QStringLiteral("xx"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Ana"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("Ana"));
    // After Escape nothing typed is left to write, so leaving the control keeps the field as it
    // was.
    focus(other);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana"));
}

TEST_F(DBEditTest, ARefusedTextKeepsTheFocusAndTheText)
{
    // The exception is how the field refuses a text; it is thrown while the control writes its
    // text on losing the focus.
    field("NOM_EMPL").setOnSetText([](Field&, const QString& text) {
        if (text.contains(u'9'))
            throw EDatabaseError(QStringLiteral("Nombre no válido"));
    });
    DBEdit* edit = place<DBEdit>("NOM_EMPL");
    focus(edit);
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("9"));
    // The answer has to be registered before the focus moves, since that move raises the message.
    // The message shown has a full stop added to the exception's text.
    responder.expect(QStringLiteral("Nombre no válido."), mrOk);
    focus(other);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("Ana9"));
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana"));

    // With the 9 deleted the text is accepted, and the same focus change now goes through.
    QTest::keyClick(edit, Qt::Key_Backspace);
    focus(other);
    EXPECT_TRUE(other->hasFocus());
    employees.post();
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana"));
}

// The name calculated from a code follows the code as it is typed in another control.
TEST_F(DBEditTest, ACalculatedFieldFollowsTheFieldsItIsComputedFrom)
{
    // A local dataset takes the place of the fixture's, because this test needs a calculated
    // field.
    ClientDataSet names;
    names.addField(QStringLiteral("COD_EMPL"), FieldType::Integer);
    names.addField(QStringLiteral("NOM_CALC"), FieldType::String, 20, FieldKind::Calculated);
    names.setOnCalcFields([](DataSet& dataSet) {
        const Field& code = dataSet.fieldByName(QStringLiteral("COD_EMPL"));
        dataSet.fieldByName(QStringLiteral("NOM_CALC")).setAsString(code.isNull() ? QString() : QStringLiteral("Empleado ") + code.asString());
    });
    names.createDataSet();
    source.setDataSet(&names);
    DBEdit* name = place<DBEdit>("NOM_CALC");
    names.append();
    EXPECT_TRUE(name->text().isEmpty());
    // Setting the code recalculates the name within the pending insert, with no post: 7 gives
    // "Empleado 7".
    names.fieldByName(QStringLiteral("COD_EMPL")).setAsInteger(7);
    EXPECT_EQ(name->text(), QStringLiteral("Empleado 7"));
    names.cancel();
    // The source outlives the local dataset, so it is pointed back before that one is destroyed.
    source.setDataSet(&employees);
}

} // namespace
