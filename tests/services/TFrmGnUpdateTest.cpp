/*
 * Follows a group update from the dataset's fields to the SQL statement. PLsGn_GenerarEstructura
 * turns the fields into a list of names, labels and type letters, the dialog shows that list as a
 * grid, and the values typed there come back as pairs from FboGn_EstructurarCambios or as an
 * Update from FboGn_EstructurarUpdate. Both calls show the dialog modally, so a test must register
 * its script before calling them. The fixture builds the list once per test, and its helpers type
 * into the grid by field name.
 */
#include "services/TFrmGnUpdate.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/ScriptedResponder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A main dataset shaped like the designations, with every kind of column the list sorts out.
class TFrmGnUpdateTest : public ::testing::Test {
protected:
    TFrmGnUpdateTest()
    {
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        responder.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        // The alias, the condition and the ordering are all there to be worked on: the statement
        // expected below keeps the table and COD_EMPR = 1, but neither "A." nor the ORDER BY.
        designations.setCommandText(
            QStringLiteral("SELECT A.* FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 ORDER BY A.COD_JEDE"));
        // cod_empr and Adj_Guid are not in upper case, so names must be matched whatever their
        // case. The list keeps eight of these fourteen columns.
        const std::pair<const char*, FieldType> campos[] = {
            {"ACT_USUA", FieldType::String},   {"ACT_HORA", FieldType::DateTime}, {"ACT_ESTA", FieldType::String},
            {"cod_empr", FieldType::Smallint}, {"RMT_REGI", FieldType::Integer},  {"COD_SECC", FieldType::String},
            {"COD_ARBO", FieldType::Smallint}, {"SUE_EJEF", FieldType::Float},    {"FEC_SOLI", FieldType::DateTime},
            {"FEC_INCR", FieldType::Date},     {"CAS_CONT", FieldType::Integer},  {"Adj_Guid", FieldType::String},
            {"OBS_ERVA", FieldType::Memo},     {"SUE_DIFE", FieldType::Currency},
        };
        // Only text fields take a length; the others are declared with 0.
        for (const auto& [nombre, tipo] : campos)
            designations.addField(QString::fromLatin1(nombre), tipo, tipo == FieldType::String ? 20 : 0)
                .setDisplayLabel(QStringLiteral("Etiqueta ") + QString::fromLatin1(nombre));
        // Neither of these is a stored column, so an Update could not set them.
        designations.addField(QStringLiteral("NOM_EMPL"), FieldType::String, 60, FieldKind::Calculated);
        designations.addField(QStringLiteral("NOM_CARG"), FieldType::String, 60, FieldKind::Lookup);
        dialog.PLsGn_GenerarEstructura(designations, lista, false);
    }
    // The format settings are shared by the whole process, and one test changes the date format;
    // without the reset it would leak into later tests.
    ~TFrmGnUpdateTest() override { FormatSettings::instance().reset(); }

    // One showing of the dialog: the action types values into VALOR by field name, then acts.
    void on(std::function<void(TFrmGnUpdate&)> action)
    {
        // The action is captured by value, since the script runs after this function has returned.
        runner.on(QStringLiteral("TFrmGnUpdate"), [action](Form& form) { action(static_cast<TFrmGnUpdate&>(form)); });
    }
    static int rowOf(TFrmGnUpdate& d, const QString& campo)
    {
        // Column 1 holds the field name, so tests need not know the row order.
        for (int row = 0; row < d.StrngGrdUpdate->rowCount(); ++row)
            if (d.StrngGrdUpdate->item(row, 1)->text() == campo)
                return row;
        ADD_FAILURE() << "no row for " << campo.toStdString();
        // Row 0 lets the script go on; the failure is already recorded.
        return 0;
    }
    static void type(TFrmGnUpdate& d, const QString& campo, const QString& valor)
    {
        // Writes straight into the cell, as if the editor had already been closed.
        d.StrngGrdUpdate->item(rowOf(d, campo), 3)->setText(valor);
    }
    void typeAndAccept(const QList<std::pair<QString, QString>>& valores)
    {
        // valores is copied because the caller's temporary list is gone when the dialog opens.
        on([valores](TFrmGnUpdate& d) {
            for (const auto& [campo, valor] : valores)
                type(d, campo, valor);
            d.SpeedButton1->click();
        });
    }

    ScriptedModalRunner runner;
    ScriptedResponder responder;
    ClientDataSet designations;
    TFrmGnUpdate dialog{nullptr};
    TListaCampos lista;
};

TEST_F(TFrmGnUpdateTest, TheListLeavesOutTheCompanyTheAuditAndWorkflowColumnsAndTheComputedOnes)
{
    QStringList nombres;
    QStringList tipos;
    for (const auto& campo : lista) {
        nombres << campo->lStNombCampo;
        tipos << campo->lStTipoCampo;
        EXPECT_EQ(campo->lStDescCampo, QStringLiteral("Etiqueta ") + campo->lStNombCampo);
        EXPECT_TRUE(campo->lStValoCampo.isEmpty());
    }
    // The remaining fields keep the dataset's order, which is also the grid's row order.
    EXPECT_EQ(nombres, QStringList({"RMT_REGI", "COD_SECC", "COD_ARBO", "SUE_EJEF", "FEC_SOLI", "FEC_INCR", "OBS_ERVA",
                                    "SUE_DIFE"}));
    // Text gives "S"; Integer, Smallint and Float give "N"; DateTime gives "D". Date, Memo and
    // Currency get no letter, and such a row can be typed in but never reaches the statement.
    EXPECT_EQ(tipos, QStringList({"N", "S", "N", "N", "D", "", "", ""}));

    // Static: releasing the list needs no dialog.
    TFrmGnUpdate::PLsGn_LiberarEstructura(lista);
    EXPECT_TRUE(lista.empty());
}

TEST_F(TFrmGnUpdateTest, TheGridShowsOneRowPerColumnAndOnlyTheValuesCanBeEdited)
{
    on([&](TFrmGnUpdate& d) {
        QTableWidget& grid = *d.StrngGrdUpdate;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Vorlix %1 - Actualización en Grupo.").arg(QDate::currentDate().year()));
        // The assertion leaves the script at once if rows are missing, before cells that do not
        // exist are read.
        ASSERT_EQ(grid.rowCount(), int(lista.size()));
        QStringList titulos;
        for (int column = 0; column < 4; ++column)
            titulos << grid.horizontalHeaderItem(column)->text();
        EXPECT_EQ(titulos, QStringList({"DESCRIPCION", "CAMPO", "TIPO", "VALOR"}));
        EXPECT_EQ(grid.columnWidth(0), 226);
        EXPECT_EQ(grid.columnWidth(1), 127);
        EXPECT_EQ(grid.columnWidth(2), 42);
        EXPECT_EQ(grid.columnWidth(3), 178);
        // Row 1 is COD_SECC, the second name in the list.
        EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("Etiqueta COD_SECC"));
        EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("COD_SECC"));
        EXPECT_EQ(grid.item(1, 2)->text(), QStringLiteral("S"));
        for (int column = 0; column < 4; ++column) {
            const bool editable = grid.item(1, column)->flags().testFlag(Qt::ItemIsEditable);
            EXPECT_EQ(editable, column == 3) << column;
            // Selection is limited to the value column as well, not just editing.
            EXPECT_EQ(grid.item(1, column)->flags().testFlag(Qt::ItemIsSelectable), column == 3) << column;
        }
        EXPECT_EQ(d.Label1->text(), QStringLiteral("Desea Continuar con La Actualización en  Grupo"));
        d.SpeedButton2->click();
    });
    TCambiosGrupo cambios;
    // Declining returns false and adds no pairs.
    EXPECT_FALSE(dialog.FboGn_EstructurarCambios(lista, cambios));
    EXPECT_TRUE(cambios.isEmpty());
}

TEST_F(TFrmGnUpdateTest, TheSearchBoxBringsTheFirstMatchingDescriptionToTheTop)
{
    // Sixty rows overflow the grid, so bringing row 20 to the top requires real scrolling.
    TListaCampos larga;
    for (int i = 0; i < 60; ++i)
        larga.push_back(std::make_unique<TArregloCampos>(
            TArregloCampos{QStringLiteral("C%1").arg(i), QStringLiteral("Columna %1").arg(i), QStringLiteral("S"), {}}));
    // Two descriptions match, in different case, so the test shows both that case is ignored and
    // that the first one, row 20, wins over row 40.
    larga[20]->lStDescCampo = QStringLiteral("Fecha de Solicitud");
    larga[40]->lStDescCampo = QStringLiteral("Otra FECHA");
    on([](TFrmGnUpdate& d) {
        QTableWidget& grid = *d.StrngGrdUpdate;
        grid.setCurrentCell(0, 3);
        // Neither a text without a match nor an empty one moves the grid.
        for (const char* nada : {"ZZZ", ""}) {
            d.EdtCampos->setText(QString::fromLatin1(nada));
            EXPECT_EQ(grid.currentRow(), 0) << nada;
            EXPECT_EQ(grid.rowAt(0), 0) << nada;
        }
        d.EdtCampos->setText(QStringLiteral("fECHA"));
        EXPECT_EQ(grid.currentRow(), 20);
        // The search puts the current cell in the name column, not in the value column where it
        // started.
        EXPECT_EQ(grid.currentColumn(), 1);
        // rowAt(0) is the row at the upper edge of the viewport, the first one visible.
        EXPECT_EQ(grid.rowAt(0), 20);
        d.SpeedButton2->click();
    });
    TCambiosGrupo cambios;
    dialog.FboGn_EstructurarCambios(larga, cambios);
}

// "Si" with nothing typed keeps the dialog open; a value still in the cell editor is taken, and
// the values are trimmed, a comma and blanks included.
TEST_F(TFrmGnUpdateTest, SiTakesEveryTypedValueAsOnePairEach)
{
    on([&](TFrmGnUpdate& d) {
        // The answer has to be queued before the click, because the message appears during it.
        responder.expect(QStringLiteral("No Existen Modificaciones Para Actualizar!!!"), mrOk);
        d.SpeedButton1->click();
        EXPECT_EQ(d.modalResult(), mrNone);
        type(d, QStringLiteral("COD_SECC"), QStringLiteral("  MED, Centro "));
        // Blanks count as typed: the field comes back paired with an empty text instead of being
        // left out.
        type(d, QStringLiteral("SUE_EJEF"), QStringLiteral("   "));
        QTableWidget& grid = *d.StrngGrdUpdate;
        QTableWidgetItem* fecha = grid.item(rowOf(d, QStringLiteral("FEC_SOLI")), 3);
        grid.setCurrentItem(fecha);
        grid.editItem(fecha);
        // The editor may not have the focus when the window is not active, so it is then looked up
        // as a child of the grid.
        auto* editor = qobject_cast<QLineEdit*>(grid.viewport()->focusWidget() ? grid.viewport()->focusWidget()
                                                                                 : grid.findChild<QLineEdit*>());
        ASSERT_NE(editor, nullptr);
        // This text is still in the editor, not in the cell; the click on the button has to commit
        // it first.
        editor->setText(QStringLiteral("15/03/2024"));
        d.SpeedButton1->click();
    });
    TCambiosGrupo cambios;
    ASSERT_TRUE(dialog.FboGn_EstructurarCambios(lista, cambios));
    EXPECT_EQ(cambios, TCambiosGrupo({{QStringLiteral("COD_SECC"), QStringLiteral("MED, Centro")},
                                      {QStringLiteral("SUE_EJEF"), QString()},
                                      {QStringLiteral("FEC_SOLI"), QStringLiteral("15/03/2024")}}));
}

TEST_F(TFrmGnUpdateTest, TheStatementSetsTheTypedColumnsAndTheAuditColumnsOverTheMainQuerysCondition)
{
    typeAndAccept({{QStringLiteral("COD_SECC"), QStringLiteral("05")}});
    QString sentencia;
    Params valores;
    ASSERT_TRUE(dialog.FboGn_EstructurarUpdate(lista, designations, sentencia, valores));
    // COD_SECC is text, so 05 is quoted and keeps its zero. The audit columns are set through
    // parameters named in the text.
    EXPECT_EQ(sentencia, QStringLiteral("Update NM_ZLVNT set  COD_SECC = '05', ACT_USUA = :PST_COD_USUA, ACT_HORA = "
                                        ":PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1"));
    // The three audit parameters are not in the list; binding them is left to the code that runs
    // the statement.
    EXPECT_EQ(valores.count(), 0);
}

// Texts are quoted with their quotes doubled, commas and all; numbers go as typed; dates are read
// in the process format and bound; rows without a type add nothing.
TEST_F(TFrmGnUpdateTest, ValuesBecomeLiteralsOrBoundDatesByTheirType)
{
    // Month first, so 03/15/2024 can only be read as 15 March if the process format is really
    // used.
    FormatSettings::instance().shortDateFormat = QStringLiteral("mm/dd/yyyy");
    typeAndAccept({{QStringLiteral("COD_SECC"), QStringLiteral("O'Neil, sur")},
                   {QStringLiteral("SUE_EJEF"), QStringLiteral("-1250.5")},
                   {QStringLiteral("FEC_SOLI"), QStringLiteral("03/15/2024")},
                   {QStringLiteral("FEC_INCR"), QStringLiteral("01/01/2024")},
                   {QStringLiteral("OBS_ERVA"), QStringLiteral("texto")}});
    QString sentencia;
    Params valores;
    ASSERT_TRUE(dialog.FboGn_EstructurarUpdate(lista, designations, sentencia, valores));
    // The date's parameter is named PDT_NUEVO_ plus the field. FEC_INCR and OBS_ERVA were typed
    // too but have no type letter, so they do not appear.
    EXPECT_EQ(sentencia, QStringLiteral("Update NM_ZLVNT set  COD_SECC = 'O''Neil, sur',  SUE_EJEF = -1250.5,  FEC_SOLI = "
                                        ":PDT_NUEVO_FEC_SOLI, ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
                                        "ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 1"));
    ASSERT_EQ(valores.count(), 1);
    EXPECT_EQ(valores.at(0).name(), QStringLiteral("PDT_NUEVO_FEC_SOLI"));
    EXPECT_EQ(valores.at(0).value().toDateTime(), DateTime::encodeDate(2024, 3, 15));
}

TEST_F(TFrmGnUpdateTest, BadNumbersAndDatesAreRefusedBeforeAnyStatement)
{
    // Numbers go into the text unquoted, so a comma, a second point, blanks or trailing words must
    // be refused. 31/02/2024 has the right shape but is no real date.
    const std::pair<const char*, const char*> casos[] = {
        {"SUE_EJEF", "12,5"}, {"SUE_EJEF", "1.2.3"}, {"SUE_EJEF", "  "}, {"SUE_EJEF", "1; DELETE"},
        {"FEC_SOLI", "31/02/2024"}, {"FEC_SOLI", "mañana"},
    };
    for (const auto& [campo, valor] : casos) {
        SCOPED_TRACE(valor);
        // Read as UTF-8 because one value contains ñ.
        typeAndAccept({{QString::fromLatin1(campo), QString::fromUtf8(valor)}});
        QString sentencia;
        Params valores;
        EXPECT_THROW(dialog.FboGn_EstructurarUpdate(lista, designations, sentencia, valores), Exception);
        // The exception must leave no partial statement behind.
        EXPECT_TRUE(sentencia.isEmpty());
    }
}

TEST_F(TFrmGnUpdateTest, NoStatementWithoutATypedColumnOfAKnownType)
{
    typeAndAccept({{QStringLiteral("OBS_ERVA"), QStringLiteral("texto")}});
    // Starts with old text to show that the call clears it even when it returns false.
    QString sentencia = QStringLiteral("anterior");
    Params valores;
    EXPECT_FALSE(dialog.FboGn_EstructurarUpdate(lista, designations, sentencia, valores));
    EXPECT_TRUE(sentencia.isEmpty());

    runner.answer(QStringLiteral("TFrmGnUpdate"), mrCancel);
    EXPECT_FALSE(dialog.FboGn_EstructurarUpdate(lista, designations, sentencia, valores));
}

// A blank date empties the column: its parameter is bound as Null.
TEST_F(TFrmGnUpdateTest, ABlankDateIsBoundAsNull)
{
    // Blanks are accepted for a date, while the same blanks in SUE_EJEF are refused.
    typeAndAccept({{QStringLiteral("FEC_SOLI"), QStringLiteral("  ")}});
    QString sentencia;
    Params valores;
    ASSERT_TRUE(dialog.FboGn_EstructurarUpdate(lista, designations, sentencia, valores));
    ASSERT_EQ(valores.count(), 1);
    EXPECT_TRUE(valores.at(0).value().isNull());
}

} // namespace
