/*
 * Drives the query-by-example dialog as a user would and checks the SQL text and in-out values it
 * hands back. A test queues handlers on the modal runner under the dialog's class name and answers
 * on the responder, then makes the call; each showing of the dialog takes the next handler, which
 * edits cells and clicks buttons. The fixture's members are the arguments of that call, so they
 * are set before it and read after it. Whatever a handler needs, including answers for boxes
 * opened from inside it, has to be queued before the call, because the call returns only when the
 * dialog is done.
 */
#include "lookup/TVQBE.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/SpeedButton.h"
#include "tests/lookup/Hijo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

const QString kAskAll = QStringLiteral("Consulta Todos los Registros ?");

// One opening of the dialog as the button makes it, with the in-out values kept for the checks.
class TVQBETest : public ::testing::Test {
protected:
    TVQBETest()
    {
        // ADD_FAILURE records the message without leaving the function, so the dialog code runs on
        // to its end and the test still counts as failed.
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        responder.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    // The format settings are one shared instance and a dialog call can change its date format, so
    // a test that passes "yyyy/mm/dd" would otherwise hand it on to the next one.
    ~TVQBETest() override { FormatSettings::instance().reset(); }

    // The default w of 0 joins the criteria to the statement with "and", while 1 opens a where
    // clause: "BASE and (...)" against "BASE where  (...)", the latter with two spaces.
    bool llamar(qint16 w = 0)
    {
        return dialog.FboGn_LlamarQBE(biEmple, nmContr, permiteFiltro, tabla, filtroContr, filtroEmple, filtros,
                                      indicador, campos, qint16(campos.size()), w, condicion, restingir, false,
                                      QStringLiteral("dd/mm/yyyy"));
    }

    void on(std::function<void(TVQBE&)> action)
    {
        // The cast is unchecked and holds only because the handler is queued under the name TVQBE.
        runner.on(QStringLiteral("TVQBE"), [action](Form& form) { action(static_cast<TVQBE&>(form)); });
    }

    template <typename T>
    static T* child(TVQBE& form, const char* name)
    {
        return hijo<T>(form, name);
    }

    static QTableWidget* grid(TVQBE& form) { return child<QTableWidget>(form, "StringGrid1"); }
    // A cell without an item reads as an empty string, so a comparison with "" does not tell a
    // blank cell from a missing one.
    static QString cell(QTableWidget* grid, int row, int column)
    {
        return grid->item(row, column) ? grid->item(row, column)->text() : QString();
    }
    // Column 1 holds the criterion. The row must already have an item there, since item() gives
    // null for an empty position.
    static void type(TVQBE& form, int row, const QString& text) { grid(form)->item(row, 1)->setText(text); }
    static void click(TVQBE& form, const char* name) { child<SpeedButton>(form, name)->click(); }

    ScriptedModalRunner runner;
    ScriptedResponder responder;
    QWidget owner;
    // Declared after owner so that it is destroyed first; a Qt parent that went first would delete
    // a child that does not live on the heap.
    TVQBE dialog{&owner};
    // Column name, description, type letter and value. The tests address these rows by index: 0 is
    // the text column, 1 and 2 are the numeric ones and 3 is the date, so the order must stay.
    QList<TArCampos> campos{{"NOM_EMPL", "Nombres", "S", ""},
                            {"NRO_CONT", "Número de Contrato", "I", ""},
                            {"COD_EMPL", "Código", "I", ""},
                            {"FEC_INGR", "Fecha de Ingreso", "D", ""}};
    bool biEmple = false;
    bool nmContr = false;
    bool permiteFiltro = false;
    QString tabla = QStringLiteral("NM_ZLVNT");
    bool filtroContr = false;
    bool filtroEmple = false;
    // One list serves both filter grids: the contract grid's rows start at index 0 and the
    // employee grid's at 20, so row 1 of the employee grid is filtros[21].
    TFiltrosQBE filtros;
    QString indicador;
    QString condicion = QStringLiteral("BASE");
    bool restingir = false;
};

// Bare values are wrapped according to the type letter: ANA becomes UPPER(...) like UPPER('ANA')
// and 5 becomes NRO_CONT=5. The date row still holds its format placeholder, which adds no
// condition but is stored back in the field all the same.
TEST_F(TVQBETest, AcceptingBuildsTheConditionAndKeepsEveryCriterion)
{
    campos[1].lStValoCampo = QStringLiteral("7");
    on([](TVQBE& form) {
        QTableWidget* rows = grid(form);
        EXPECT_EQ(rows->rowCount(), 4);
        EXPECT_EQ(cell(rows, 0, 0), "Nombres");
        EXPECT_EQ(cell(rows, 1, 1), "7");
        EXPECT_EQ(cell(rows, 3, 1), "dd/mm/yyyy");
        EXPECT_EQ(cell(rows, 3, 2), "D");
        EXPECT_EQ(cell(rows, 3, 3), "FEC_INGR");
        EXPECT_FALSE(rows->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(rows->item(0, 1)->flags() & Qt::ItemIsEditable);
        type(form, 0, "ANA");
        type(form, 1, "5");
        // The ordering button works on the current row, so the cell is chosen before the click;
        // this is where "order by NM_ZLVNT.NOM_EMPL ASC" comes from.
        rows->setCurrentCell(0, 1);
        click(form, "SpdBtnCriterio");
        click(form, "SpdBttnAceptar");
    });
    ASSERT_TRUE(llamar());
    EXPECT_EQ(condicion, "BASE and (UPPER(NM_ZLVNT.NOM_EMPL) like UPPER('ANA')) and (NM_ZLVNT.NRO_CONT=5) order by "
                         "NM_ZLVNT.NOM_EMPL ASC");
    EXPECT_EQ(campos[0].lStValoCampo, "ANA");
    EXPECT_EQ(campos[1].lStValoCampo, "5");
    EXPECT_EQ(campos[3].lStValoCampo, "dd/mm/yyyy");
}

// The edits are made before the cancel, so unchanged values show that they were discarded and not
// merely absent. An accepted dialog would have returned other status letters than the "A" it was
// given.
TEST_F(TVQBETest, CancelLeavesEveryInOutValueAsItCame)
{
    indicador = QStringLiteral("A");
    permiteFiltro = true;
    on([](TVQBE& form) {
        type(form, 0, "ANA");
        child<QCheckBox>(form, "CBIndActiI")->setChecked(true);
        click(form, "SpdBttnCancelar");
    });
    EXPECT_FALSE(llamar());
    EXPECT_EQ(condicion, "BASE");
    EXPECT_EQ(campos[0].lStValoCampo, "");
    EXPECT_EQ(indicador, "A");
}

TEST_F(TVQBETest, AnUnfilteredQueryIsConfirmedFirst)
{
    on([](TVQBE& form) { click(form, "SpdBttnAceptar"); });
    on([](TVQBE& form) { click(form, "SpdBttnAceptar"); });
    // Answers are used in the order they are queued. The No brings the dialog up again for the
    // second handler, and the Yes lets the call return true with the statement untouched.
    responder.expect(kAskAll, mrNo).expect(kAskAll, mrYes);
    ASSERT_TRUE(llamar(1));
    EXPECT_EQ(condicion, "BASE");
    EXPECT_EQ(runner.shown().size(), 2);
    ASSERT_EQ(responder.prompts().size(), 2);
    EXPECT_EQ(responder.lastPrompt().icon, DialogIcon::question);
}

TEST_F(TVQBETest, ARestrictedQueryNeedsACriterionAndCountsThePlaceholderAsOne)
{
    restingir = true;
    // The date row has to go, because its placeholder counts as a criterion for the restriction;
    // with it in place the first accept would lead to the question about all records instead.
    campos.removeLast();
    on([](TVQBE& form) { click(form, "SpdBttnAceptar"); });
    on([](TVQBE& form) {
        // Text that starts with an operator follows the column after a space and gets no equals
        // sign: "NRO_CONT between 1 and 5", where a bare 5 gives "NRO_CONT=5".
        type(form, 1, "between 1 and 5");
        click(form, "SpdBttnAceptar");
    });
    responder.expect(QStringLiteral("Query Restringido a Filtrar Siempre"), mrOk);
    ASSERT_TRUE(llamar(1));
    EXPECT_EQ(condicion, "BASE where  (NM_ZLVNT.NRO_CONT between 1 and 5)");
}

// The placeholder satisfies the restriction but yields no condition, so the query is still
// unfiltered and the question has to be answered.
TEST_F(TVQBETest, ARestrictedQueryWithOnlyTheDatePlaceholderGoesOnToTheQuestion)
{
    restingir = true;
    on([](TVQBE& form) { click(form, "SpdBttnAceptar"); });
    responder.expect(kAskAll, mrYes);
    EXPECT_TRUE(llamar());
}

// The message names the field by its description and not by its column. After it the same dialog
// is shown again, where the second handler replaces the text with one that is accepted.
TEST_F(TVQBETest, ARefusedCriterionKeepsTheDialogOpenWithItsField)
{
    on([](TVQBE& form) {
        type(form, 1, "5 or 1=1");
        click(form, "SpdBttnAceptar");
    });
    on([](TVQBE& form) {
        type(form, 1, ">= 5");
        click(form, "SpdBttnAceptar");
    });
    responder.expect(QStringLiteral("El criterio del campo \"Número de Contrato\" no es válido: se esperaba un número."),
                     mrOk);
    ASSERT_TRUE(llamar());
    EXPECT_EQ(condicion, "BASE and (NM_ZLVNT.NRO_CONT >= 5)");
}

// Two ways of accepting are compared with the same status box checked. Enter still asks and the No
// reopens the dialog; SpeedButton1 then accepts without a prompt, which is why only one is
// counted.
TEST_F(TVQBETest, EnterAcceptsWithoutTheFiltersSwitchingTheQuestionOff)
{
    permiteFiltro = true;
    on([](TVQBE& form) {
        child<QCheckBox>(form, "CBIndActiA")->setChecked(true);
        const QList<QShortcut*> shortcuts = form.findChildren<QShortcut*>();
        ASSERT_FALSE(shortcuts.isEmpty());
        // The signal is emitted directly, with no key event. It relies on the accepting shortcut
        // being the first one found under the form.
        Q_EMIT shortcuts.first()->activated();
    });
    on([](TVQBE& form) { click(form, "SpeedButton1"); });
    responder.expect(kAskAll, mrNo);
    ASSERT_TRUE(llamar());
    EXPECT_EQ(indicador, "A");
    EXPECT_EQ(responder.prompts().size(), 1);
}

// The status letters are rebuilt from the boxes in the dialog's own order, so "PA" with J added
// comes back as "APJ". The filters travel in their own list and leave no trace in the condition.
TEST_F(TVQBETest, FiltersAndStatusLettersGoInAndComeBack)
{
    permiteFiltro = true;
    indicador = QStringLiteral("PA");
    filtroContr = true;
    filtros[0] = QStringLiteral("GER");
    // A value whose section flag is off: filtroEmple is false, so PEDRO is not shown in the
    // employee grid and comes back empty, even though the section is switched on during the
    // dialog.
    filtros[20] = QStringLiteral("PEDRO");
    on([](TVQBE& form) {
        auto* paginas = child<QTabWidget>(form, "PgCtrlQBE");
        EXPECT_TRUE(paginas->isTabVisible(1));
        EXPECT_TRUE(child<QCheckBox>(form, "CBIndActiA")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(form, "CBIndActiP")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "CBIndActiI")->isChecked());
        auto* contr = child<QTableWidget>(form, "SGAdicContr");
        auto* emple = child<QTableWidget>(form, "SGAdicEmple");
        EXPECT_TRUE(contr->isEnabled());
        EXPECT_FALSE(emple->isEnabled());
        EXPECT_EQ(cell(contr, 0, 0), "Cargo");
        EXPECT_EQ(cell(contr, 19, 0), "Fecha de Contrato");
        EXPECT_EQ(cell(emple, 7, 0), "Estado Civil");
        EXPECT_EQ(cell(contr, 0, 1), "GER");
        EXPECT_EQ(cell(emple, 0, 1), "");
        child<QCheckBox>(form, "CBIndActiJ")->setChecked(true);
        child<QCheckBox>(form, "CBAdicEmple")->setChecked(true);
        EXPECT_TRUE(emple->isEnabled());
        emple->item(1, 1)->setText("LOPEZ");
        type(form, 0, "ANA");
        click(form, "SpeedButton1");
    });
    ASSERT_TRUE(llamar());
    EXPECT_EQ(indicador, "APJ");
    EXPECT_TRUE(filtroContr);
    EXPECT_TRUE(filtroEmple);
    EXPECT_EQ(filtros[0], "GER");
    EXPECT_EQ(filtros[20], "");
    EXPECT_EQ(filtros[21], "LOPEZ");
    EXPECT_EQ(condicion, "BASE and (UPPER(NM_ZLVNT.NOM_EMPL) like UPPER('ANA'))");
}

TEST_F(TVQBETest, ClearingAFilterBoxEmptiesItsGridAndDropsItsFlag)
{
    permiteFiltro = true;
    filtroContr = true;
    filtros[3] = QStringLiteral("> 2");
    on([](TVQBE& form) {
        // A criterion is typed so that accepting raises no question; no answer is queued for one.
        type(form, 0, "ANA");
        child<QCheckBox>(form, "CBAdicContr")->setChecked(false);
        EXPECT_EQ(cell(child<QTableWidget>(form, "SGAdicContr"), 3, 1), "");
        click(form, "SpdBttnAceptar");
    });
    ASSERT_TRUE(llamar());
    EXPECT_FALSE(filtroContr);
    EXPECT_EQ(filtros[3], "");
}

// The first three members are the inputs of a case, the last three the visibility expected of the
// query page and of the two filter tabs inside it.
struct PagesCase {
    bool nmContr;
    bool biEmple;
    bool conEmpleado;
    bool consultas;
    bool contratos;
    bool biodata;
};

TEST_F(TVQBETest, ThePagesShownFollowTheBaseStatement)
{
    // The first case shows everything. biEmple takes away the biodata tab, and a base without the
    // A.COD_EMPL column loses the whole query page. nmContr keeps that page even without the
    // column, but drops the contracts tab.
    const PagesCase cases[] = {
        {false, false, true, true, true, true},
        {false, true, true, true, true, false},
        {false, false, false, false, true, true},
        {true, false, false, true, false, true},
    };
    for (const PagesCase& c : cases) {
        // Each case gets a dialog of its own, so no page visibility is carried over from the case
        // before.
        TVQBE form(&owner);
        QList<TArCampos> rows{{c.conEmpleado ? "A.COD_EMPL" : "NOM_EMPL", "Código", "I", ""}};
        bool contr = false;
        bool emple = false;
        QString letras;
        QString texto;
        runner.on("TVQBE", [&](Form&) {
            auto* paginas = child<QTabWidget>(form, "PgCtrlQBE");
            auto* filtrosPc = child<QTabWidget>(form, "PCFiltros");
            EXPECT_EQ(paginas->isTabVisible(1), c.consultas);
            EXPECT_EQ(filtrosPc->isTabVisible(0), c.contratos);
            EXPECT_EQ(filtrosPc->isTabVisible(1), c.biodata);
            // isHidden() tells whether the box itself was hidden. isVisible() would also be false
            // when the page around it is not the one on show.
            EXPECT_EQ(!child<QWidget>(form, "GBIndi")->isHidden(), !c.nmContr);
            EXPECT_EQ(filtrosPc->width(), c.nmContr ? 578 : 416);
            form.setModalResult(mrCancel);
        });
        form.FboGn_LlamarQBE(c.biEmple, c.nmContr, true, "A", contr, emple, filtros, letras, rows, 1, 0, texto, false,
                             false, "dd/mm/yyyy");
    }
}

TEST_F(TVQBETest, OperatorsAreWrittenFromTheComboAndThePopup)
{
    on([](TVQBE& form) {
        QTableWidget* rows = grid(form);
        rows->setCurrentCell(1, 1);
        // Qt sends activated only for a choice made by the user, so setting the index from code
        // would not reach the dialog; the signal is emitted by hand.
        Q_EMIT child<QComboBox>(form, "VxCmbCodigo1")->activated(3);
        EXPECT_EQ(cell(rows, 1, 1), ">= ");
        auto* popup = child<QMenu>(form, "PppMnExpresiones");
        ASSERT_EQ(popup->actions().size(), 15);
        // The popup adds to what the cell holds and does not replace it: ">= " followed by
        // "between    and".
        popup->actions()[9]->trigger();
        EXPECT_EQ(cell(rows, 1, 1), ">= between    and");
        rows->setCurrentCell(0, 1);
        popup->actions()[12]->trigger();
        // A double click on the criterion column appends the row's column name, which lands after
        // the "EXPR( )" already there and not between its brackets.
        Q_EMIT rows->cellDoubleClicked(0, 1);
        EXPECT_EQ(cell(rows, 0, 1), "EXPR( )NOM_EMPL");
        click(form, "SpdBttnCancelar");
    });
    EXPECT_FALSE(llamar());
}

// The format passed in the call gives the first placeholder, and the popup then changes it for
// this dialog only: the criterion is read as yyyy-mm-dd while the shared settings keep yyyy/mm/dd.
// The call is written out because llamar() fixes another format.
TEST_F(TVQBETest, TheDateFormatComesFromTheButtonOrThePopup)
{
    on([](TVQBE& form) {
        EXPECT_EQ(cell(grid(form), 3, 1), "yyyy/mm/dd");
        // The date formats are a submenu hanging from the last action of the expressions popup.
        QMenu* formatos = child<QMenu>(form, "PppMnExpresiones")->actions().last()->menu();
        ASSERT_NE(formatos, nullptr);
        formatos->actions()[3]->trigger();
        EXPECT_EQ(form.FormatoFechaQBE(), "yyyy-mm-dd");
        type(form, 3, ">= 2021-03-15");
        click(form, "SpdBttnAceptar");
    });
    ASSERT_TRUE(dialog.FboGn_LlamarQBE(false, false, false, tabla, filtroContr, filtroEmple, filtros, indicador,
                                       campos, 4, 0, condicion, false, false, "yyyy/mm/dd"));
    EXPECT_EQ(FormatSettings::instance().shortDateFormat, "yyyy/mm/dd");
    EXPECT_EQ(condicion, "BASE and (NM_ZLVNT.FEC_INGR >= '2021-03-15')");
}

TEST_F(TVQBETest, TheOrderingListTakesEachColumnOnceAndMovesEntries)
{
    on([](TVQBE& form) {
        QTableWidget* rows = grid(form);
        auto* orden = child<QListWidget>(form, "ListBoxO");
        rows->setCurrentCell(0, 1);
        click(form, "SpdBtnCriterio");
        // The second click on the same column must add nothing, so the list holds two entries
        // after three clicks.
        click(form, "SpdBtnCriterio");
        // Here the radio button sets the direction of the next column added: NRO_CONT goes in as
        // DESC and NOM_EMPL stays ASC. Once a list row is selected, as further down, it rewrites
        // that entry.
        child<QRadioButton>(form, "RdGrpOrdenDesc")->click();
        rows->setCurrentCell(1, 1);
        click(form, "SpdBtnCriterio");
        ASSERT_EQ(orden->count(), 2);
        EXPECT_EQ(orden->item(0)->text(), "NOM_EMPL - ASC");
        EXPECT_EQ(orden->item(1)->text(), "NRO_CONT - DESC");
        orden->setCurrentRow(0);
        child<QRadioButton>(form, "RdGrpOrdenDesc")->click();
        EXPECT_EQ(orden->item(0)->text(), "NOM_EMPL - DESC");
        child<QRadioButton>(form, "RdGrpOrdenAsc")->click();
        // The first click moves NOM_EMPL from row 0 to row 1 and the second finds it at the end.
        // The selection has to follow the entry, or the second click would move NRO_CONT down and
        // undo the first.
        click(form, "SpbAbajo");
        click(form, "SpbAbajo");
        EXPECT_EQ(orden->item(1)->text(), "NOM_EMPL - ASC");
        rows->setCurrentCell(2, 1);
        click(form, "SpdBtnCriterio");
        orden->setCurrentRow(2);
        // COD_EMPL was added as the third entry only to be removed here, so it must not appear in
        // the order by clause.
        click(form, "SpdBttnBorrado");
        type(form, 0, "ANA");
        click(form, "SpdBttnAceptar");
    });
    ASSERT_TRUE(llamar());
    EXPECT_EQ(condicion, "BASE and (UPPER(NM_ZLVNT.NOM_EMPL) like UPPER('ANA')) order by NM_ZLVNT.NRO_CONT "
                         "DESC,NM_ZLVNT.NOM_EMPL ASC");
}

TEST_F(TVQBETest, SearchSelectsTheFirstMatchingDescriptionAndClearEmptiesEverything)
{
    permiteFiltro = true;
    on([](TVQBE& form) {
        QTableWidget* rows = grid(form);
        // The search ignores case, accented letters included, and selects the criterion cell of
        // the match. A text that matches nothing leaves the selection where it was.
        child<QLineEdit>(form, "Edit1")->setText("CÓDIGO");
        EXPECT_EQ(rows->currentRow(), 2);
        EXPECT_EQ(rows->currentColumn(), 1);
        child<QLineEdit>(form, "Edit1")->setText("nada así");
        EXPECT_EQ(rows->currentRow(), 2);
        type(form, 0, "ANA");
        type(form, 3, "15/03/2021");
        child<QCheckBox>(form, "CBIndActiA")->setChecked(true);
        child<QCheckBox>(form, "CBAdicContr")->setChecked(true);
        child<QTableWidget>(form, "SGAdicContr")->item(0, 1)->setText("GER");
        // Clearing does not blank the date row; it puts the format placeholder back.
        click(form, "SpdBttnLimpiar");
        EXPECT_EQ(cell(rows, 0, 1), "");
        EXPECT_EQ(cell(rows, 3, 1), "dd/mm/yyyy");
        EXPECT_FALSE(child<QCheckBox>(form, "CBIndActiA")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "CBAdicContr")->isChecked());
        EXPECT_EQ(cell(child<QTableWidget>(form, "SGAdicContr"), 0, 1), "");
        click(form, "SpdBttnCancelar");
    });
    EXPECT_FALSE(llamar());
}

TEST_F(TVQBETest, TheOpenCellEditorTakesThePopupCodeAndIsReadOnAccept)
{
    on([](TVQBE& form) {
        QTableWidget* rows = grid(form);
        rows->setCurrentCell(1, 1);
        rows->editItem(rows->item(1, 1));
        // The line edit exists only while a cell is being edited, and Qt makes it a child of the
        // table's viewport.
        auto* editor = rows->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("= 5");
        child<QMenu>(form, "PppMnExpresiones")->actions()[11]->trigger();
        // With an editor open the popup writes into it and leaves the cursor at the end, so that
        // typing can go on from there.
        EXPECT_EQ(editor->text(), "= 5 or ");
        EXPECT_EQ(editor->cursorPosition(), editor->text().size());
        editor->setText(editor->text() + "NRO_CONT = 6");
        // The editor is still open at this point, so its text is not yet in the cell. Accepting
        // has to take it over first, or the condition would miss it.
        Q_EMIT form.findChildren<QShortcut*>().first()->activated();
    });
    ASSERT_TRUE(llamar());
    // Only the leading column gets the table name; the second NRO_CONT stays as it was typed.
    EXPECT_EQ(condicion, "BASE and (NM_ZLVNT.NRO_CONT = 5 or NRO_CONT = 6)");
}

struct CalendarCase {
    const char* before;
    bool accepted;
    const char* after;
};

TEST_F(TVQBETest, TheCalendarWritesItsDateInTheDialogFormat)
{
    // An empty cell or the placeholder is replaced by the bare date. Other text is kept, and a
    // space and the quoted date are added, so ">= " ends up with two spaces before '2021/03/15'. A
    // cancelled calendar changes nothing.
    const CalendarCase cases[] = {
        {"", true, "2021/03/15"},
        {"yyyy/mm/dd", true, "2021/03/15"},
        {">= ", true, ">=  '2021/03/15'"},
        {"= '2020/01/01'", false, "= '2020/01/01'"},
    };
    for (const CalendarCase& c : cases) {
        TVQBE form(&owner);
        QString texto;
        runner.on("TVQBE", [&](Form&) {
            QTableWidget* rows = grid(form);
            rows->setCurrentCell(3, 2);
            type(form, 3, c.before);
            Q_EMIT rows->cellDoubleClicked(3, 2);
            EXPECT_EQ(cell(rows, 3, 1), c.after) << c.before;
            form.setModalResult(mrCancel);
        });
        // The calendar opens from inside the handler above, at the double click, so its own
        // handler must be queued before the call starts.
        runner.on("VorlixDate", [&](Form& calendar) {
            calendar.findChild<MonthCalendar*>("MnthClndrVorlix")->setDate(DateTime::encodeDate(2021, 3, 15));
            calendar.setModalResult(c.accepted ? mrOk : mrCancel);
        });
        form.FboGn_LlamarQBE(false, false, false, tabla, filtroContr, filtroEmple, filtros, indicador, campos, 4, 0,
                             texto, false, false, "yyyy/mm/dd");
    }
}

} // namespace
