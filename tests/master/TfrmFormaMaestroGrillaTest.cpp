#include "lookup/TVXDBQbe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "tests/master/MasterFormFixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The grid and record tools of the master form, shown and signed on, on the six designations of
// the demo company.
class GridToolsTest : public MasterFormTest {
protected:
    void SetUp() override
    {
        MasterFormTest::SetUp();
        show();
        QApplication::setActiveWindow(form.get());
        form->DBQbe1->Vquery(QString());
        ASSERT_EQ(designations.recordCount(), 6);
    }

    Field& field(const char* name) const { return designations.fieldByName(QString::fromLatin1(name)); }

    // The focus on the grid's column of the field.
    void focusColumn(const char* name)
    {
        DBGrid* grid = form->DBGFrm;
        for (int column = 0; column < grid->columnCount(); ++column)
            if (grid->columnField(column) == &field(name))
                grid->setSelectedIndex(column);
        grid->setFocus();
        ASSERT_EQ(grid->selectedField(), &field(name));
    }

    void sum(const char* name)
    {
        focusColumn(name);
        form->SumarColumna(nullptr);
    }
};

// Each colour command sets its colour and the changed flag; a cancelled colour dialog changes
// nothing. The file takes the three colours as names or "$" and eight hexadecimal digits.
TEST_F(GridToolsTest, ColoursAreChosenAndWrittenToTheGridSection)
{
    EXPECT_EQ(form->DBGFrm->ColorFilaA(), 16514043) << "the form's own colours";
    EXPECT_EQ(form->DBGFrm->ColorFilaB(), clInfoBk);
    EXPECT_EQ(form->DBGFrm->ColorFoco(), 16744448);
    responder->cancelInput();
    form->ColorFilaA1Click(form->ColorFilaA1);
    EXPECT_FALSE(modulo.gBoColoresCambiados);
    EXPECT_EQ(responder->lastPrompt().value, QStringLiteral("$00FBFBFB")) << "the dialog starts at the colour";

    responder->answerInput(QStringLiteral("$00123456"));
    form->ColorFilaA1Click(form->ColorFilaA1);
    EXPECT_EQ(form->DBGFrm->ColorFilaA(), 0x00123456);
    EXPECT_TRUE(modulo.gBoColoresCambiados);

    form->GuardarColoresGrilla();
    const IniFile colours(SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\textos.ini")));
    EXPECT_EQ(colours.readString("GRILLA", "ColorFilaA", ""), QStringLiteral("$00123456"));
    EXPECT_EQ(colours.readString("GRILLA", "ColorFilaB", ""), QStringLiteral("clInfoBk"));
    EXPECT_EQ(colours.readString("GRILLA", "ColorFoco", ""), QStringLiteral("$00FF8000"));

    modulo.gBoColoresCambiados = false;
    form->DesactivarColores1Click(form->DesactivarColores1);
    EXPECT_TRUE(modulo.gBoColoresCambiados);
    modulo.gBoColoresCambiados = false;
    form->ColoresDefault1Click(form->ColoresDefault1);
    EXPECT_TRUE(modulo.gBoColoresCambiados);
}

// The popup lists the grid's titles in sorted order after a separator; an item makes its column
// the current one.
TEST_F(GridToolsTest, TheColumnPopupListsTheTitlesAndMovesToTheChosenColumn)
{
    const QList<QAction*> items = form->PpMGrilla->actions();
    const auto separator = std::find_if(items.rbegin(), items.rend(), [](QAction* item) { return item->isSeparator(); });
    ASSERT_NE(separator, items.rend());
    QStringList captions;
    QList<QAction*> columns(separator.base(), items.end());
    for (QAction* item : columns)
        captions.append(item->text());
    ASSERT_EQ(captions.size(), form->DBGFrm->columnCount());
    QStringList sorted = captions;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(captions, sorted);

    const int target = form->DBGFrm->columnCount() - 2;
    const QString title = form->DBGFrm->columnTitle(target);
    const auto item = std::find_if(columns.begin(), columns.end(), [&](QAction* a) { return a->text() == title; });
    ASSERT_NE(item, columns.end());
    (*item)->trigger();
    EXPECT_EQ(form->DBGFrm->selectedIndex(), target);
}

// The server sums the column over the statement as it stands: its ordering left out, its
// parameters passed. A sum of nulls shows nothing; a text column is refused.
TEST_F(GridToolsTest, TheColumnSumRunsOnTheServer)
{
    ASSERT_TRUE(designations.commandText().contains(QStringLiteral("ORDER BY")));
    responder->answer(mrOk);
    sum("SUE_EJEF");
    EXPECT_TRUE(responder->lastPrompt().text.endsWith(QStringLiteral(" : 20,500,000"))) << responder->lastPrompt().text.toStdString();
    EXPECT_TRUE(responder->lastPrompt().text.startsWith(field("SUE_EJEF").displayName()));

    designations.close();
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA < :P_FEC_FINA ORDER BY ACT_HORA"));
    designations.params().paramByName(QStringLiteral("P_COD_EMPR")).setAsInteger(1);
    designations.params().paramByName(QStringLiteral("P_FEC_FINA")).setAsDateTime(DateTime::encodeDate(2024, 1, 1));
    designations.open();
    ASSERT_EQ(designations.recordCount(), 2);
    responder->answer(mrOk);
    sum("SUE_EJEF");
    EXPECT_TRUE(responder->lastPrompt().text.endsWith(QStringLiteral(" : 8,200,000"))) << responder->lastPrompt().text.toStdString();

    const qsizetype shown = responder->prompts().size();
    sum("SUE_EPRI");
    EXPECT_EQ(responder->prompts().size(), shown) << "only nulls: nothing";
    focusColumn("NRO_CONT");
    try {
        form->SumarColumna(nullptr);
        ADD_FAILURE() << "a text column was summed";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Funcionalidad No Aplica Para Este Tipo de Dato!!!"));
    }
    EXPECT_EQ(responder->prompts().size(), shown);
}

// Paste starts a new record with fresh audit values and the copied values, but never the copied
// company, key, case or attachments: a record copied in one company lands in the current one.
TEST_F(GridToolsTest, PasteTakesTheCopiedRecordIntoTheCurrentCompany)
{
    form->SpeedButton4Click(form->SpeedButton4);
    EXPECT_EQ(designations.state(), DataSetState::Insert);
    EXPECT_EQ(field("ACT_USUA").asString(), modulo.gStUsuario);
    EXPECT_EQ(field("ACT_ESTA").asString(), QStringLiteral("A"));
    EXPECT_FALSE(field("ACT_HORA").isNull());
    EXPECT_TRUE(field("COD_EMPL").isNull()) << "before any copy only the audit fields are filled";
    EXPECT_TRUE(field("SUE_EJEF").isNull());
    designations.cancel();

    designations.locate(QStringLiteral("COD_EMPL"), 1007);
    form->SpeedButton2Click(form->SpeedButton2);
    EXPECT_EQ(designations.state(), DataSetState::Browse) << "copying changes nothing";
    form->cmbEmpresa->setCurrentIndex(1);
    form->cmbEmpresaChange(form->cmbEmpresa);
    ASSERT_EQ(application.tag(), 2);
    form->SpeedButton4Click(form->SpeedButton4);
    EXPECT_EQ(designations.state(), DataSetState::Insert);
    EXPECT_EQ(field("COD_EMPR").asInteger(), 2);
    EXPECT_TRUE(field("RMT_REGI").isNull()) << "the number is the new record's own";
    EXPECT_EQ(field("COD_EMPL").asInteger(), 1007);
    EXPECT_EQ(field("SUE_RJEF").asFloat(), 9500000);
    EXPECT_EQ(field("EST_DESI").asString(), QStringLiteral("A"));
    EXPECT_EQ(field("ACT_ESTA").asString(), QStringLiteral("A"));

    field("NRO_APRO").setAsString(QStringLiteral("EN CURSO"));
    form->SpeedButton4Click(form->SpeedButton4);
    EXPECT_TRUE(field("NRO_APRO").asString() == QStringLiteral("RES-014")) << "a paste drops the edit under way";
}

TEST_F(GridToolsTest, CutEmptiesTheRecordAfterCopyingIt)
{
    designations.locate(QStringLiteral("COD_EMPL"), 1003);
    form->SpbCortarClick(form->SpbCortar);
    EXPECT_EQ(designations.state(), DataSetState::Edit);
    EXPECT_TRUE(field("COD_EMPL").isNull());
    designations.cancel();
    form->SpeedButton4Click(form->SpeedButton4);
    EXPECT_EQ(field("COD_EMPL").asInteger(), 1003);
    EXPECT_EQ(field("NRO_PROC").asString(), QStringLiteral("ACT-003"));
}

// Letters a to z typed into a field with the tag 1 become capitals, in the handler and in the
// grid's editor; other characters, "ñ" among them, stay as typed.
TEST_F(GridToolsTest, FieldsWithTagOneTakeCapitalLetters)
{
    field("NRO_APRO").setTag(1);
    focusColumn("NRO_APRO");
    const std::pair<QChar, QChar> keys[] = {{u'a', u'A'}, {u'z', u'Z'}, {u'ñ', u'ñ'}, {u'é', u'é'}, {u'1', u'1'}, {u'B', u'B'}};
    for (const auto& [typed, taken] : keys) {
        QChar key = typed;
        form->DBGFrmKeyPress(*form->DBGFrm, key);
        EXPECT_EQ(key, taken) << QString(typed).toStdString();
    }
    QTest::keyClick(form->DBGFrm, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QKeyEvent enye(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(editor, &enye);
    EXPECT_EQ(editor->text(), QStringLiteral("ABCñ"));

    focusColumn("NRO_PROC");
    QChar key = u'a';
    form->DBGFrmKeyPress(*form->DBGFrm, key);
    EXPECT_EQ(key, u'a') << "a field without the tag";
}

// The view-only user sees the audit columns after the grid's own.
TEST_F(GridToolsTest, TheViewOnlyUserSeesTheAuditColumns)
{
    const int columns = form->DBGFrm->columnCount();
    designations.close();
    form->AbrirGrillaAuditor();
    EXPECT_TRUE(designations.active());
    EXPECT_EQ(form->DBGFrm->columnCount(), columns) << "any other user";

    modulo.gBoSoloConsulta = true;
    form->AbrirGrillaAuditor();
    ASSERT_EQ(form->DBGFrm->columnCount(), columns + 3);
    EXPECT_EQ(form->DBGFrm->columnField(columns), &field("ACT_USUA"));
    EXPECT_EQ(form->DBGFrm->columnField(columns + 1), &field("ACT_HORA"));
    EXPECT_EQ(form->DBGFrm->columnField(columns + 2), &field("ACT_ESTA"));
}

// The button and a double click on the grid switch between the grid and the record panel; the
// menu item only shows or hides the panel.
TEST_F(GridToolsTest, TheViewsSwitchBetweenTheGridAndTheRecordPanel)
{
    ASSERT_TRUE(form->ScBFrm->isHidden());
    const Qt::FocusPolicy policy = form->DBGFrm->focusPolicy();
    form->SpeedButton1Click(form->SpeedButton1);
    EXPECT_TRUE(form->ScBFrm->isVisible());
    EXPECT_EQ(form->ScBFrm->geometry(), form->DBGFrm->geometry()) << "the panel covers the grid";
    EXPECT_NE(form->DBGFrm->focusPolicy(), policy);
    form->DBGFrmDblClick(form->DBGFrm);
    EXPECT_TRUE(form->ScBFrm->isHidden());
    EXPECT_EQ(form->DBGFrm->focusPolicy(), policy);
    EXPECT_EQ(QApplication::focusWidget(), form->DBGFrm);
    form->Tabla1->trigger();
    EXPECT_TRUE(form->ScBFrm->isVisible());
    form->Tabla1->trigger();
    EXPECT_TRUE(form->ScBFrm->isHidden());
}

} // namespace
