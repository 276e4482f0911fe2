/*
 * Checks a combo box bound to a text field, both as a fixed list and with an editable line. The
 * field's text selects the matching item, and a choice or typed text travels back on post or when
 * the focus leaves. An edit the source refuses puts the field's own item back.
 */
#include "platform/ui/DBComboBox.h"

#include "platform/ui/Component.h"
#include "tests/platform/ui/DataWidgetFixture.h"

#include <QLineEdit>

namespace {

class DBComboBoxTest : public DataWidgetFixture {
protected:
    DBComboBox* placeStates(bool editable)
    {
        DBComboBox* combo = place<DBComboBox>("EST_DESI");
        combo->setEditable(editable);
        combo->setItems({QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("P")});
        return combo;
    }
};

TEST_F(DBComboBoxTest, ShowsTheFieldsItemAndWritesTheChosenText)
{
    DBComboBox* combo = placeStates(false);
    EXPECT_EQ(Component::className(combo), QStringLiteral("TDBComboBox"));
    // The record holds "A", which is index 1 of S, A, P; one Down then reaches "P".
    EXPECT_EQ(combo->currentIndex(), 1);
    focus(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("P"));
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    employees.post();
    EXPECT_EQ(field("EST_DESI").asString(), QStringLiteral("P"));

    employees.edit();
    field("EST_DESI").setAsString(QStringLiteral("X"));
    // A text outside the list selects nothing. Replacing the items looks the same field text up
    // again, so "X" becomes index 0.
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setItems({QStringLiteral("X"), QStringLiteral("Y")});
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(DBComboBoxTest, ARefusedEditShowsTheFieldAgain)
{
    source.setAutoEdit(false);
    DBComboBox* combo = placeStates(false);
    focus(combo);
    // Down would select "P", but without AutoEdit the dataset stays in Browse and "A" returns.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("A"));
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

TEST_F(DBComboBoxTest, AnEditableBoxStoresTheTypedText)
{
    DBComboBox* combo = placeStates(true);
    // The line is read-only until the record is being edited. The first key must start the edit
    // and unlock the line before it is inserted, or the "Z" would be lost.
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    focus(combo);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, QStringLiteral("Z"));
    EXPECT_FALSE(combo->lineEdit()->isReadOnly());
    focus(other);
    EXPECT_EQ(field("EST_DESI").asString(), QStringLiteral("Z"));
}

} // namespace
