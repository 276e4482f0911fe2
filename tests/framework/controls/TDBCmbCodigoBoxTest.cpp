/*
 * Checks a data-bound combo box that shows descriptions while its field stores codes, the two
 * lists being paired by position. All tests but the last get their box from placePriority, over
 * notes whose first record holds code 1, and drive it with keys, the mouse or an emitted signal.
 * They look at two moments: a choice puts the data set in edit at once, but the code reaches the
 * field only when the box loses the focus or the record is posted. Where editing is refused, the
 * box must fall back to the stored value.
 */
#include "framework/controls/TDBCmbCodigoBox.h"

#include "platform/core/Exceptions.h"
#include "tests/framework/controls/NotesFixture.h"

#include <QLineEdit>
#include <QListView>

namespace {

// Position alone links the two lists: Media at 1 goes with code "1", Baja at 2 with "2". A change
// of order in one list needs the same change in the other.
const QStringList priorities{"Alta", "Media", "Baja"};
const StringList priorityCodes(QStringList{"0", "1", "2"});

class TDBCmbCodigoBoxTest : public NotesFixture {
protected:
    // Binds the field last, when both lists are in place, so the first record's code 1 is shown as
    // Media without a further step.
    TDBCmbCodigoBox* placePriority(ComboBoxStyle style)
    {
        TDBCmbCodigoBox* box = place<TDBCmbCodigoBox>();
        box->setStyle(style);
        box->setItems(priorities);
        box->setCodigos(priorityCodes);
        box->setDataSource(&source);
        box->setDataField(QStringLiteral("PRI_ALER"));
        return box;
    }
};

TEST_F(TDBCmbCodigoBoxTest, ShowsTheDescriptionOfTheCodeAndWritesTheChosenCode)
{
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    focus(box);
    // Down moves the shown text from Media to Baja and starts the edit, while the field keeps 1
    // until the focus leaves.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), QStringLiteral("Baja"));
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("1"));
    focus(other);
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("2"));
    notes.post();

    notes.next();
    EXPECT_EQ(box->currentText(), QStringLiteral("Alta"));
    notes.edit();
    // No entry of the code list is "7", so the index has to become -1 instead of staying on the
    // former choice.
    field("PRI_ALER").setAsString(QStringLiteral("7"));
    EXPECT_EQ(box->currentIndex(), -1);
    field("PRI_ALER").clear();
    EXPECT_EQ(box->GetComboCode(), QString());
}

TEST_F(TDBCmbCodigoBoxTest, ChoosingFromTheListWritesOnPost)
{
    TDBCmbCodigoBox* box = placePriority(csDropDownList);
    box->showPopup();
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    box->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    Q_EMIT box->activated(0);
    box->hidePopup();
    // The box does not lose the focus here, so the pending code has to be fetched by the post
    // itself.
    notes.post();
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("0"));
}

TEST_F(TDBCmbCodigoBoxTest, EscapeShowsTheStoredCodeAgain)
{
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
    focus(box);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alta"));
    // Escape drops the pending choice but not the edit: the later change of focus must write 1
    // again, not the 0 of Alta.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    focus(other);
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("1"));
}

TEST_F(TDBCmbCodigoBoxTest, ARefusedEditKeepsTheChoice)
{
    // Without auto edit the box cannot start an edit, so both routes, the key and the activated
    // signal, must end on the stored Media.
    source.setAutoEdit(false);
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
    focus(box);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    Q_EMIT box->activated(2);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    EXPECT_EQ(notes.state(), DataSetState::Browse);
}

TEST_F(TDBCmbCodigoBoxTest, NewListsShowTheFieldAtOnce)
{
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
    // Code 1 now stands first, so the unchanged field reads Alta until the new descriptions
    // arrive, and Uno afterwards.
    StringList codes(QStringList{"1", "0", "2"});
    box->setCodigos(codes);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alta"));
    // Emptying the caller's list shows that the box works on its own copy of the codes.
    codes.clear();
    EXPECT_EQ(box->Codigos().count(), 3);
    box->setItems({"Uno", "Cero", "Dos"});
    EXPECT_EQ(box->currentText(), QStringLiteral("Uno"));
    EXPECT_EQ(box->Items(), QStringList({"Uno", "Cero", "Dos"}));
}

TEST_F(TDBCmbCodigoBoxTest, AnItemWithoutACodeRaisesTheListError)
{
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
    // Four descriptions against three codes: index 3 can be selected, but asking for its code
    // raises the error.
    box->setItems(priorities + QStringList{"Ninguna"});
    box->setCurrentIndex(3);
    EXPECT_THROW(box->GetComboCode(), EListError);
}

TEST_F(TDBCmbCodigoBoxTest, TheEditPartIsReadOnlyOutsideEditing)
{
    TDBCmbCodigoBox* box = placePriority(csDropDown);
    ASSERT_NE(box->lineEdit(), nullptr);
    EXPECT_TRUE(box->lineEdit()->isReadOnly());
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    notes.edit();
    EXPECT_FALSE(box->lineEdit()->isReadOnly());
    notes.cancel();
    EXPECT_TRUE(box->lineEdit()->isReadOnly());
    box->setStyle(csDropDownList);
    EXPECT_EQ(box->lineEdit(), nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
}

TEST_F(TDBCmbCodigoBoxTest, ARefusedChoiceDropsTheListDownAgainExceptInASimpleBox)
{
    source.setAutoEdit(false);
    for (ComboBoxStyle style : {csDropDownList, csSimple}) {
        TDBCmbCodigoBox* box = placePriority(style);
        // The list is closed first, so that if it is visible after the signal, the refused choice
        // has reopened it.
        box->hidePopup();
        Q_EMIT box->activated(2);
        // Lets queued events run, so a reopening that was posted for later has happened before the
        // check.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->currentText(), QStringLiteral("Media")) << style;
        EXPECT_EQ(box->view()->isVisible(), style != csSimple) << style;
        box->hidePopup();
        delete box;
    }
    EXPECT_EQ(notes.state(), DataSetState::Browse);
}

TEST_F(TDBCmbCodigoBoxTest, ASimpleBoxShowsItsListAndTakesALeftPressOnlyInEdit)
{
    TDBCmbCodigoBox* box = placePriority(csSimple);
    QListView* list = box->listPart();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GE(list->geometry().top(), box->lineEdit()->geometry().bottom());
    EXPECT_EQ(list->currentIndex().row(), 1);
    box->showPopup();
    EXPECT_FALSE(box->view()->isVisible()) << "the list is the box's own part, never a popup";

    // The point is in the coordinates of the list's viewport, which is therefore the widget
    // clicked. The same click is made twice, and only the auto edit setting differs.
    const QPoint baja = list->visualRect(list->model()->index(2, 0)).center();
    source.setAutoEdit(false);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, baja);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    EXPECT_EQ(notes.state(), DataSetState::Browse);

    source.setAutoEdit(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, baja);
    EXPECT_EQ(box->currentText(), QStringLiteral("Baja"));
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    focus(other);
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("2"));

    box->setStyle(csDropDownList);
    EXPECT_EQ(box->listPart(), nullptr);
}

TEST_F(TDBCmbCodigoBoxTest, ABoxInADataControlGridCannotBeASimpleOne)
{
    TDBCmbCodigoBox* box = placePriority(csDropDown);
    // A fixed data source stands for a box inside a data control grid; the refused style must
    // leave the former one in force.
    box->GetDataLink().setDataSourceFixed(true);
    try {
        box->setStyle(csSimple);
        ADD_FAILURE() << "the simple style was taken";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Valor no asignado"));
    }
    EXPECT_EQ(box->Style(), csDropDown);
    EXPECT_EQ(box->listPart(), nullptr);
    box->setStyle(csDropDownList);
    EXPECT_EQ(box->Style(), csDropDownList);
}

TEST_F(TDBCmbCodigoBoxTest, ACharacterTheFieldCannotHoldIsSwallowed)
{
    ClientDataSet kinds;
    kinds.fieldDefs().add(QStringLiteral("COD_TIPO"), FieldType::Integer);
    kinds.createDataSet();
    kinds.append();
    kinds.fieldByName(QStringLiteral("COD_TIPO")).setAsInteger(2);
    kinds.post();
    DataSource kindSource;
    kindSource.setDataSet(&kinds);
    TDBCmbCodigoBox* box = place<TDBCmbCodigoBox>();
    box->setItems({"Uno", "Dos", "Tres"});
    box->setCodigos(StringList(QStringList{"1", "2", "3"}));
    box->setDataSource(&kindSource);
    box->setDataField(QStringLiteral("COD_TIPO"));
    focus(box);
    // The edit part is read-only outside editing, so the typed characters would otherwise be
    // refused for the wrong reason.
    kinds.edit();
    box->lineEdit()->clear();

    // The text is not cleared between cases, so each result builds on the one before: "a.b" adds
    // nothing to "3", then "-1" makes it "3-1". Characters are judged one by one, not the number
    // they form.
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {{"x", ""}, {"3", "3"}, {"a.b", "3"}, {"-1", "3-1"}};
    for (const auto& c : cases) {
        QTest::keyClicks(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->lineEdit()->text(), QString::fromLatin1(c.shown)) << c.keys;
    }
}

} // namespace
