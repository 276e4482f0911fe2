/*
 * Checks a combo box that looks up a field's key in a second dataset, shows the matching row and
 * writes the chosen key back. Two data sources take part: place() binds the employees' one to
 * EST_DESI, and placeLookup() adds the one of the states that fill the list. The tests move or
 * edit either dataset, or press keys, and then compare the box with the field.
 */
#include "platform/ui/DBLookupComboBox.h"

#include "platform/ui/Component.h"
#include "tests/platform/ui/DataWidgetFixture.h"

#include <QAbstractItemView>

namespace {

// The employees' state letters looked up in a list of states with their names.
class DBLookupComboBoxTest : public DataWidgetFixture {
protected:
    DBLookupComboBoxTest()
    {
        states.fieldDefs().add(QStringLiteral("COD_ESTA"), FieldType::FixedChar, 2);
        states.fieldDefs().add(QStringLiteral("NOM_ESTA"), FieldType::String, 20);
        states.createDataSet();
        for (const auto& [code, name] : {std::pair{"S", "Solicitada"}, {"A", "Aprobada"}, {"P", "En posesión"}})
            addState(QLatin1String(code), QString::fromUtf8(name));
        // Appending left the cursor on the last state. The first test counts on record 1 to show
        // that a lookup leaves this cursor alone.
        states.first();
        statesSource.setDataSet(&states);
    }

    void addState(const QString& code, const QString& name)
    {
        states.append();
        states.fieldByName(QStringLiteral("COD_ESTA")).setAsString(code);
        states.fieldByName(QStringLiteral("NOM_ESTA")).setAsString(name);
        states.post();
    }

    DBLookupComboBox* placeLookup()
    {
        auto* box = place<DBLookupComboBox>("EST_DESI");
        box->setKeyField(QStringLiteral("COD_ESTA"));
        // The first name gives the text shown; the second becomes model column 1, where the codes
        // are read.
        box->setListField(QStringLiteral("NOM_ESTA;COD_ESTA"));
        box->setListSource(&statesSource);
        return box;
    }

    ClientDataSet states;
    DataSource statesSource;
};

TEST_F(DBLookupComboBoxTest, ShowsTheKeysRowAndWritesTheChosenKey)
{
    DBLookupComboBox* box = placeLookup();
    EXPECT_EQ(Component::className(box), QStringLiteral("TDBLookupComboBox"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Aprobada"));
    EXPECT_EQ(box->keyValue(), QStringLiteral("A"));
    EXPECT_EQ(box->model()->columnCount(), 2);
    EXPECT_EQ(box->model()->index(2, 1).data().toString(), QStringLiteral("P"));
    EXPECT_EQ(states.recNo(), 1);

    focus(box);
    // From index 1, "Aprobada", one step down reaches "En posesión", whose key is P.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    focus(other);
    EXPECT_EQ(field("EST_DESI").asString(), QStringLiteral("P"));

    employees.next();
    EXPECT_EQ(box->currentText(), QStringLiteral("En posesión"));
    employees.edit();
    // No state has the key X, so the box shows no row rather than keeping the last one.
    field("EST_DESI").setAsString(QStringLiteral("X"));
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_TRUE(box->keyValue().isEmpty());
}

TEST_F(DBLookupComboBoxTest, TheListFollowsItsDataset)
{
    DBLookupComboBox* box = placeLookup();
    employees.edit();
    field("EST_DESI").setAsString(QStringLiteral("R"));
    EXPECT_EQ(box->currentIndex(), -1);
    // The employee already holds R, so the new row alone must bring the box from index -1 to
    // "Revocada".
    addState(QStringLiteral("R"), QStringLiteral("Revocada"));
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentText(), QStringLiteral("Revocada"));

    // Keeps the four rows across the close, to show that reopening finds the key again.
    DataPacket rows = states.data();
    states.close();
    EXPECT_EQ(box->count(), 0);
    states.setData(std::move(rows));
    EXPECT_EQ(box->currentText(), QStringLiteral("Revocada"));
}

TEST_F(DBLookupComboBoxTest, ARefusedEditShowsTheFieldAgain)
{
    source.setAutoEdit(false);
    DBLookupComboBox* box = placeLookup();
    focus(box);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), QStringLiteral("Aprobada"));
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

} // namespace
