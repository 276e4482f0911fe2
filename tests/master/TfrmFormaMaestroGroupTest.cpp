/*
 * Drives the master form's group delete and group update through its menu actions and checks the
 * outcome in the rows left in NM_ZLVNT, in the audit rows of GN_LOGBO and in whether the main
 * dataset is still open. A test selects records through the query block, queues the answers to the
 * dialogs and prompts it expects, and triggers the action last, because the action asks while it
 * runs. The LogGeneral actions treat the selection with one statement, the LogRegistro actions go
 * record by record. The closing tests cover the form's own events: the stamp before a post,
 * closing, Tab and destruction.
 */
#include "framework/data/SDataSource.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "services/TFrmGnUpdate.h"
#include "tests/master/MasterFormFixture.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// LogGeneral1 asks with this text. LogRegistro1 puts a blank before the question mark, so its
// tests spell the question out.
const QString kDeleteQuestion = QStringLiteral("Realmente Desea Borrar Toda La Selección?");
const QString kUpdateQuestion = QStringLiteral("Realmente Desea Actualizar Toda La Selección?");
// LogRegistro2 shows this text in two situations: when the edit right is missing and when the main
// query has several tables.
const QString kUpdateRefused = QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo");

// The master form signed on with the demo data: company 1 holds the six designations, those of
// RMT_REGI 3 and 6 in the seccional type 2. The main dataset has the persistent fields the group
// update lists.
class GroupTest : public MasterFormTest {
protected:
    void SetUp() override
    {
        MasterFormTest::SetUp();
        // A problem the runner reports in a scripted dialog fails the running test with the
        // runner's message.
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        const std::pair<const char*, FieldType> campos[] = {
            {"ACT_USUA", FieldType::String}, {"ACT_HORA", FieldType::DateTime}, {"ACT_ESTA", FieldType::String},
            {"COD_EMPR", FieldType::Smallint}, {"RMT_REGI", FieldType::Integer}, {"COD_EMPL", FieldType::Float},
            {"TIP_SECC", FieldType::Integer}, {"NRO_APRO", FieldType::String}, {"FEC_SOLI", FieldType::DateTime},
        };
        // Strings get a length of 20; the other types take 0 because their size follows from the
        // type.
        for (const auto& [nombre, tipo] : campos)
            designations.addField(QString::fromLatin1(nombre), tipo, tipo == FieldType::String ? 20 : 0);
        // The ordering gives the record by record tests a known sequence: 1 and 2 are the first
        // records to go.
        designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI"));
        show();
    }

    // The user's query: the company's records that the block selects.
    void select(const QString& block)
    {
        // The block continues the condition on the company, so it begins with "and": " and
        // (TIP_SECC = 1)" ends up as WHERE COD_EMPR = 1 AND (TIP_SECC = 1). An empty block selects
        // all six records. A failed ASSERT_TRUE leaves this helper but not the test that called
        // it.
        form->DBQbe1->Vquery(block);
        ASSERT_TRUE(designations.active());
    }

    // Reads the table through the engine and not through the dataset, which a successful group
    // command leaves closed.
    QList<int> remaining(int company = 1) const
    {
        QList<int> numbers;
        for (const auto& row : engine->select(
                 QStringLiteral("SELECT RMT_REGI FROM NM_ZLVNT WHERE COD_EMPR = ? ORDER BY RMT_REGI"), {company}))
            numbers << row[0].toInt();
        return numbers;
    }

    // Types the values into the group update dialog and accepts them.
    void typeAndAccept(const QList<std::pair<QString, QString>>& valores)
    {
        // The values are captured by copy: the script runs later, when the action opens the
        // dialog, and by then the caller's temporary list is gone.
        runner.on(QStringLiteral("TFrmGnUpdate"), [valores](Form& form) {
            auto& dialog = static_cast<TFrmGnUpdate&>(form);
            for (const auto& [campo, valor] : valores)
                for (int row = 0; row < dialog.StrngGrdUpdate->rowCount(); ++row)
                    if (dialog.StrngGrdUpdate->item(row, 1)->text() == campo)
                        dialog.StrngGrdUpdate->item(row, 3)->setText(valor);
            // Accepting comes after the loop so that one click carries every value typed.
            dialog.SpeedButton1->click();
        });
    }

    // Belongs to the fixture so that a script registered by typeAndAccept is still there when a
    // later action opens the dialog.
    ScriptedModalRunner runner;
};

struct DeleteCase {
    const char* query;
    const char* statement;
};

// The DELETE of the selection: the table without FROM, the condition without alias and ordering,
// the literals as they stand.
TEST_F(GroupTest, TheGroupDeleteStatementIsTheMainQuerysOneTableAndCondition)
{
    // In the first case A.COD_EMPR and A.COD_SECC lose their alias while the quoted 'a.Med' keeps
    // its prefix, so the alias cannot be removed by a plain text replacement. In the second case
    // the table name comes back in capitals, the condition keeps its own case, and the line break
    // before the ordering goes with it.
    const DeleteCase cases[] = {
        {"SELECT A.* FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 AND A.COD_SECC = 'a.Med' ORDER BY A.RMT_REGI",
         " DELETE \r\nNM_ZLVNT WHERE COD_EMPR = 1 AND COD_SECC = 'a.Med'\r\n"},
        {"select *\r\nfrom nm_zlvnt\r\nwhere Cod_Empr = 1 and Nro_Apro = 'Res 1'\r\norder by rmt_regi",
         " DELETE \r\nNM_ZLVNT where Cod_Empr = 1 and Nro_Apro = 'Res 1'\r\n"},
    };
    for (const DeleteCase& c : cases) {
        designations.setCommandText(QString::fromUtf8(c.query));
        StringList lines;
        // The result is two lines, each ended by \r\n, and the first has a blank on either side of
        // DELETE; the comparison is exact, so these count.
        form->GenerarSqlBorrado(lines);
        EXPECT_EQ(lines.text(), QString::fromUtf8(c.statement)) << c.query;
    }
}

// Several tables are refused before any question; so is a join.
TEST_F(GroupTest, GroupCommandsOnAQueryOfSeveralTablesAreRefusedBeforeAnyQuestion)
{
    // The two forms of a join are tried, the comma list and the JOIN keyword, since each names its
    // second table in a different place.
    for (const char* query : {"SELECT A.* FROM NM_ZLVNT A, BI_EMPLE B WHERE A.COD_EMPL = B.COD_EMPL",
                              "SELECT A.* FROM NM_ZLVNT A JOIN BI_EMPLE B ON A.COD_EMPL = B.COD_EMPL WHERE A.COD_EMPR = 1"}) {
        designations.setCommandText(QString::fromUtf8(query));
        for (QAction* command : {form->LogGeneral1, form->LogGeneral2}) {
            // The reply is queued without a text because just the first line of the message is
            // compared afterwards.
            responder->answer(mrOk);
            command->trigger();
            EXPECT_TRUE(responder->lastPrompt().text.startsWith(QStringLiteral("La consulta principal debe ser de una única tabla.\r")))
                << responder->lastPrompt().text.toStdString();
        }
        responder->expect(kUpdateRefused, mrOk);
        form->LogRegistro2->trigger();
    }
    EXPECT_EQ(remaining(), QList<int>({1, 2, 3, 4, 5, 6}));
}

// The observations of the deleted designations go with them.
TEST_F(GroupTest, TheGroupDeleteByStatementDeletesTheSelectionAndLeavesOneAuditRow)
{
    // Type 1 takes in records 1, 2, 4 and 5, which leaves 3 and 6 after the delete.
    select(QStringLiteral(" and (TIP_SECC = 1)"));
    // The refused run comes first: it must leave both the rows and the open dataset as they were,
    // so the second run works on the same selection.
    responder->expect(kDeleteQuestion, mrNo);
    form->LogGeneral1->trigger();
    EXPECT_EQ(remaining(), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(designations.active());

    // One second of slack for a time stored without its fraction: 10:00:00 in the table would
    // otherwise lie before a start taken at 10:00:00.400.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    responder->expect(kDeleteQuestion, mrYes);
    form->LogGeneral1->trigger();
    EXPECT_EQ(responder->lastPrompt().caption, form->TituloForma());
    EXPECT_EQ(remaining(), QList<int>({3, 6}));
    // The three observations of the demo data hang from designations in this selection, so the
    // table ends up empty.
    EXPECT_TRUE(engine->select(QStringLiteral("SELECT * FROM NM_PDDJE"), {}).empty());
    EXPECT_FALSE(designations.active());

    const auto rows = engine->select(
        QStringLiteral("SELECT COD_USUA, FEC_HORA, NOM_TABL, DES_CAMB FROM GN_LOGBO WHERE TIP_OPER = 'D'"), {});
    // Four records were deleted by one statement, hence one row. The assertion also protects the
    // reads of rows[0] below.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString().trimmed(), QStringLiteral("ADMIN"));
    EXPECT_GE(rows[0][1].toDateTime().toQDateTime(), before);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("NM_ZLVNT"));
    // The logged text is the generated statement without its leading blank and its last line end;
    // the break after DELETE stays.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("DELETE \r\nNM_ZLVNT WHERE COD_EMPR = 1 AND (TIP_SECC = 1)"));
}

// A designation with a workflow task keeps the whole selection: the server's refusal is shown,
// nothing is deleted or logged and the dataset stays open.
TEST_F(GroupTest, ADesignationWithAWorkflowTaskStopsTheGroupDelete)
{
    engine->execute(QStringLiteral("INSERT INTO WF_NTARE (CAS_CONT, COD_FLUJ, COD_PROC) VALUES (77, 1, 1)"), {});
    // Record 4 belongs to the selection of type 1, so this one task must also hold back records 1,
    // 2 and 5.
    engine->execute(QStringLiteral("UPDATE NM_ZLVNT SET CAS_CONT = 77 WHERE RMT_REGI = 4"), {});
    select(QStringLiteral(" and (TIP_SECC = 1)"));
    responder->expect(kDeleteQuestion, mrYes);
    // The second reply is for the error message that follows the accepted question.
    responder->answer(mrOk);
    form->LogGeneral1->trigger();
    EXPECT_TRUE(responder->lastPrompt().text.startsWith(QStringLiteral("Error al borrar los Registros seleccionados: \r")))
        << responder->lastPrompt().text.toStdString();
    EXPECT_EQ(remaining(), QList<int>({1, 2, 3, 4, 5, 6}));
    // The observations must survive too: a delete that stopped halfway would show here as fewer
    // than three rows.
    EXPECT_EQ(engine->select(QStringLiteral("SELECT * FROM NM_PDDJE"), {}).size(), 3u);
    EXPECT_TRUE(engine->select(QStringLiteral("SELECT * FROM GN_LOGBO"), {}).empty());
    EXPECT_TRUE(designations.active());
}

// The condition's parameters travel with the statement, in the order they first appear.
TEST_F(GroupTest, TheMainQuerysParametersTravelWithTheGroupDelete)
{
    designations.close();
    designations.setCommandText(
        QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = :P_COD_EMPR AND TIP_SECC = :P_TIP_SECC"));
    // The values are set in the opposite order to the text. If they were exchanged, the statement
    // would ask for company 2 and type 1, so the result 1, 2, 4, 5 shows that each value reached
    // its own name.
    designations.params().paramByName(QStringLiteral("P_TIP_SECC")).setAsInteger(2);
    designations.params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(1);
    designations.open();
    responder->expect(kDeleteQuestion, mrYes);
    form->LogGeneral1->trigger();
    EXPECT_EQ(remaining(), QList<int>({1, 2, 4, 5}));
}

TEST_F(GroupTest, WithoutTheDeleteRightNeitherGroupDeleteAsks)
{
    select(QString());
    // The right is withdrawn after the query because the commands look at it when they are
    // triggered.
    modulo.gStPermBorrar = QStringLiteral("N");
    responder->expect(QStringLiteral("Usuario No Tiene Permiso De Borrado"), mrOk);
    form->LogGeneral1->trigger();
    EXPECT_EQ(responder->lastPrompt().caption, form->TituloForma());
    responder->expect(QStringLiteral("Usuario No Tiene Permiso De Borrado"), mrOk);
    form->LogRegistro1->trigger();
    EXPECT_EQ(remaining(), QList<int>({1, 2, 3, 4, 5, 6}));
}

// Record by record starts at the first record whatever the current one, asks for each, and a
// Cancel ends the loop without a word, leaving the records deleted so far.
TEST_F(GroupTest, RecordByRecordStartsAtTheFirstAndEachRecordIsAskedFor)
{
    select(QString());
    // Puts the cursor on record 6. A loop that began at the current record would not leave 3, 4, 5
    // and 6 below.
    designations.last();
    // OK is the consent here, whereas the delete by statement is accepted with Yes.
    responder->expect(QStringLiteral("Realmente Desea Borrar Toda La Selección ?"), mrOk);
    responder->expect(QStringLiteral("Eliminar Registro ?"), mrOk);
    responder->expect(QStringLiteral("Eliminar Registro ?"), mrOk);
    responder->expect(QStringLiteral("Eliminar Registro ?"), mrCancel);
    form->LogRegistro1->trigger();
    EXPECT_EQ(remaining(), QList<int>({3, 4, 5, 6}));
    // One opening question and three record questions make four prompts; the third record question
    // is the one cancelled.
    EXPECT_EQ(responder->prompts().size(), 4) << "no message after the Cancel";

    // No new query is needed: the cancelled run left the dataset usable, and its four remaining
    // records take four answers.
    responder->expect(QStringLiteral("Realmente Desea Borrar Toda La Selección ?"), mrOk);
    for (int i = 0; i < 4; ++i)
        responder->expect(QStringLiteral("Eliminar Registro ?"), mrOk);
    form->LogRegistro1->trigger();
    EXPECT_TRUE(remaining().isEmpty());
    // Two records from the cancelled run and four from this one give six audit rows.
    EXPECT_EQ(engine->select(QStringLiteral("SELECT * FROM GN_LOGBO WHERE TIP_OPER = 'D'"), {}).size(), 6u)
        << "one audit row per record";
}

TEST_F(GroupTest, TheGroupUpdateByStatementCarriesACommaAndADate)
{
    select(QStringLiteral(" and (TIP_SECC = 2)"));
    // The comma inside the first value must not split it into two values or two assignments. The
    // date is typed day first and has to arrive as 15 March 2024.
    typeAndAccept({{QStringLiteral("NRO_APRO"), QStringLiteral("RES 9, anexo")},
                   {QStringLiteral("FEC_SOLI"), QStringLiteral("15/03/2024")}});
    responder->expect(kUpdateQuestion, mrOk);
    form->LogGeneral2->trigger();
    EXPECT_FALSE(designations.active());

    const auto rows = engine->select(QStringLiteral("SELECT RMT_REGI, NRO_APRO, FEC_SOLI, ACT_USUA, ACT_ESTA FROM "
                                                    "NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"),
                                     {});
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        const bool changed = row[0].toInt() == 3 || row[0].toInt() == 6;
        // Comparing the match with the flag checks both directions: records 3 and 6 must hold the
        // value and the other four must not.
        EXPECT_EQ(varToStr(row[1]) == u"RES 9, anexo", changed) << row[0].toInt();
        EXPECT_EQ(varToStr(row[2]) == dateToStr(DateTime::encodeDate(2024, 3, 15)), changed) << row[0].toInt();
        if (changed) {
            EXPECT_EQ(row[3].toString().trimmed(), QStringLiteral("ADMIN"));
            EXPECT_EQ(row[4].toString(), QStringLiteral("A"));
        }
    }
    const auto audit = engine->select(QStringLiteral("SELECT NOM_TABL, DES_CAMB FROM GN_LOGBO WHERE TIP_OPER = 'E'"), {});
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0][0].toString(), QStringLiteral("NM_ZLVNT"));
    // The text value is logged as a quoted literal, while the date and the three ACT_ columns
    // appear as parameter names. The double blanks before the assigned fields are part of the
    // exact comparison.
    EXPECT_EQ(audit[0][1].toString(),
              QStringLiteral("Update NM_ZLVNT set  NRO_APRO = 'RES 9, anexo',  FEC_SOLI = :PDT_NUEVO_FEC_SOLI, ACT_USUA = "
                             ":PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1 AND "
                             "(TIP_SECC = 2)"));
}

TEST_F(GroupTest, TheGroupUpdateRecordByRecordCarriesACommaAndADate)
{
    select(QStringLiteral(" and (TIP_SECC = 2)"));
    typeAndAccept({{QStringLiteral("NRO_APRO"), QStringLiteral("RES 9, anexo")},
                   {QStringLiteral("FEC_SOLI"), QStringLiteral("15/03/2024")}});
    responder->expect(kUpdateQuestion, mrOk);
    // The same input as for the update by statement, now sent through the record by record path.
    form->LogRegistro2->trigger();
    EXPECT_FALSE(designations.active());
    const auto rows = engine->select(
        QStringLiteral("SELECT RMT_REGI FROM NM_ZLVNT WHERE NRO_APRO = 'RES 9, anexo' AND FEC_SOLI = '2024-03-15 00:00:00'"),
        {});
    ASSERT_EQ(rows.size(), 2u);
    // The query has no ordering, so the two numbers are compared by their sum: 3 + 6 = 9.
    EXPECT_EQ(rows[0][0].toInt() + rows[1][0].toInt(), 9);
    EXPECT_EQ(engine->select(QStringLiteral("SELECT * FROM GN_LOGBO WHERE TIP_OPER = 'E'"), {}).size(), 2u)
        << "the audit trail's row per record";
}

TEST_F(GroupTest, GroupUpdatesAskNothingWithoutTheEditRightAndStopAtNo)
{
    select(QString());
    // Cancelling the dialog ends the command before the question, which is why no prompt is queued
    // for this run.
    runner.answer(QStringLiteral("TFrmGnUpdate"), mrCancel);
    form->LogGeneral2->trigger();
    typeAndAccept({{QStringLiteral("NRO_APRO"), QStringLiteral("X")}});
    // Here the dialog is accepted and the question is declined, the second point at which the user
    // can stop.
    responder->expect(kUpdateQuestion, mrCancel);
    form->LogRegistro2->trigger();
    EXPECT_TRUE(designations.active());

    // No dialog script is registered for this part: the refusal comes before the values are asked
    // for.
    modulo.gStPermEditar = QStringLiteral("N");
    for (QAction* command : {form->LogGeneral2, form->LogRegistro2}) {
        responder->expect(kUpdateRefused, mrOk);
        command->trigger();
        EXPECT_EQ(responder->lastPrompt().caption, form->TituloForma());
    }
    EXPECT_TRUE(engine->select(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE NRO_APRO = 'X'"), {}).empty());
}

// The server's refusal reaches the user with its message, both wrappings on their own lines, and
// leaves neither a change nor an audit row.
TEST_F(GroupTest, ARefusedGroupUpdateReportsTheServersMessage)
{
    select(QString());
    // Asking for the number 77 on all six records at once is the change that the server turns
    // down.
    typeAndAccept({{QStringLiteral("RMT_REGI"), QStringLiteral("77")}});
    responder->expect(kUpdateQuestion, mrOk);
    // One reply answers the question above, this one closes the error message.
    responder->answer(mrOk);
    form->LogGeneral2->trigger();
    const QString text = responder->lastPrompt().text;
    // The outer text comes first and the inner one follows it after a \r, so the message is
    // checked once by its start and once by its content.
    EXPECT_TRUE(text.startsWith(QStringLiteral("No fue posible actualizar la selección: \r"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\rError al actualizar los Registros seleccionados: \r"))) << text.toStdString();
    EXPECT_EQ(remaining(), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(engine->select(QStringLiteral("SELECT * FROM GN_LOGBO WHERE TIP_OPER = 'E'"), {}).empty());
    EXPECT_TRUE(designations.active());
}

TEST_F(GroupTest, DatasetsOfTheBeforePostListTakeTheServersTime)
{
    int kept = 0;
    // The entry refers to the local counter, so it has to leave the list before the test ends; the
    // clear below sees to that.
    form->ListaBeforePost.push_back({&designations, [&](DataSet&) { ++kept; }});
    // The dataset's event is routed to the form, which looks the dataset up in its list, runs the
    // entry's handler and sets ACT_HORA.
    designations.setBeforePost([this](DataSet& dataSet) { form->BeforePostMaestro(dataSet); });
    select(QString());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    designations.edit();
    designations.fieldByName(QStringLiteral("NRO_APRO")).setAsString(QStringLiteral("RES 1"));
    // A date far in the past makes the replacement visible: after the post the field must not lie
    // before the start of the test.
    designations.fieldByName(QStringLiteral("ACT_HORA")).setAsDateTime(DateTime::encodeDate(2000, 1, 1));
    designations.post();
    EXPECT_EQ(kept, 1);
    EXPECT_GE(designations.fieldByName(QStringLiteral("ACT_HORA")).asDateTime().toQDateTime(), before);

    // With the list empty the same handler leaves the dataset alone: the counter stays at 1 and
    // the date of 2000 survives the post.
    form->ListaBeforePost.clear();
    designations.edit();
    designations.fieldByName(QStringLiteral("ACT_HORA")).setAsDateTime(DateTime::encodeDate(2000, 1, 1));
    designations.post();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(designations.fieldByName(QStringLiteral("ACT_HORA")).asDateTime(), DateTime::encodeDate(2000, 1, 1));
}

TEST_F(GroupTest, ClosingAsksAboutTheColoursOnlyWhenTheyChanged)
{
    const QString colours = SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\textos.ini"));
    form->close();
    EXPECT_TRUE(responder->prompts().isEmpty());

    // With the flag set, closing asks once; the answer No must leave the colours file unwritten.
    modulo.gBoColoresCambiados = true;
    responder->expect(QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"), mrNo);
    // The form was closed above and is shown again so that it can be closed a second time.
    form->show();
    form->close();
    EXPECT_FALSE(QFile::exists(colours));
}

// The form previews Tab: it moves between the controls, but the grid keeps its own.
TEST_F(GroupTest, TabMovesTheFocusOutsideTheGridOnly)
{
    // Qt reports a focus widget just for the active window, so the form is activated before the
    // focus is compared.
    QApplication::setActiveWindow(form.get());
    form->cmbEmpresa->setFocus();
    // The handler takes the key by reference and clears it once it has dealt with it, which stops
    // any further treatment of the Tab.
    QChar key = u'\t';
    form->FormKeyPress(form.get(), key, Qt::NoModifier);
    EXPECT_TRUE(key.isNull());
    EXPECT_NE(QApplication::focusWidget(), form->cmbEmpresa);

    form->DBGFrm->setFocus();
    // The first call cleared the key, so it is set again; in the grid it must come back unchanged.
    key = u'\t';
    form->FormKeyPress(form.get(), key, Qt::NoModifier);
    EXPECT_EQ(key, u'\t');
    EXPECT_EQ(QApplication::focusWidget(), form->DBGFrm);
}

TEST_F(GroupTest, DestroyingTheFormFreesTheWorkflowPanel)
{
    // The panel has no parent, so Qt's ownership would not delete it along with the form; the
    // form's destruction has to do it.
    modulo.gFrmWorkFlow = new QWidget;
    form.reset();
    EXPECT_TRUE(modulo.gFrmWorkFlow.isNull());
}

} // namespace
