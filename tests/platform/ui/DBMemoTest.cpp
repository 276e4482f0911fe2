/*
 * Checks two controls bound to a field: a memo that edits text of several lines and a label that
 * shows a formatted number. Keys go to the memo and cursor moves to the dataset, and each side is
 * then compared with the other.
 */
#include "platform/ui/DBMemo.h"

#include "platform/ui/DBText.h"
#include "platform/ui/Component.h"
#include "tests/platform/ui/DataWidgetFixture.h"

namespace {

class DBMemoTest : public DataWidgetFixture {};

TEST_F(DBMemoTest, EditsTheWholeMemoAcrossLines)
{
    DBMemo* memo = place<DBMemo>("LIT_NOTA");
    EXPECT_EQ(Component::className(memo), QStringLiteral("TDBMemo"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Ana\nsegunda línea"));
    focus(memo);
    // Without this the new line would go in wherever the cursor stood, not after the last line.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("tercera"));
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    // The memo still has the focus here, so posting must collect the typed text without waiting
    // for the focus to leave.
    employees.post();
    EXPECT_EQ(field("LIT_NOTA").asString(), QStringLiteral("Ana\nsegunda línea\ntercera"));
    employees.next();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Luis\nsegunda línea"));
}

TEST_F(DBMemoTest, WithoutAutoEditTheMemoStaysAsItIs)
{
    source.setAutoEdit(false);
    DBMemo* memo = place<DBMemo>("LIT_NOTA");
    focus(memo);
    // Return and a letter are both tried, since each would change the text.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("x"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Ana\nsegunda línea"));
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

TEST_F(DBMemoTest, TextShowsTheDisplayTextAndFollowsTheCursor)
{
    // With this format 1234.5 reads "1,234.50" and 800 reads "800.00".
    field("SUE_BASI").setDisplayFormat(QStringLiteral("#,##0.00"));
    DBText* text = place<DBText>("SUE_BASI");
    EXPECT_EQ(Component::className(text), QStringLiteral("TDBText"));
    EXPECT_EQ(text->text(), QStringLiteral("1,234.50"));
    employees.next();
    EXPECT_EQ(text->text(), QStringLiteral("800.00"));
    employees.edit();
    // The label follows the pending value, before any post.
    field("SUE_BASI").setAsFloat(900);
    EXPECT_EQ(text->text(), QStringLiteral("900.00"));
    employees.close();
    EXPECT_EQ(text->text(), QString());
}

} // namespace
