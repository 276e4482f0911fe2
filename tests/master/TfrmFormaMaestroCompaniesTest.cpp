/*
 * Drives the master form's query button, company selector, start-up filter and grid keys on the
 * demo data, and checks both the statement each one leaves in the main dataset and the records it
 * returns. The fixture supplies the form, the dataset designations, the module state modulo and
 * the scripted prompt responder; the runner declared here plays the user inside the modal query
 * dialog. State that the form reads while starting is set before show(), and queries and company
 * changes come after it. Dialog scripts and prompt answers are queued before the click that needs
 * them, because the dialog runs to its end inside that click.
 */
#include "framework/controls/TVNavegador.h"
#include "lookup/TVQBE.h"
#include "lookup/TVXDBQbe.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "tests/master/MasterFormFixture.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The master form signed on with the demo data, whose six designations all belong to company 1,
// on a base statement without a condition of its own.
class CompaniesTest : public MasterFormTest {
protected:
    // The statement is set before a test calls show(), so it is the base on which the button
    // builds: company and condition are slipped in before its ORDER BY. Failures inside a dialog
    // script are turned into failures of the running test.
    void SetUp() override
    {
        MasterFormTest::SetUp();
        designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI"));
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }

    // The index counts rows of the selector, not company codes: in the demo list row 1 is company
    // 2. It is set first because the handler receives only the combo box and has to find the
    // choice there.
    void chooseCompany(int index)
    {
        form->cmbEmpresa->setCurrentIndex(index);
        form->cmbEmpresaChange(form->cmbEmpresa);
    }

    // The criterion typed into the dialog's row of the column, then accepted.
    void typeAndAccept(const QString& column, const QString& criterion)
    {
        // The script runs only when a later click opens the dialog, after this method has
        // returned, so column and criterion are captured by copy; references to them would dangle
        // by then.
        runner.on(QStringLiteral("TVQBE"), [=](Form& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
            // Column 3 holds the field name to look for and column 1 takes the criterion; row 0 is
            // left out of the search. A column that is not in the grid leaves it unchanged, and
            // the dialog is then accepted without a criterion.
            for (int row = 1; row < grid->rowCount(); ++row)
                if (grid->item(row, 3)->text() == column)
                    grid->item(row, 1)->setText(criterion);
            // The button is pressed, instead of setting the modal result, so that the dialog's own
            // acceptance builds the condition.
            dialog.findChild<SpeedButton*>(QStringLiteral("SpdBttnAceptar"))->click();
        });
    }

    // The start-up recognises its filter by the fields the descendant gave the main dataset.
    void givePersistentFields()
    {
        // The start-up tests call this once per filter, so the guard keeps the same fields from
        // being added twice to a dataset that already has them.
        if (designations.fieldCount() > 0)
            return;
        designations.addField(QStringLiteral("ACT_USUA"), FieldType::String, 8);
        designations.addField(QStringLiteral("COD_EMPR"), FieldType::Smallint);
        designations.addField(QStringLiteral("RMT_REGI"), FieldType::Integer);
        designations.addField(QStringLiteral("COD_EMPL"), FieldType::Float);
        designations.addField(QStringLiteral("NRO_CONT"), FieldType::String, 12);
        designations.addField(QStringLiteral("EST_DESI"), FieldType::String, 1);
    }

    ScriptedModalRunner runner;
};

// One run of the button: base is the dataset's statement before it, company and condition are what
// the button is given, statement is the trimmed text expected afterwards and records the count it
// must return.
struct QueryCase {
    const char* base;
    // Kept as text because blanks are tolerated: " 1" gives COD_EMPR = 1. "0" adds no company
    // condition at all.
    const char* company;
    // The block may begin with "and" or "where"; that word is dropped and the rest is joined with
    // the AND or WHERE the statement needs.
    const char* condition;
    const char* statement;
    int records;
};

// What the button sends: the base statement, the company and the user's block, also on bases with
// their own WHERE or ORDER BY; an "or" in the base or in the block never reaches other companies.
TEST_F(CompaniesTest, TheButtonRunsTheBaseWithTheCompanyAndTheBlock)
{
    show();
    // Brackets carry the rule about "or". The block (NRO_CONT=1) or (1=1) on company 2 becomes
    // COD_EMPR = 2 AND ((NRO_CONT=1) or (1=1)) and returns 0 records; without the outer brackets
    // AND would bind first and 1=1 would let in the records of company 1. A base condition with
    // "or" is bracketed for the same reason. When the main table has an alias, the company field
    // takes it, as in A.COD_EMPR.
    const QueryCase cases[] = {
        {"SELECT * FROM NM_ZLVNT", "1", "", "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1", 6},
        {"SELECT * FROM NM_ZLVNT", " 1", " and (UPPER(EST_DESI) like UPPER('a'))",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (UPPER(EST_DESI) like UPPER('a'))", 1},
        {"SELECT * FROM NM_ZLVNT A", "1", " and (A.NRO_CONT=2)",
         "SELECT * FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 AND (A.NRO_CONT=2)", 1},
        {"SELECT * FROM NM_ZLVNT", "0", " where  (NRO_CONT=1) and (COD_CARG=5001)",
         "SELECT * FROM NM_ZLVNT WHERE ((NRO_CONT=1) and (COD_CARG=5001))", 3},
        {"SELECT * FROM NM_ZLVNT WHERE EST_DESI = 'A' OR EST_DESI = 'P' ORDER BY RMT_REGI", "2", "",
         "SELECT * FROM NM_ZLVNT WHERE (EST_DESI = 'A' OR EST_DESI = 'P') AND COD_EMPR = 2 ORDER BY RMT_REGI", 0},
        {"SELECT * FROM NM_ZLVNT", "2", " and (NRO_CONT=1) or (1=1)",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 2 AND ((NRO_CONT=1) or (1=1))", 0},
        {"SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI", "1", " and (NRO_CONT=1) order by COD_EMPL DESC",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (NRO_CONT=1) order by COD_EMPL DESC", 5},
    };
    for (const QueryCase& c : cases) {
        designations.setCommandText(QString::fromUtf8(c.base));
        // The button keeps the base it captured earlier, so it is initialised again after each new
        // statement and before it gets the company and the condition.
        form->DBQbe1->Inicializar(false);
        form->DBQbe1->setFCodEmpr(QString::fromUtf8(c.company));
        form->DBQbe1->Vquery(QString::fromUtf8(c.condition));
        EXPECT_EQ(designations.commandText().trimmed().toStdString(), std::string(c.statement)) << c.base << " + " << c.condition;
        EXPECT_EQ(designations.recordCount(), c.records) << c.statement;
    }
    // The last case is still open here. Its block brought an ordering of its own, which replaced
    // the base's RMT_REGI, so the current record is the one with the highest COD_EMPL of the five.
    EXPECT_EQ(designations.fieldByName(QStringLiteral("COD_EMPL")).asInteger(), 1008) << "the block's ordering";
}

// The two failures leave different states. A block that smuggles in a second statement is refused
// before the dataset is touched, so the old text stays and the dataset remains open. A well-formed
// block on an unknown field is put into the dataset and fails when it runs, so the new text stays
// and the dataset ends up closed.
TEST_F(CompaniesTest, AFailedQueryReportsTheStatementAndARefusedBlockChangesNothing)
{
    show();
    const QString before = designations.commandText();
    EXPECT_THROW(form->DBQbe1->Vquery(QStringLiteral(" and 1=1; DELETE FROM NM_ZLVNT")), Exception);
    EXPECT_EQ(designations.commandText(), before);
    EXPECT_TRUE(designations.active());

    try {
        form->DBQbe1->Vquery(QStringLiteral(" and (NO_EXISTE = 1)"));
        ADD_FAILURE() << "the query ran";
    } catch (const Exception& error) {
        const QString statement = QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (NO_EXISTE = 1) ORDER BY RMT_REGI");
        // Only the end of the message is compared, which leaves the wording in front of the
        // statement free. The parts are separated by carriage returns alone.
        EXPECT_TRUE(error.message().trimmed().endsWith(QStringLiteral("\rCriterio de Busqueda :\r") + statement))
            << error.message().toStdString();
        EXPECT_EQ(form->DBQbe1->MensajeError(), error.message());
        EXPECT_EQ(designations.commandText().trimmed().toStdString(), statement.toStdString());
    }
    EXPECT_FALSE(designations.active());
    // An empty block asks for the company alone, so the failed condition is gone and all six
    // records come back.
    form->DBQbe1->Vquery(QString());
    EXPECT_EQ(designations.recordCount(), 6) << "the next query starts again from the base statement";
}

// The click captures the statement once, hands the dialog the rows and reruns the query with the
// condition the dialog built; the next click shows the criterion again.
TEST_F(CompaniesTest, AClickQueriesTheCompanyByExampleAndRemembersTheCriterion)
{
    show();
    EXPECT_EQ(designations.recordCount(), 0) << "the company opens empty until the user queries";
    typeAndAccept(QStringLiteral("EST_DESI"), QStringLiteral("a"));
    form->DBQbe1->click();
    // The typed "a" finds the record stored with 'A' because both sides go through UPPER. The
    // field is qualified with the table's name, since this base gives the table no alias.
    EXPECT_EQ(designations.commandText().trimmed().toStdString(),
              "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (UPPER(NM_ZLVNT.EST_DESI) like UPPER('a')) ORDER BY RMT_REGI");
    EXPECT_EQ(designations.recordCount(), 1);

    QString shown;
    // Captured by reference, unlike in typeAndAccept, because the dialog runs inside the click
    // below while shown is still alive.
    runner.on(QStringLiteral("TVQBE"), [&](Form& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->item(row, 3)->text() == u"EST_DESI")
                shown = grid->item(row, 1)->text();
        dialog.setModalResult(mrCancel);
    });
    form->DBQbe1->click();
    EXPECT_EQ(shown, QStringLiteral("a"));
    EXPECT_EQ(designations.recordCount(), 1) << "a cancelled dialog leaves the result";
}

// A criterion may bring its own operator: ">= 1" on TIP_SECC matches all six records of the
// company. The grid's model must then have as many rows as the dataset has records.
TEST_F(CompaniesTest, AQueryShowsTheDemoCompanysRecordsInTheGrid)
{
    show();
    // The size decides the dimensions of the picture saved at the end.
    form->resize(1100, 640);
    runner.on(QStringLiteral("TVQBE"), [](Form& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        for (int row = 1; row < grid->rowCount(); ++row)
            if (grid->item(row, 3)->text() == u"TIP_SECC")
                grid->item(row, 1)->setText(QStringLiteral(">= 1"));
        dialog.findChild<SpeedButton*>(QStringLiteral("SpdBttnAceptar"))->click();
    });
    form->DBQbe1->click();
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_EQ(designations.recordCount(), 6);
    EXPECT_EQ(form->DBGFrm->model()->rowCount(), 6);
    // grab() renders the form into a pixmap, and save() returns false when the file cannot be
    // written, so a missing picture fails the test.
    EXPECT_TRUE(form->grab().save(root.file(QStringLiteral("master-query.png"))));
}

// The contract filters and states join the contracts table; with the contract number among the
// criteria the join is direct, otherwise the employees are found in a sub-select.
TEST_F(CompaniesTest, ContractFiltersJoinTheContractsOfTheCompany)
{
    // The flag says whether NRO_CONT is excluded from the criteria. With it, three equalities
    // (company, employee, contract number) tie a record to its own contract. Without it, only
    // company and employee are left to join on, and a direct join would repeat a record for each
    // matching contract of its employee; the IN test on the sub-select asks only whether the
    // employee is among them, so nothing is repeated.
    const std::pair<bool, const char*> cases[] = {
        {false, "SELECT NM_ZLVNT.* FROM NM_ZLVNT, NM_CONTR WHERE NM_ZLVNT.COD_EMPR = 1 AND NM_ZLVNT.COD_EMPR = "
                "NM_CONTR.COD_EMPR AND NM_ZLVNT.COD_EMPL = NM_CONTR.COD_EMPL AND NM_ZLVNT.NRO_CONT = NM_CONTR.NRO_CONT "
                "AND (UPPER (NM_CONTR.COD_CARG) LIKE UPPER ('50%')) AND NM_CONTR.IND_ACTI in ('A','I') ORDER BY RMT_REGI"},
        {true, "SELECT NM_ZLVNT.* FROM NM_ZLVNT NM_ZLVNT WHERE NM_ZLVNT.COD_EMPR = 1 AND NM_ZLVNT.COD_EMPL IN "
               "(SELECT DISTINCT NM_ZLVNT.COD_EMPL FROM NM_ZLVNT, NM_CONTR WHERE NM_ZLVNT.COD_EMPR = 1 AND "
               "NM_ZLVNT.COD_EMPR = NM_CONTR.COD_EMPR AND NM_ZLVNT.COD_EMPL = NM_CONTR.COD_EMPL AND (UPPER "
               "(NM_CONTR.COD_CARG) LIKE UPPER ('50%')) AND NM_CONTR.IND_ACTI in ('A','I')) ORDER BY RMT_REGI"},
    };
    show();
    for (const auto& [withoutContractNumber, statement] : cases) {
        form->DBQbe1->setExcluirCampos(withoutContractNumber ? QStringList{QStringLiteral("NRO_CONT")} : QStringList{});
        // Row 0 of the filter grid is the COD_CARG filter, whose "50%" turns into a LIKE. The two
        // check boxes together give the list IND_ACTI in ('A','I').
        runner.on(QStringLiteral("TVQBE"), [](Form& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("CBAdicContr"))->setChecked(true);
            auto* filters = dialog.findChild<QTableWidget*>(QStringLiteral("SGAdicContr"));
            // The table takes ownership of the new item, so it is not deleted here.
            filters->setItem(0, 1, new QTableWidgetItem(QStringLiteral("50%")));
            dialog.findChild<QCheckBox*>(QStringLiteral("CBIndActiA"))->setChecked(true);
            dialog.findChild<QCheckBox*>(QStringLiteral("CBIndActiI"))->setChecked(true);
            dialog.findChild<SpeedButton*>(QStringLiteral("SpdBttnAceptar"))->click();
        });
        form->DBQbe1->click();
        EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
        EXPECT_EQ(designations.commandText().trimmed().toStdString(), std::string(statement));
        EXPECT_TRUE(designations.active());
    }

    // The statement of the second case is kept for comparison. Row 1 is the filter that the
    // message calls "Centro de Costo"; "5 or 1=1" is no valid criterion for it, so the user is
    // told and the query is not rebuilt.
    const QString before = designations.commandText();
    runner.on(QStringLiteral("TVQBE"), [](Form& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("CBAdicContr"))->setChecked(true);
        auto* filters = dialog.findChild<QTableWidget*>(QStringLiteral("SGAdicContr"));
        filters->setItem(1, 1, new QTableWidgetItem(QStringLiteral("5 or 1=1")));
        dialog.findChild<SpeedButton*>(QStringLiteral("SpdBttnAceptar"))->click();
    });
    responder->answer(mrOk);
    form->DBQbe1->click();
    EXPECT_TRUE(responder->lastPrompt().text.startsWith(QStringLiteral("El criterio del campo \"Centro de Costo\" no es válido")))
        << responder->lastPrompt().text.toStdString();
    EXPECT_EQ(designations.commandText(), before) << "a refused filter leaves the query as it was";
}

// The host sets up its parameters while the statement holds the base and its company, before the
// user's condition joins it.
TEST_F(CompaniesTest, TheHostSetsUpItsParametersOnTheBaseAndItsCompany)
{
    show();
    QString seen;
    // The callback runs inside Vquery and copies the text as it stands at that moment: COD_EMPR =
    // 1 is already in it, NRO_CONT=2 is not.
    form->DBQbe1->setOnSetupParametros([&] { seen = designations.commandText(); });
    form->DBQbe1->Vquery(QStringLiteral(" and (NRO_CONT=2)"));
    // simplified() also folds blanks within the text, so only the words and their order are
    // compared.
    EXPECT_EQ(seen.simplified().toStdString(), "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI");
    EXPECT_EQ(designations.commandText().simplified().toStdString(),
              "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (NRO_CONT=2) ORDER BY RMT_REGI");
    EXPECT_EQ(designations.recordCount(), 1);
}

// The employees filter joins the employees of the same company also for a dataset whose fields
// come from the server and so are gone once it is closed.
TEST_F(CompaniesTest, TheEmployeesFilterJoinsTheEmployeesOfTheCompany)
{
    show();
    // Secures the starting point: the open dataset has its company field although the test added
    // none by hand.
    ASSERT_TRUE(designations.findField(QStringLiteral("COD_EMPR")));
    runner.on(QStringLiteral("TVQBE"), [](Form& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("CBAdicEmple"))->setChecked(true);
        auto* filters = dialog.findChild<QTableWidget*>(QStringLiteral("SGAdicEmple"));
        filters->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Ana%")));
        dialog.findChild<SpeedButton*>(QStringLiteral("SpdBttnAceptar"))->click();
    });
    form->DBQbe1->click();
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    // An employee number may exist in more than one company, so the join on the number alone could
    // find somebody else's name. The company pair is therefore looked for in the text itself.
    EXPECT_TRUE(designations.commandText().contains(QStringLiteral("NM_ZLVNT.COD_EMPR = BI_EMPLE.COD_EMPR")))
        << designations.commandText().toStdString();
    EXPECT_EQ(designations.recordCount(), 1);
    EXPECT_EQ(designations.fieldByName(QStringLiteral("COD_EMPL")).asInteger(), 1001);
}

// Each call takes the first condition off the front of text, which is changed in place, and
// reports through more whether another one follows. UPPER and quotes are stripped from both sides:
// UPPER(COD_FLUJ) = UPPER('X') gives COD_FLUJ and X.
TEST(TfrmFormaMaestroFiltersTest, HallarVariyValorReadsOneConditionAtATime)
{
    QString text = QStringLiteral(" AND UPPER(COD_FLUJ) = UPPER('X') AND CAS_CONT = 5");
    bool more = true;
    QString value;
    QString variable;
    TfrmFormaMaestro::HallarVariyValor(text, more, value, variable);
    EXPECT_EQ(variable, QStringLiteral("COD_FLUJ"));
    EXPECT_EQ(value, QStringLiteral("X"));
    EXPECT_TRUE(more);
    TfrmFormaMaestro::HallarVariyValor(text, more, value, variable);
    EXPECT_EQ(variable, QStringLiteral("CAS_CONT"));
    EXPECT_EQ(value, QStringLiteral("5"));
    EXPECT_FALSE(more);

    // The calls above used up text and left more false, so both are set again.
    text = QStringLiteral("COD_EMPL=1007");
    more = true;
    TfrmFormaMaestro::HallarVariyValor(text, more, value, variable);
    EXPECT_EQ(variable, QStringLiteral("D_EMPL")) << "without AND the condition starts at the third character";
    EXPECT_EQ(value, QStringLiteral("1007"));
    EXPECT_FALSE(more);
}

TEST_F(CompaniesTest, SepararFromWhereFindsTheAliasOfTheMainTable)
{
    // The alias comes back in upper case, so "a" is reported as "A". In the last case the main
    // table is second in the FROM list, so the alias must be found by the table's name and not by
    // its position.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM NM_ZLVNT", ""},
        {"SELECT * FROM NM_ZLVNT A WHERE A.COD_EMPR = 1", "A"},
        {"SELECT a.* FROM NM_CONTR b, NM_ZLVNT a ORDER BY a.RMT_REGI", "A"},
    };
    for (const auto& [statement, alias] : cases) {
        designations.setCommandText(QString::fromUtf8(statement));
        // Starts with a value that is no alias, so the empty result of the first case proves that
        // the method wrote it.
        QString found = QStringLiteral("?");
        form->SepararFromWhere(found);
        EXPECT_EQ(found.toStdString(), std::string(alias)) << statement;
    }
}

TEST_F(CompaniesTest, ChangingTheCompanyTellsTheServerAndReopensItEmpty)
{
    modulo.gStEmpresaInicial.clear();
    show();
    chooseCompany(1);
    EXPECT_EQ(modulo.gStEmpresa, QStringLiteral("2"));
    EXPECT_EQ(application.tag(), 2);
    EXPECT_EQ(form->DBQbe1->FCodEmpr(), QStringLiteral("2"));
    EXPECT_EQ(form->CdsGnEmpre->fieldByName(QStringLiteral("INI_EMPR")).asString(), QStringLiteral("ANDINA"));
    EXPECT_TRUE(designations.active());
    EXPECT_EQ(designations.recordCount(), 0);
    // The condition 1=0 is never true, so the dataset opens with its fields but without records
    // until the user queries.
    EXPECT_EQ(designations.commandText().trimmed().toStdString(), "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 2 AND (1=0) ORDER BY RMT_REGI");
    EXPECT_EQ(modulo.gStSqlEmpresa, designations.commandText()) << "taken after the change";
    EXPECT_EQ(Color::controlColor(*form->pnlEmpresa), clInfoBk) << "not the host's company";
    // An empty block drops the 1=0 and asks for the whole company. Company 2 has no demo records,
    // so the result is 0 here, and 6 after the return to company 1 below.
    form->DBQbe1->Vquery(QString());
    EXPECT_EQ(designations.recordCount(), 0) << "the server and the query are on company 2";

    // Set before the change, because the colour depends on whether the chosen company is the
    // host's: company 2 got clInfoBk above, company 1 now gives clBtnFace.
    modulo.gStEmpresaInicial = QStringLiteral("1");
    chooseCompany(0);
    EXPECT_EQ(Color::controlColor(*form->PD), clBtnFace);
    form->DBQbe1->Vquery(QString());
    EXPECT_EQ(designations.recordCount(), 6);
}

TEST_F(CompaniesTest, TheEntryWithoutCompanyHidesInsertingUntilARealCompany)
{
    show();
    StringList codes;
    // Codes and names are matched by position. With this list the row number and the company code
    // are the same, so chooseCompany(0) picks the entry without company.
    codes.setCommaText(QStringLiteral("0,1,2"));
    StringList names;
    names.setCommaText(QStringLiteral("Ninguna,Vorlix,Andina"));
    form->LlenarComboEmpresas(codes, names);
    const auto insertShown = [&] { return form->VNvgdrFrm->visibleButtons().testFlag(nbInsert); };
    ASSERT_TRUE(insertShown());
    chooseCompany(0);
    EXPECT_FALSE(insertShown());
    EXPECT_EQ(application.tag(), 0);
    // No company condition is added for code 0, so 1=0 alone keeps the dataset empty.
    EXPECT_EQ(designations.commandText().trimmed().toStdString(), "SELECT * FROM NM_ZLVNT WHERE (1=0) ORDER BY RMT_REGI");
    EXPECT_EQ(designations.recordCount(), 0);
    chooseCompany(1);
    EXPECT_TRUE(insertShown());

    // Only the insert button is taken out of the set. This happens while a real company is
    // selected, so passing through the entry without company and back must restore the earlier
    // state and not simply show the button.
    form->VNvgdrFrm->setVisibleButtons(form->VNvgdrFrm->visibleButtons() & ~NavButtonSet(nbInsert));
    chooseCompany(0);
    chooseCompany(2);
    EXPECT_FALSE(insertShown()) << "a button the rights hid stays hidden";
}

// One start of the form: rights begins with the company code, and filter is the host's condition
// with bars in place of blanks.
struct StartupCase {
    const char* rights;
    const char* filter;
    const char* statement;
    int records;
};

// The host's filter opens the records it names on the company the selector shows, and starts the
// record it describes.
TEST_F(CompaniesTest, TheStartUpFilterOpensTheNamedRecordsOfTheSelectedCompany)
{
    // The filter is rebuilt from its fields, not copied. COD_EMPL is a Float field, so 1007 goes
    // in bare; NRO_CONT is a String field, so 1 becomes '1'; the UPPER around EST_DESI and its
    // value is dropped. The whole is bracketed behind the company.
    const StartupCase cases[] = {
        {"1CSSSSSSSSS", "AND|COD_EMPL=1007",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (COD_EMPL = 1007) ORDER BY RMT_REGI", 1},
        {"1CSSSSSSSSS", "AND|UPPER(EST_DESI)=UPPER('A')|AND|NRO_CONT=1",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (EST_DESI = 'A' AND NRO_CONT = '1') ORDER BY RMT_REGI", 1},
        // The rights name company 7, which the user may not work with: the selector falls back to 1.
        {"7CSSSSSSSSS", "AND|COD_EMPL=1007",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (COD_EMPL = 1007) ORDER BY RMT_REGI", 1},
    };
    for (const StartupCase& c : cases) {
        // The filter is used up by one start, so each case gets a new form. Rights and filter are
        // in place before it is created; the statement and the fields follow before show(), which
        // runs the start-up.
        modulo.gStDerechos = QString::fromUtf8(c.rights);
        modulo.gStFiltroInicial = QString::fromUtf8(c.filter);
        createForm();
        designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI"));
        givePersistentFields();
        show();
        EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
        EXPECT_EQ(designations.commandText().trimmed().toStdString(), std::string(c.statement)) << c.filter;
        EXPECT_FALSE(modulo.gBoFiltroInicial);
        EXPECT_EQ(designations.state(), DataSetState::Insert) << "a filter outside a flow starts its record";
        // The record being started is not counted, so this is the number of records the filter
        // opened.
        EXPECT_EQ(designations.recordCount(), c.records) << c.filter;
    }
    // The current record is the one being inserted: it has its employee from the filter and its
    // user from the sign-on.
    EXPECT_EQ(designations.fieldByName(QStringLiteral("COD_EMPL")).asInteger(), 1007);
    EXPECT_EQ(designations.fieldByName(QStringLiteral("ACT_USUA")).asString(), QStringLiteral("ADMIN"));
}

TEST_F(CompaniesTest, AStartUpFilterThatIsNotAComparisonOfAFieldIsRefused)
{
    // The three filters bring in an OR, a field the dataset does not have and a sub-select in
    // place of a value. The first two begin with a valid comparison, which does not save the
    // filter.
    for (const char* filter : {"AND|COD_EMPL=1007|OR|1=1", "AND|COD_EMPL=1007|AND|COD_EMPLX=1",
                               "AND|COD_EMPL=(SELECT|MAX(COD_EMPL)|FROM|NM_ZLVNT)"}) {
        modulo.gStFiltroInicial = QString::fromUtf8(filter);
        createForm();
        designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI"));
        givePersistentFields();
        responder->answer(mrOk);
        show();
        EXPECT_TRUE(promptTexts().join(u'|').contains(QStringLiteral("El filtro inicial no es válido")))
            << filter << ": " << promptTexts().join(u'|').toStdString();
        // Closed or empty are both accepted; what counts is that no record is shown.
        EXPECT_FALSE(designations.active() && designations.recordCount() > 0) << filter;
    }
}

// Down on the last record (or Tab on its last column) appends in the grid, except for a user
// without the insert right, who stays on the last record.
TEST_F(CompaniesTest, WithoutTheInsertRightTheGridAppendsNothing)
{
    show();
    form->DBQbe1->Vquery(QString());
    ASSERT_EQ(designations.recordCount(), 6);
    // The handler gets the key by reference, and setting it to 0 keeps it from the grid. So
    // keyAfter is 0 where an append must be stopped and equals key where the grid may go on.
    struct Case {
        const char* right;
        bool last;
        int key;
        int keyAfter;
    };
    // Without the right, Down is swallowed on the last record but not on the first, where there is
    // still a record to move to. Up appends nothing, so it passes even on the last record.
    const Case cases[] = {
        {"N", true, Qt::Key_Down, 0},
        {"N", false, Qt::Key_Down, Qt::Key_Down},
        {"N", true, Qt::Key_Tab, 0},
        {"N", true, Qt::Key_Up, Qt::Key_Up},
        {"S", true, Qt::Key_Down, Qt::Key_Down},
    };
    for (const Case& c : cases) {
        modulo.gStPermInsertar = QString::fromUtf8(c.right);
        if (c.last)
            designations.last();
        else
            designations.first();
        // Tab leaves the record only from the last column, so that column is selected for every
        // case.
        form->DBGFrm->setSelectedIndex(form->DBGFrm->columnCount() - 1);
        const int recNo = designations.recNo();
        int key = c.key;
        form->DBGFrmKeyDown(*form->DBGFrm, key, Qt::NoModifier);
        EXPECT_EQ(key, c.keyAfter) << c.right << " " << c.key;
        // The handler only decides about the key; it must leave the dataset on its record and its
        // controls enabled.
        EXPECT_EQ(designations.recNo(), recNo);
        EXPECT_FALSE(designations.controlsDisabled());
    }

    modulo.gStPermInsertar = QStringLiteral("N");
    designations.last();
    // This key goes through Qt's event delivery, so the grid's own reaction is tested along with
    // the handler.
    QTest::keyClick(form->DBGFrm, Qt::Key_Down);
    EXPECT_EQ(designations.state(), DataSetState::Browse) << "the grid's own append is blocked";
    EXPECT_EQ(designations.recordCount(), 6);
}

} // namespace
