/*
 * Checks a check box bound to a field in both directions: the field's value sets the check state,
 * and a click or the space bar edits the record. The fixture supplies the dataset, the source and
 * a second control to move the focus to. A changed state reaches the field on post or when the
 * focus leaves the box. A read-only field or a source without AutoEdit refuses the change.
 */
#include "platform/ui/DBCheckBox.h"

#include "platform/ui/Component.h"
#include "tests/platform/ui/DataWidgetFixture.h"

namespace {

class DBCheckBoxTest : public DataWidgetFixture {};

TEST_F(DBCheckBoxTest, StateFollowsTheCheckedAndUncheckedTexts)
{
    DBCheckBox* box = place<DBCheckBox>("IND_ACTI");
    EXPECT_EQ(Component::className(box), QStringLiteral("TDBCheckBox"));
    EXPECT_EQ(box->valueChecked(), QStringLiteral("True"));
    EXPECT_EQ(box->valueUnchecked(), QStringLiteral("False"));
    // Each row sets both texts and then the field. "s" matches "S" because case is ignored, "X;S"
    // matches "S" through its second alternative, and a text found in neither list gives the
    // partial state.
    struct Case {
        const char* checked;
        const char* unchecked;
        const char* text;
        Qt::CheckState state;
    } const cases[] = {
        {"S", "N", "S", Qt::Checked},
        {"S", "N", "N", Qt::Unchecked},
        {"S", "N", "s", Qt::Checked},
        {"S", "N", "X", Qt::PartiallyChecked},
        {"X;S", "N", "S", Qt::Checked},
        {"True", "False", "S", Qt::PartiallyChecked},
    };
    // One edit spans all the cases; nothing is posted between them.
    employees.edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box->setValueChecked(QLatin1String(c.checked));
        box->setValueUnchecked(QLatin1String(c.unchecked));
        field("IND_ACTI").setAsString(QLatin1String(c.text));
        EXPECT_EQ(box->checkState(), c.state);
    }
    // A null field shows the same third state as an unknown text.
    field("IND_ACTI").clear();
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
}

TEST_F(DBCheckBoxTest, AClickWritesTheFirstTextOnPost)
{
    DBCheckBox* box = place<DBCheckBox>("IND_ACTI");
    box->setValueChecked(QStringLiteral("S;Y"));
    box->setValueUnchecked(QStringLiteral("N"));
    // The second record holds the unchecked text, so the click has something to turn on.
    employees.next();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    click(box);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    employees.post();
    // Of the alternatives "S;Y", only the first is written.
    EXPECT_EQ(field("IND_ACTI").asString(), QStringLiteral("S"));

    // The post has returned the dataset to Browse, so a click that got through would show up as
    // Edit.
    field("IND_ACTI").setReadOnly(true);
    click(box);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

TEST_F(DBCheckBoxTest, ABooleanFieldIsCheckedWhenTrueAndWritesItsTruth)
{
    DBCheckBox* box = place<DBCheckBox>("IND_VIGE");
    EXPECT_EQ(box->checkState(), Qt::Checked);
    focus(box);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    // No post here: leaving the box is enough to write its state to the field.
    focus(other);
    EXPECT_FALSE(field("IND_VIGE").asBoolean());
}

TEST_F(DBCheckBoxTest, WithoutAutoEditAClickChangesNothing)
{
    source.setAutoEdit(false);
    DBCheckBox* box = place<DBCheckBox>("IND_VIGE");
    click(box);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

} // namespace
