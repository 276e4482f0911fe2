#include "framework/controls/TDBCmbCodigoBox.h"

#include "platform/core/Exceptions.h"
#include "tests/framework/controls/NotesFixture.h"

#include <QLineEdit>

namespace {

const QStringList priorities{"Alta", "Media", "Baja"};
const StringList priorityCodes(QStringList{"0", "1", "2"});

class TDBCmbCodigoBoxTest : public NotesFixture {
protected:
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
    Q_EMIT box->activated(0);
    box->hidePopup();
    notes.post();
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("0"));
}

TEST_F(TDBCmbCodigoBoxTest, EscapeShowsTheStoredCodeAgain)
{
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
    focus(box);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alta"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->currentText(), QStringLiteral("Media"));
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    focus(other);
    EXPECT_EQ(field("PRI_ALER").asString(), QStringLiteral("1"));
}

TEST_F(TDBCmbCodigoBoxTest, ARefusedEditKeepsTheChoice)
{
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
    StringList codes(QStringList{"1", "0", "2"});
    box->setCodigos(codes);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alta"));
    codes.clear();
    EXPECT_EQ(box->Codigos().count(), 3);
    box->setItems({"Uno", "Cero", "Dos"});
    EXPECT_EQ(box->currentText(), QStringLiteral("Uno"));
    EXPECT_EQ(box->Items(), QStringList({"Uno", "Cero", "Dos"}));
}

TEST_F(TDBCmbCodigoBoxTest, AnItemWithoutACodeRaisesTheListError)
{
    TDBCmbCodigoBox* box = placePriority(csOwnerDrawFixed);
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

} // namespace
