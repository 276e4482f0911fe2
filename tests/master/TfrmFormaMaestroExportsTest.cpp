/*
 * Runs the master form's four export commands on the demo data and reads back what they produce:
 * prompts, the chooser's offer, a text file, an XML file and a workbook. The commands are called
 * through member pointers, and a raised exception is turned into its message, so a refusal can be
 * compared like any other result. File names and confirmations are queued in the responder, and
 * the chooser is played by the runner, before the command starts. The second fixture adds an
 * export query of its own, whose structure has to match the main dataset.
 */
#include "framework/data/TDtmGnArbol.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "services/TFrmExcelex.h"
#include "services/TVxListCodigo.h"
#include "tests/master/MasterFormFixture.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/WorkbookReader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using Comando = void (TfrmFormaMaestro::*)(QObject*);

const QString kSinRegistros = QStringLiteral("No ha seleccionado registros para Exportar.");

// The master form signed on with the demo data; the user's query is run as the test says.
class ExportsTest : public MasterFormTest {
protected:
    // The form is shown here, so anything that has to be on the dataset at start-up must be added
    // before this method is called, as ExportQueryTest does.
    void SetUp() override
    {
        MasterFormTest::SetUp();
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        show();
    }

    // Runs the statement exactly as given, without the query button and so without a company
    // condition added. The dataset is closed first so that the new text takes effect on opening.
    void consultar(const QString& sentencia)
    {
        designations.close();
        designations.setCommandText(sentencia);
        designations.open();
    }

    // The command's failure, or empty when it ran through.
    QString ejecutar(Comando comando)
    {
        // The commands get no sender. Only the platform's Exception is caught; anything else ends
        // the test as an error.
        try {
            (form.get()->*comando)(nullptr);
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }

    // A file of an earlier export is replaced once the user says so.
    QString exportarTexto()
    {
        // The question about replacing the file is expected only when the file is already there,
        // so the first export of a test queues one answer and a repeated one queues two, in the
        // order the dialog asks.
        const QString archivo = root.file(QStringLiteral("datos.txt"));
        responder->answerInput(archivo);
        if (QFile::exists(archivo))
            responder->expect(SaveDialog::replaceQuestion(archivo), mrYes);
        return ejecutar(&TfrmFormaMaestro::Texto1Click);
    }
    QStringList lineas() const
    {
        QFile archivo(root.file(QStringLiteral("datos.txt")));
        EXPECT_TRUE(archivo.open(QIODevice::ReadOnly));
        // Splitting "a\nb\n" gives "a", "b" and an empty piece. Taking that piece off leaves one
        // entry per record and proves the final line break.
        QStringList todas = QString::fromUtf8(archivo.readAll()).split(u'\n');
        EXPECT_EQ(todas.takeLast(), QString()) << "every line ends with a line break";
        return todas;
    }

    ScriptedModalRunner runner;
};

TEST_F(ExportsTest, EveryExportNeedsTheRightAndACurrentRecord)
{
    const Comando comandos[] = {&TfrmFormaMaestro::SpBExcelClick, &TfrmFormaMaestro::spAccessExportClick,
                                &TfrmFormaMaestro::Texto1Click, &TfrmFormaMaestro::MnuIExportXMLClick};
    // The three rounds separate the reasons for a refusal: no open dataset, an open one without
    // records, and records without the right. In the last round there is data, so only the right
    // can stop the command.
    designations.close();
    for (Comando comando : comandos)
        EXPECT_EQ(ejecutar(comando), kSinRegistros) << "closed";
    consultar(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 99 ORDER BY RMT_REGI"));
    for (Comando comando : comandos)
        EXPECT_EQ(ejecutar(comando), kSinRegistros) << "empty";
    consultar(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    modulo.gStPermImprimir = QStringLiteral("N");
    for (Comando comando : comandos)
        EXPECT_EQ(ejecutar(comando), QStringLiteral("Usuario No Tiene Permiso De Exportar"));
    // The refusals come before any file name is asked for and before the chooser opens.
    EXPECT_TRUE(responder->prompts().isEmpty());
    EXPECT_TRUE(runner.shown().isEmpty());
}

// Both chooser exports open the chooser on the main dataset.
TEST_F(ExportsTest, TheWorkbookAndDatabaseCommandsOpenTheChooserOnTheMainDataset)
{
    consultar(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    QStringList titulos;
    QStringList ofrecidos;
    // One script is queued for each of the two commands, and they are used in order, so the titles
    // can be compared as a list.
    for (int i = 0; i < 2; ++i)
        runner.on(QStringLiteral("FrmExcelex"), [&](Form& f) {
            auto& forma = static_cast<TFrmExcelex&>(f);
            titulos.append(forma.windowTitle());
            ofrecidos.append(forma.LstCdgDatos->Codigos().strings().join(u','));
            forma.setModalResult(mrCancel);
        });
    EXPECT_EQ(ejecutar(&TfrmFormaMaestro::SpBExcelClick), QString());
    EXPECT_EQ(ejecutar(&TfrmFormaMaestro::spAccessExportClick), QString());
    EXPECT_EQ(titulos, QStringList({"VorliX HCM - Exportar Excel", "VorliX HCM - Exportar MS Access"}));
    // The audit columns are withheld according to the user's type, so the check below would mean
    // nothing with another one.
    ASSERT_EQ(modulo.gStTipoUsuario, QStringLiteral("C"));
    for (const QString& lista : ofrecidos) {
        EXPECT_TRUE(lista.startsWith(QStringLiteral("COD_EMPR,RMT_REGI,COD_EMPL"))) << lista.toStdString();
        EXPECT_FALSE(lista.contains(QStringLiteral("ACT_"))) << "the sign-on's user type C is not offered the audit columns";
    }
}

TEST_F(ExportsTest, TheTextFileHasOneLineOfTabSeparatedValuesPerRecord)
{
    // The value holds a tab and a carriage return with a line feed, the characters that would
    // break the file's layout. Each one becomes a blank, so "RES\t014\r\nbis" is written as "RES
    // 014  bis", with two blanks before bis.
    engine->execute(QStringLiteral("UPDATE NM_ZLVNT SET NRO_APRO = ? WHERE COD_EMPR = 1 AND RMT_REGI = 2"),
                    {QStringLiteral("RES\t014\r\nbis")});
    designations.close();
    // Fields defined by hand fix the columns and their order. The spelling act_esta is deliberate
    // for the comparison of names, and Calculado has no column in the table.
    designations.addField(QStringLiteral("NRO_APRO"), FieldType::String, 20);
    designations.addField(QStringLiteral("RMT_REGI"), FieldType::Integer);
    designations.addField(QStringLiteral("ACT_USUA"), FieldType::String, 8);
    designations.addField(QStringLiteral("act_esta"), FieldType::String, 1);
    designations.addField(QStringLiteral("Calculado"), FieldType::String, 5, FieldKind::Calculated);
    consultar(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    // A record in the middle shows two things: the export starts from the first record all the
    // same, and it comes back here afterwards.
    designations.setRecNo(3);

    ASSERT_EQ(exportarTexto(), QString());
    const DialogPrompt& dialogo = responder->prompts().at(0);
    EXPECT_EQ(dialogo.caption, QStringLiteral("VorliX - Exportar "));
    EXPECT_EQ(dialogo.filter, QStringLiteral("Texto|*.txt"));
    EXPECT_EQ(dialogo.defaultExtension, QStringLiteral("txt"));
    const QStringList texto = lineas();
    ASSERT_EQ(texto.size(), designations.recordCount());
    EXPECT_EQ(texto.at(0), QStringLiteral("\t1\tADMIN")) << "an empty first value still leaves its tab; only the "
                                                            "exact lower-case audit names are left out";
    EXPECT_EQ(texto.at(1), QStringLiteral("RES 014  bis\t2\tADMIN")) << "tabs and line breaks inside a value become blanks";
    EXPECT_EQ(designations.recNo(), 3) << "the current record is back";
    EXPECT_FALSE(designations.controlsDisabled());
    EXPECT_EQ(application.cursor(), crDefault);

    // The query button writes upper case: the audit names are compared so.
    form->DBQbe1->setSQLUpperCase(true);
    ASSERT_EQ(exportarTexto(), QString());
    EXPECT_EQ(lineas().at(0), QStringLiteral("\t1"));

    // Even with the audit columns there is no tab after the last value, although an empty value
    // would leave one, so the calculated field is not written.
    modulo.gBoSoloConsulta = true;
    ASSERT_EQ(exportarTexto(), QString());
    EXPECT_EQ(lineas().at(0), QStringLiteral("\t1\tADMIN\tA")) << "the view-only user gets the audit columns";
}

TEST_F(ExportsTest, TheXmlFileHoldsTheQuerysRecordsWithAllTheirFields)
{
    consultar(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    const QString archivo = root.file(QStringLiteral("datos.xml"));
    responder->answerInput(archivo);
    ASSERT_EQ(ejecutar(&TfrmFormaMaestro::MnuIExportXMLClick), QString());
    EXPECT_EQ(responder->prompts().at(0).filter, QStringLiteral("Archivos XML|*.xml"));
    EXPECT_EQ(responder->prompts().at(0).defaultExtension, QStringLiteral("xml"));

    QFile file(archivo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList campos;
    QStringList registros;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // FIELD elements describe the columns and ROW elements hold the records as attributes. The
        // first kind is gathered as name:type and the second as record number/time, so both can be
        // compared as plain text.
        if (xml.name() == u"FIELD")
            campos.append(xml.attributes().value(QStringLiteral("attrname")).toString() + u':'
                          + xml.attributes().value(QStringLiteral("fieldtype")).toString());
        else if (xml.name() == u"ROW")
            registros.append(xml.attributes().value(QStringLiteral("RMT_REGI")).toString() + u'/'
                             + xml.attributes().value(QStringLiteral("ACT_HORA")).toString());
    }
    // atEnd() is also true after a parsing error, so the loop alone does not prove that the file
    // was read to its end.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Unlike the text file, the XML keeps the audit columns for this user.
    EXPECT_EQ(campos.size(), designations.fieldCount());
    for (const char* campo : {"ACT_USUA:string", "ACT_HORA:dateTime", "ACT_ESTA:string", "RMT_REGI:i4", "COD_EMPL:r8"})
        EXPECT_TRUE(campos.contains(QLatin1String(campo))) << campo;
    ASSERT_EQ(registros.size(), designations.recordCount());
    // The time is written as the date without separators, a T, and the hour with three more digits
    // after the seconds.
    EXPECT_EQ(registros.at(0), QStringLiteral("1/20240201T09:00:00000"));
}

// ---- The export query of a descendant form ----

class ExportQueryTest : public ExportsTest {
protected:
    // The fields come first because the base SetUp shows the form. The three stored ones get
    // labels; the seven level fields are calculated and keep their names as headings. The
    // parameter is set after the statement that names it, and RMT_REGI = 1 narrows the main query
    // to one record.
    void SetUp() override
    {
        for (const char* nombre : {"RMT_REGI", "COD_EMPR", "RMT_NIVE"})
            designations.addField(QLatin1String(nombre), FieldType::Integer).setDisplayLabel(QStringLiteral("Etiqueta ") + QLatin1String(nombre));
        for (int n = 1; n <= 7; ++n)
            designations.addField(QStringLiteral("COD_NIV%1").arg(n), FieldType::Integer, 0, FieldKind::Calculated);
        ExportsTest::SetUp();
        designations.close();
        designations.setCommandText(
            QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = :P_EMPRESA AND RMT_REGI = 1 ORDER BY RMT_REGI"));
        designations.params().paramByName(QStringLiteral("P_EMPRESA")).setValue(1);
        designations.open();
    }
    void TearDown() override
    {
        // The tree module is destroyed while what the base fixture set up still exists.
        arbol.reset();
        ExportsTest::TearDown();
    }

    // Owned here; modulo only receives the raw pointer. It stays null until a test creates the
    // module, and the refusal of a missing module relies on that.
    std::unique_ptr<TDtmGnArbol> arbol;
};

TEST_F(ExportQueryTest, RefusesLargeObjectsAStructureUnlikeTheMainOneAndAMissingTreeModule)
{
    // The checks run in this order. The first query also lacks RMT_NIVE, yet the large object is
    // reported; the second has OTRO where RMT_NIVE belongs; the third matches the main dataset and
    // so gets as far as the tree.
    const struct {
        const char* consulta;
        const char* mensaje;
    } casos[] = {
        {"SELECT RMT_REGI, COD_EMPR, OBS_ERVA FROM NM_PDDJE",
         "La consulta tiene campos Memo los cuales no pueden ser exportados a MS Excel.\rValide por favor."},
        {"SELECT RMT_REGI, COD_EMPR, COD_EMPL AS OTRO FROM NM_ZLVNT",
         "La estructura de Dataset de exportación no es igual al Dataset principal. Valide por favor."},
        {"SELECT RMT_REGI, COD_EMPR, RMT_NIVE, 10 AS COD_NIV1, 20 AS COD_NIV2, 40 AS COD_NIV3, 0 AS COD_NIV4, "
         "0 AS COD_NIV5, 0 AS COD_NIV6, 0 AS COD_NIV7 FROM NM_ZLVNT",
         "El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor."},
    };
    for (const auto& caso : casos) {
        // With a statement in gStSqlExcel the command exports that query's rows instead of those
        // of the main dataset.
        form->gStSqlExcel = QString::fromUtf8(caso.consulta);
        EXPECT_EQ(ejecutar(&TfrmFormaMaestro::SpBExcelClick),
                  QStringLiteral("Error al Exportar a Excel: ") + QString::fromUtf8(caso.mensaje))
            << caso.consulta;
        EXPECT_EQ(application.cursor(), crDefault);
    }
    EXPECT_TRUE(runner.shown().isEmpty());
}

// The export query runs with the main query's condition and parameters; its rows get the names of
// the tree levels of their node and the labels of the main dataset.
TEST_F(ExportQueryTest, TheWorkbookGetsTheRowsOfTheExportQueryWithTheTreeLevelNames)
{
    arbol = std::make_unique<TDtmGnArbol>();
    modulo.DtmGnArbol = arbol.get();
    // The query has no WHERE of its own; company and record number come from the main query. The
    // level codes 10, 20 and 40 are constants, and the zeros mark the levels without a node.
    form->gStSqlExcel = QStringLiteral("SELECT RMT_REGI, COD_EMPR, RMT_NIVE, 10 AS COD_NIV1, 20 AS COD_NIV2, 40 AS COD_NIV3, "
                                       "0 AS COD_NIV4, 0 AS COD_NIV5, 0 AS COD_NIV6, 0 AS COD_NIV7 FROM NM_ZLVNT");
    runner.on(QStringLiteral("FrmExcelex"), [](Form& f) {
        auto& forma = static_cast<TFrmExcelex&>(f);
        forma.SpdBttnAsociaTodo->click();
        forma.BitBtn1->click();
    });
    // The answers are queued in the order of the prompts: the file name first, then the closing
    // message.
    const QString archivo = root.file(QStringLiteral("consulta.xlsx"));
    responder->answerInput(archivo);
    responder->expect(QStringLiteral("Se ha generado el archivo Excel correctamente.\rValide por favor."), mrOk);
    ASSERT_EQ(ejecutar(&TfrmFormaMaestro::SpBExcelClick), QString());

    const WorkbookReader libro = WorkbookReader::read(archivo);
    EXPECT_EQ(libro.sheetNames, QStringList{modulo.gStPrograma});
    // The level fields have no label in the main dataset, so their names serve as headings, each
    // followed by a column for the name of its node.
    EXPECT_EQ(libro.row(1, 6), QStringList({"Etiqueta RMT_REGI", "Etiqueta COD_EMPR", "Etiqueta RMT_NIVE", "COD_NIV1",
                                            "Nombre Nivel 1", "COD_NIV2"}));
    EXPECT_EQ(libro.row(2, 10), QStringList({"1", "1", "4", "10", "Presidencia", "20", "Gerencia Administrativa", "40",
                                             "Dirección de Talento Humano", "0"}));
    // Three fields and seven pairs of code and name fill 3 + 14 = 17 columns, A to Q, so the level
    // codes column is R.
    EXPECT_EQ(libro.text(QStringLiteral("R1")), QStringLiteral("Códigos de Nivel"));
    EXPECT_EQ(libro.text(QStringLiteral("R2")), QStringLiteral("200400000000000"));
    // The heading and one record: had the main query's condition not been carried over, the other
    // records of the table would follow.
    EXPECT_EQ(libro.lastRow, 2);
}

} // namespace
