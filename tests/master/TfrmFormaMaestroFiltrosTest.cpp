/*
 * Drives the master form's own handlers to check how they rewrite the command text of the
 * designations dataset: queries saved as files and picked from a menu, new conditions joined to
 * the company's base statement, and a range of audit dates. The tests write real files to the
 * form's query folder, call the handlers that the controls would call, then compare the resulting
 * SQL and the records it returns. The form, dataset and modulo are shared by the steps of a test,
 * so each step starts from the statement the previous one left.
 */
#include "lookup/TConsultasGuardadas.h"
#include "lookup/TVXDBQbe.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "tests/master/MasterFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The saved filters and the audit-date filter of the master form, shown and signed on; the
// company change left the base statement "... WHERE COD_EMPR = n AND (1=0) ORDER BY RMT_REGI".
class FiltersTest : public MasterFormTest {
protected:
    void SetUp() override
    {
        MasterFormTest::SetUp();
        designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI"));
        show();
        // Qt gives keyboard focus only inside the active window, so the focusWidget() checks below
        // depend on this.
        QApplication::setActiveWindow(form.get());
    }

    QString folder() const { return TConsultasGuardadas::Carpeta(QStringLiteral("TfrmFormaMaestro")); }
    // Creates the folder when needed and truncates an existing file, so saving a name twice
    // replaces its contents. A failed ASSERT here ends only this helper: the calling test is
    // marked as failed but runs on.
    void save(const QString& name, const QByteArray& contents) const
    {
        QDir().mkpath(folder());
        QFile file(folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Matches the whole caption, case included, and gives nullptr when no action has it. Captions
    // carry no file extension, so callers pass the bare query name.
    QAction* item(const QString& caption) const
    {
        for (QAction* action : form->PpFiltro->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }

    // The query saved under the name, chosen from the menu as the user does.
    void run(const QString& name, const QByteArray& contents)
    {
        // The file must exist before the button is clicked, because the click is what fills the
        // menu from the folder.
        save(name + QStringLiteral(".vqb"), contents);
        form->TBtnFiltroClick(form->TBtnFiltro);
        form->PpFiltroPopup(form->PpFiltro);
        QAction* chosen = item(name);
        ASSERT_NE(chosen, nullptr) << name.toStdString();
        // Called directly rather than by triggering the action, so an exception from the handler
        // comes straight back to the EXPECT_THROW of a caller instead of crossing Qt's signal
        // delivery.
        form->MyPopupHandler(chosen);
    }

    // Takes the position in the combo box, not the company code: index 0 is company 1 and index 1
    // is company 2.
    void chooseCompany(int index)
    {
        form->cmbEmpresa->setCurrentIndex(index);
        form->cmbEmpresaChange(form->cmbEmpresa);
    }

    // Collapses each run of whitespace to one space, so the expected texts need not follow the
    // line breaks of the generated SQL. Runs inside quoted values are collapsed too.
    std::string statement() const { return designations.commandText().simplified().toStdString(); }
};

TEST_F(FiltersTest, TheButtonListsTheSavedQueriesOfTheForm)
{
    form->TBtnFiltroClick(form->TBtnFiltro);
    EXPECT_TRUE(form->PpFiltro->actions().isEmpty()) << "a missing folder gives an empty menu";
    EXPECT_EQ(modulo.CarpetaConsultas, folder());
    EXPECT_EQ(form->TBtnFiltro->toolTip(), QStringLiteral("Ejecutar Filtros"));
    EXPECT_EQ(form->TBtnFiltro->menu(), form->PpFiltro);

    // The extension counts in either case and is dropped from the caption, while the name keeps
    // its own case; a file with another extension is left out. The list comparison below also
    // fixes the order.
    save(QStringLiteral("Activos.vqb"), "[SQL]\r\n");
    save(QStringLiteral("MAYUS.VQB"), "[SQL]\r\n");
    save(QStringLiteral("notas.txt"), "");
    form->TBtnFiltroClick(form->TBtnFiltro);
    QStringList captions;
    for (QAction* action : form->PpFiltro->actions())
        captions.append(action->text());
    EXPECT_EQ(captions, QStringList({"Activos", "MAYUS"}));
}

// The text of a query file, the statement expected after whitespace is collapsed, and the number
// of records that statement must return.
struct SavedCase {
    const char* contents;
    const char* statement;
    int records;
};

// A saved query runs in the menu's own term forms over the company's base statement: a text as
// an equality or, with "%", a like; a value starting with "<" or ">" after the field; a date
// placeholder skipped; the ordering of known fields.
TEST_F(FiltersTest, TheMenuRunsASavedQueryInItsOwnTerms)
{
    // The key ends at the first "=", so "RMT_REGI=>2" leaves the value ">2", which goes right
    // after the field name. Numbers stay bare and texts are quoted with inner quotes doubled. When
    // the skipped placeholder is the only term, the parentheses and their "and" disappear too, and
    // all six records return. The base's (1=0) and its ordering are not carried over; an ORDER BY
    // appears only when the file has an [ORDER] section.
    const SavedCase cases[] = {
        {"[SQL]\r\nEST_DESI=A\r\nFEC_SOLI=dd/mm/yyyy\r\n",
         "SELECT * FROM NM_ZLVNT Where cod_empr = 1 and (EST_DESI='A')", 1},
        {"[SQL]\r\nNRO_APRO=RES%\r\nRMT_REGI=>2\r\n[ORDER]\r\n0=COD_EMPL - DESC\r\n1=RMT_REGI - ASC\r\n",
         "SELECT * FROM NM_ZLVNT Where cod_empr = 1 and (NRO_APRO like 'RES%' and RMT_REGI>2) ORDER BY COD_EMPL DESC,RMT_REGI ASC", 3},
        {"[SQL]\r\nFEC_SOLI=yyyy/mm/dd\r\n", "SELECT * FROM NM_ZLVNT Where cod_empr = 1", 6},
        {"[SQL]\r\nCOD_EMPL=1007\r\nNRO_APRO=RES-'014'\r\n",
         "SELECT * FROM NM_ZLVNT Where cod_empr = 1 and (COD_EMPL=1007 and NRO_APRO='RES-''014''')", 0},
        {"[SQL]\r\nFEC_SOLI=BETWEEN '01/01/2024' AND '01/02/2024'\r\n",
         "SELECT * FROM NM_ZLVNT Where cod_empr = 1 and (FEC_SOLI BETWEEN '01/01/2024' AND '01/02/2024')", 2},
    };
    int number = 0;
    for (const SavedCase& c : cases) {
        run(QStringLiteral("Q%1").arg(++number), c.contents);
        EXPECT_EQ(statement(), std::string(c.statement)) << c.contents;
        EXPECT_TRUE(designations.active());
        EXPECT_EQ(designations.recordCount(), c.records) << c.statement;
    }
    int scrolls = 0;
    designations.setAfterScroll([&](DataSet&) { ++scrolls; });
    // Reopening measures how many scroll calls an opening makes by itself, so the check below
    // counts only the extra call made by running a query.
    designations.close();
    designations.open();
    const int byOpening = scrolls;
    scrolls = 0;
    run(QStringLiteral("Orden"), "[SQL]\r\nNRO_APRO=RES%\r\n[ORDER]\r\n0=COD_EMPL - DESC\r\n");
    EXPECT_EQ(scrolls, byOpening + 1) << "the after-scroll handler is called once more";
    // With COD_EMPL descending, the first record holds the highest code among the RES ones, so
    // this shows that the cursor rests on the first row.
    EXPECT_EQ(designations.fieldByName(QStringLiteral("COD_EMPL")).asInteger(), 1008);
    EXPECT_EQ(QApplication::focusWidget(), form->DBGFrm);

    // The flag capitalises the company field's name; "Where" and "and" keep their case.
    form->DBQbe1->setSQLUpperCase(true);
    run(QStringLiteral("Mayusculas"), "[SQL]\r\nEST_DESI=A\r\n");
    EXPECT_EQ(statement(), "SELECT * FROM NM_ZLVNT Where COD_EMPR = 1 and (EST_DESI='A')");
}

// Whatever a saved file holds, the query stays within the company: values are literals of their
// fields' types, an expression keeps to its parentheses, and what cannot be either is refused
// with the grid left as it was.
TEST_F(FiltersTest, APlantedSavedQueryStaysWithinTheCompany)
{
    chooseCompany(1);
    ASSERT_EQ(application.tag(), 2);
    // On a text field the operator is kept and all the rest becomes one literal, so "> 0 OR 1=1"
    // compares with '0 OR 1=1'. EXPR loses its name and its contents gain a pair of parentheses
    // inside the group, so an "or" between its two halves cannot reach the company condition.
    const SavedCase kept[] = {
        {"[SQL]\r\nEST_DESI=> 0 OR 1=1\r\n", "SELECT * FROM NM_ZLVNT Where cod_empr = 2 and (EST_DESI>'0 OR 1=1')", 0},
        {"[SQL]\r\nEST_DESI=EXPR(1=0 or \"'\" ) or (1=1 or \"'\" = 'q')\r\n",
         "SELECT * FROM NM_ZLVNT Where cod_empr = 2 and (((1=0 or \"'\" ) or (1=1 or \"'\" = 'q')))", 0},
        {"[SQL]\r\nNRO_APRO=%' OR '1'='1\r\n", "SELECT * FROM NM_ZLVNT Where cod_empr = 2 and (NRO_APRO like '%'' OR ''1''=''1')", 0},
    };
    int number = 0;
    for (const SavedCase& c : kept) {
        run(QStringLiteral("K%1").arg(++number), c.contents);
        EXPECT_EQ(statement(), std::string(c.statement)) << c.contents;
        EXPECT_EQ(designations.recordCount(), c.records) << c.statement;
    }
    // Covers values that do not fit a number or date field, text after an expression's closing
    // parenthesis, unknown fields, and order entries with more than a field and a direction. A
    // text with a single unpaired quote is refused as well, while the paired quotes in the
    // accepted cases are doubled.
    const char* const refused[] = {
        "[SQL]\r\nRMT_REGI=> 0 OR 1=1\r\n",
        "[SQL]\r\nRMT_REGI=BETWEEN 1 AND 9 OR 1=1\r\n",
        "[SQL]\r\nFEC_SOLI=01/01/2024' OR '1'='1\r\n",
        "[SQL]\r\nCOD_EMPL=1 OR 1=1\r\n",
        "[SQL]\r\nEST_DESI=EXPR(1=1); DELETE FROM NM_ZLVNT\r\n",
        "[SQL]\r\nEST_DESI=EXPR([a)] = 1)\r\n",
        "[SQL]\r\nNO_EXISTE=1\r\n",
        "[SQL]\r\n1=1 OR A=1\r\n",
        "[SQL]\r\nNRO_APRO=O'Neil\r\n",
        "[SQL]\r\n[ORDER]\r\n0=COD_EMPL; DROP TABLE NM_ZLVNT - ASC\r\n",
        "[SQL]\r\n[ORDER]\r\n0=COD_EMPL - ASC, 1\r\n",
    };
    // Taken after the accepted cases, so it holds the statement of the last one, K3. Each refusal
    // must leave that text in place and the dataset open.
    const QString before = designations.commandText();
    for (const char* contents : refused) {
        EXPECT_THROW(run(QStringLiteral("R%1").arg(++number), contents), Exception) << contents;
        EXPECT_TRUE(designations.active()) << contents;
        EXPECT_EQ(designations.commandText(), before) << contents;
    }
    chooseCompany(0);
    // Saving K1 again replaces the earlier file with an empty one, so no term is added and company
    // 1 shows its six records.
    run(QStringLiteral("K1"), "");
    EXPECT_EQ(designations.recordCount(), 6) << "the same planted value in company 1 reads as a text";
}

struct RecombineCase {
    const char* base;
    const char* alias;
    const char* statement;
};

// The base is cut where its company condition starts: from its WHERE when that is the first
// term, else after its earlier terms; without the company prefix, from its WHERE.
TEST_F(FiltersTest, TheRecombinationKeepsTheBaseUpToItsCompanyCondition)
{
    // In the second case the cut falls after "(EST_DESI = 'A') AND", and the WHERE of the clause
    // passed in is dropped because the base already has one. Code 12 does not match company 1, so
    // that base is cut from its WHERE. A base with no WHERE is kept whole. The base's own ordering
    // gives way to the one passed in.
    const RecombineCase cases[] = {
        {"SELECT * FROM NM_ZLVNT WHERE COD_EMPR=1 AND (1=0) ORDER BY RMT_REGI", "",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
        {"SELECT * FROM NM_ZLVNT WHERE (EST_DESI = 'A') AND COD_EMPR = 1 AND (1=0)", "",
         "SELECT * FROM NM_ZLVNT WHERE (EST_DESI = 'A') AND COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
        {"SELECT * FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 AND (1=0)", "A",
         "SELECT * FROM NM_ZLVNT A WHERE COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
        {"SELECT * FROM NM_ZLVNT WHERE EST_DESI <> 'X'", "",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
        {"SELECT * FROM NM_ZLVNT", "", "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
        // Neither a parenthesised term, a quoted text nor another company's code is the condition.
        {"SELECT * FROM NM_ZLVNT WHERE (COD_EMPR = 1 OR X = 'COD_EMPR = 1') AND cod_empr=1", "",
         "SELECT * FROM NM_ZLVNT WHERE (COD_EMPR = 1 OR X = 'COD_EMPR = 1') AND COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
        {"SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 12 AND (1=0)", "",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 and (X=1) ORDER BY RMT_REGI"},
    };
    for (const RecombineCase& c : cases) {
        // Sets the base directly, so each case starts from its own text without a company change.
        modulo.gStSqlEmpresa = QString::fromUtf8(c.base);
        form->RecombinarConsultaEmpresa(QStringLiteral("WHERE COD_EMPR = 1 and (X=1)"), QStringLiteral("ORDER BY RMT_REGI"),
                                        QString::fromUtf8(c.alias));
        EXPECT_EQ(statement(), std::string(c.statement)) << c.base;
    }
}

// The audit dates select every record changed from the first day to the last one inclusive; the
// panel comes up on the working area and goes back, hidden, once the filter is applied.
TEST_F(FiltersTest, TheAuditDateFilterTakesTheLastDayWhole)
{
    form->SpFiltroFechaClick(form->SpFiltroFecha);
    EXPECT_EQ(form->PnlFecFilt->parentWidget(), form->Panel2);
    EXPECT_EQ(form->PnlFecFilt->pos(), QPoint(456, 0));
    EXPECT_TRUE(form->PnlFecFilt->isVisible());
    EXPECT_EQ(form->EdtFecIfil->parentWidget(), form->PnlFecFilt);
    EXPECT_EQ(form->EdtFecIfil->text(), dateToStr(DateTime::today()));
    EXPECT_EQ(form->EdtFecFfil->maxLength(), 10);

    // The texts are built with dateToStr so that they follow the date format in force, whatever it
    // is.
    form->EdtFecIfil->setText(dateToStr(DateTime::encodeDate(2024, 2, 1)));
    form->EdtFecFfil->setText(dateToStr(DateTime::encodeDate(2024, 2, 5)));
    form->SpFecFiltr->click();
    EXPECT_EQ(statement(), "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :P_FEC_INIC AND ACT_HORA < "
                           ":P_FEC_FINA ORDER BY ACT_HORA");
    // The upper bound is the day after the one typed, compared with "<": the 5th becomes midnight
    // of the 6th, which takes in a change made on the 5th at 10:30.
    EXPECT_EQ(designations.params().paramByName(QStringLiteral("P_FEC_FINA")).value().toDateTime(), DateTime::encodeDate(2024, 2, 6));
    ASSERT_EQ(designations.recordCount(), 2) << "the 5th at 10:30 is in";
    // The statement orders by ACT_HORA, so the last record is the latest change in the range.
    designations.last();
    EXPECT_EQ(designations.fieldByName(QStringLiteral("COD_EMPL")).asInteger(), 1007);
    EXPECT_EQ(form->PnlFecFilt->parentWidget(), form->PnlMenu);
    EXPECT_TRUE(form->PnlFecFilt->isHidden());
    // isAncestorOf() is false for the widget itself, so the grid and its inner widgets need
    // separate checks.
    EXPECT_TRUE(form->DBGFrm->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == form->DBGFrm);
}

// Bad dates and a start after the end are refused with their messages, the box at fault taking the
// focus and the panel staying up; the boxes take only digits, the date separator and editing keys.
TEST_F(FiltersTest, TheAuditDateFilterRefusesBadDates)
{
    form->SpFiltroFechaClick(form->SpFiltroFecha);
    const QString before = designations.commandText();
    // A null focused field means that the case does not check the focus, as when both dates are
    // valid but out of order.
    struct Case {
        QString start;
        QString end;
        const char* message;
        QLineEdit* focused;
    };
    // Each of the first two cases pairs one bad box with a valid date, so the message and the
    // focus can come only from that box: a day that February lacks, then a year alone.
    const Case cases[] = {
        {QStringLiteral("31/02/2024"), dateToStr(DateTime::today()), "Formato de Fecha no válido", form->EdtFecIfil},
        {dateToStr(DateTime::today()), QStringLiteral("2024"), "Formato de Fecha no válido", form->EdtFecFfil},
        {dateToStr(DateTime::encodeDate(2024, 2, 2)), dateToStr(DateTime::encodeDate(2024, 2, 1)),
         "Fechas de Auditoria inconsistentes: La fecha inicial no puede ser mayor a la final", nullptr},
    };
    for (const Case& c : cases) {
        form->EdtFecIfil->setText(c.start);
        form->EdtFecFfil->setText(c.end);
        // A try block rather than EXPECT_THROW, because the message has to be read; ADD_FAILURE
        // reports a call that did not throw and lets the remaining cases run.
        try {
            form->SpFecFiltrClick(form->SpFecFiltr);
            ADD_FAILURE() << c.message;
        } catch (const Exception& error) {
            EXPECT_EQ(error.message().toStdString(), std::string(c.message));
        }
        if (c.focused)
            EXPECT_EQ(QApplication::focusWidget(), c.focused) << c.message;
        EXPECT_TRUE(form->PnlFecFilt->isVisible());
        EXPECT_EQ(designations.commandText(), before);
    }

    form->EdtFecIfil->setText(QStringLiteral("32/13/2024"));
    try {
        // Leaving a box checks that box alone, and its message spells "Válido" with a capital,
        // unlike the one from the apply button.
        form->EdtFecFiltExit(form->EdtFecIfil);
        ADD_FAILURE() << "a bad date left its box";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Formato de Fecha no Válido"));
    }

    QFocusEvent toMessage(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form->EdtFecIfil, &toMessage);
    EXPECT_TRUE(responder->prompts().isEmpty()) << "the focus of a message box is no exit";
    // The answer is queued before the event because the prompt comes up while sendEvent is still
    // running. Here the error ends as a prompt, whereas the direct call above throws it.
    responder->answer(mrOk);
    QFocusEvent byTab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form->EdtFecIfil, &byTab);
    ASSERT_EQ(responder->prompts().size(), 1);
    EXPECT_TRUE(responder->lastPrompt().text.startsWith(QStringLiteral("Formato de Fecha no Válido")))
        << responder->lastPrompt().text.toStdString();

    form->EdtFecIfil->clear();
    form->EdtFecIfil->setFocus();
    // The letters are dropped as they are typed: "1a5", the separator and "x2" leave 15, the
    // separator and 2. Backspace then removes the 2, which shows that the filter lets editing keys
    // through.
    QTest::keyClicks(form->EdtFecIfil, QStringLiteral("1a5") + FormatSettings::instance().dateSeparator + QStringLiteral("x2"));
    EXPECT_EQ(form->EdtFecIfil->text(), QStringLiteral("15") + FormatSettings::instance().dateSeparator + QStringLiteral("2"));
    QTest::keyClick(form->EdtFecIfil, Qt::Key_Backspace);
    EXPECT_EQ(form->EdtFecIfil->text(), QStringLiteral("15") + FormatSettings::instance().dateSeparator);
}

} // namespace
