/*
 * Checks a group of radio buttons bound to a field, where each item stands for a stored value. The
 * field's value picks the checked button, and a click or key press sends the item's value back
 * through the dataset's edit state. Changes are collected in a list, so the tests can tell a real
 * change from a refused one.
 */
#include "platform/ui/DBRadioGroup.h"

#include "platform/ui/Component.h"
#include "tests/platform/ui/DataWidgetFixture.h"

#include <QRadioButton>

namespace {

class DBRadioGroupTest : public DataWidgetFixture {
protected:
    DBRadioGroup* placeStates()
    {
        DBRadioGroup* group = place<DBRadioGroup>("EST_DESI");
        group->setItems({QStringLiteral("Solicitado"), QStringLiteral("Aprobado"), QStringLiteral("Posesión")});
        group->setValues({QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("P")});
        // Set last, after binding, items and values, so the list starts empty and holds just what
        // the test itself causes.
        group->setOnChange([this](QObject*) { changes << group_()->value(); });
        return group;
    }
    DBRadioGroup* group_() { return window.findChild<DBRadioGroup*>(); }

    QStringList changes;
};

TEST_F(DBRadioGroupTest, TheFieldsValueChoosesTheItem)
{
    DBRadioGroup* group = placeStates();
    EXPECT_EQ(Component::className(group), QStringLiteral("TDBRadioGroup"));
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_TRUE(group->button(1)->isChecked());
    employees.next();
    EXPECT_EQ(group->itemIndex(), 2);
    employees.edit();
    // X matches no value: the index becomes -1 and no button stays checked, but value() still
    // reports the X, as the list of changes shows.
    field("EST_DESI").setAsString(QStringLiteral("X"));
    EXPECT_EQ(group->itemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group->button(i)->isChecked());
    EXPECT_EQ(changes, (QStringList{QStringLiteral("P"), QStringLiteral("X")}));
}

TEST_F(DBRadioGroupTest, AChosenItemWritesItsValue)
{
    DBRadioGroup* group = placeStates();
    click(group->button(2));
    EXPECT_EQ(group->itemIndex(), 2);
    EXPECT_EQ(group->value(), QStringLiteral("P"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("P")});
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    employees.post();
    EXPECT_EQ(field("EST_DESI").asString(), QStringLiteral("P"));
}

TEST_F(DBRadioGroupTest, WithoutValuesTheItemTextIsStored)
{
    DBRadioGroup* group = place<DBRadioGroup>("NOM_EMPL");
    group->setItems({QStringLiteral("Ana"), QStringLiteral("Luis"), QStringLiteral("Marta")});
    // The three items cover three cases. Ana has the value "A", so the stored name "Ana" does not
    // match it; Luis has an empty value and Marta has none, and for both the caption is what is
    // stored.
    group->setValues({QStringLiteral("A"), QString()});
    EXPECT_EQ(group->itemIndex(), -1);
    employees.next();
    EXPECT_EQ(group->itemIndex(), 1);
    focus(group->button(1));
    QTest::keyClick(group->button(2), Qt::Key_Space);
    EXPECT_EQ(group->itemIndex(), 2);
    focus(other);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Marta"));
}

TEST_F(DBRadioGroupTest, ARefusedEditKeepsTheOldChoice)
{
    source.setAutoEdit(false);
    DBRadioGroup* group = placeStates();
    // The click lands on a button that was not checked, so the refusal has to put the check mark
    // back on button 1 as well as leave the field alone.
    click(group->button(0));
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_TRUE(group->button(1)->isChecked());
    EXPECT_FALSE(group->button(0)->isChecked());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

} // namespace
