/*
 * Exercises TscExcelExport along its two paths. With a RecordingSpreadsheet::Installed in scope
 * the export drives that recorder, and the tests compare the calls and blocks it kept; without
 * one, a workbook file is written after a save dialog and read back through WorkbookReader.
 * Version keys set with instalarVersion decide the row and column limits on either path. The
 * helper exportar turns an exception into its message, so success, refusal and failure are
 * compared as text. Keys, recorder and dialog answers must be in place before the export starts.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "services/EMaxColumnsReached.h"
#include "services/TFrmEspera.h"
#include "services/TscExcelExport.h"
#include "tests/services/ExportFixture.h"
#include "tests/services/RecordingSpreadsheet.h"
#include "tests/support/WorkbookReader.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Stands before the message of an error met once the export is under way. The refusals made
// beforehand, such as missing fields or a binary column, come without it, so the prefix tells the
// two stages apart.
const QString kPrefijo = QStringLiteral("Se produjo un error durante la exportación: ");
// Shown after a workbook file was written; the tests on the automation path do not expect it. The
// line break is a lone carriage return, and the comparison needs it exactly so.
const QString kGenerado = QStringLiteral("Se ha generado el archivo Excel correctamente.\rValide por favor.");

// Adds an exporter to the shared dataset fixture. The exporter lives for a whole test, so
// properties set for one export still hold in the next.
class ExcelExportTest : public ExportTest {
protected:
    // An export of the chosen fields; the exception's message, or empty when it ran through.
    QString exportar(const QStringList& campos, DataSet* conjunto = nullptr)
    {
        // Without a dataset of its own, the call exports the fixture's datos. Dataset and fields
        // are set anew on each call, so a test can switch both between exports.
        exportador.setDataset(conjunto ? conjunto : &datos);
        exportador.setCampos(StringList(campos));
        try {
            exportador.ExportDataSet();
        } catch (const Exception& e) {
            // Exception is the one type caught; anything else goes through and fails the test.
            return e.message();
        }
        return {};
    }

    // Rows of three columns: a text, a number and a date.
    Filas filas(int cuantas)
    {
        // The counter starts at 1, so record n reads "fila n" and n, and a cell found in a block
        // tells which record it came from.
        Filas todas;
        for (int i = 1; i <= cuantas; ++i)
            todas.push_back({QStringLiteral("fila %1").arg(i), i, DateTime::encodeDate(2024, 1, 1)});
        return todas;
    }
    void crearTresColumnas(int registros, ClientDataSet* conjunto = nullptr)
    {
        llenar(conjunto ? *conjunto : datos,
               {{"NOM_EMPL", FieldType::String, 20}, {"NUM_HIJO", FieldType::Integer}, {"FEC_INGR", FieldType::Date}},
               filas(registros));
    }
    // The fields of crearTresColumnas in the same order, which puts them in columns A, B and C of
    // the sheet.
    const QStringList tresColumnas = {QStringLiteral("NOM_EMPL"), QStringLiteral("NUM_HIJO"), QStringLiteral("FEC_INGR")};

    TscExcelExport exportador;
};

// ---- The column letters and the limits of the version found ----

TEST_F(ExcelExportTest, ColumnLettersCountInBase26FromA)
{
    // There is no digit for zero, so Z is followed by AA: 27 is 1*26 + 1. At the upper end XFD is
    // 24*676 + 6*26 + 4 = 16384, the last column allowed here, as no export has looked for a
    // version yet.
    const std::pair<int, const char*> casos[] = {{1, "A"},    {26, "Z"},    {27, "AA"},   {52, "AZ"},
                                                  {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [columna, letras] : casos)
        EXPECT_EQ(exportador.ColumnLetters(columna), QLatin1String(letras)) << columna;
    try {
        // One past the limit must throw EMaxColumnsReached itself, with the limit in its message,
        // and not return a longer text.
        exportador.ColumnLetters(16385);
        ADD_FAILURE() << "column 16385 was given letters";
    } catch (const EMaxColumnsReached& e) {
        EXPECT_EQ(e.message(), QStringLiteral("El número máximo de columnas (16384) ha sido alcanzado."));
    }
}

TEST_F(ExcelExportTest, TheFirstOfficeKeyFoundGivesTheVersionAndItsLimits)
{
    // Keys are separated by blanks. No key, or one like 13.0 that is not recognised, gives 99 with
    // the large limits. From "8.0 16.0" comes 16 and from "9.0 10.0" comes 10; versions 10 and 11
    // have the small sheet of 65536 rows by 256 columns.
    const struct {
        const char* claves;
        int version, filas, columnas;
    } casos[] = {
        {"", 99, 1048576, 16384},       {"11.0", 11, 65536, 256},         {"12.0", 12, 1048576, 16384},
        {"8.0 16.0", 16, 1048576, 16384}, {"13.0", 99, 1048576, 16384}, {"9.0 10.0", 10, 65536, 256},
    };
    crearTresColumnas(1);
    for (const auto& caso : casos) {
        // A new root for each case, so that keys placed for an earlier one cannot be found again.
        TempDir raiz;
        ScopedEnvironment suite("VORLIX_ROOT", raiz.path().toUtf8());
        // Empty parts are skipped, so the case without keys installs nothing rather than a version
        // with an empty name.
        for (const QString& version : QString::fromLatin1(caso.claves).split(u' ', Qt::SkipEmptyParts))
            instalarVersion(version);
        RecordingSpreadsheet::Installed excel;
        EXPECT_EQ(exportar(tresColumnas), QString()) << caso.claves;
        // The version and its limits are read after the export, since it is the export that looks
        // for the keys.
        EXPECT_EQ(exportador.ExcelVersion(), caso.version) << caso.claves;
        EXPECT_EQ(exportador.Restricciones().MaxNumRows, caso.filas) << caso.claves;
        EXPECT_EQ(exportador.Restricciones().MaxNumCols, caso.columnas) << caso.claves;
    }
}

// The 257th column of an old version is refused with the old limit, after the first 256 titles.
TEST_F(ExcelExportTest, AColumnBeyondTheVersionsLimitStopsTheExport)
{
    instalarVersion(QStringLiteral("11.0"));
    std::vector<Columna> columnas;
    QStringList campos;
    std::vector<QByteArray> nombres;
    // Names F1 to F257, one more than version 11.0 can hold.
    for (int i = 1; i <= 257; ++i)
        nombres.push_back("F" + QByteArray::number(i));
    // constData points into the byte array, so nombres has to stay alive and unchanged until crear
    // has used the columns.
    for (const QByteArray& nombre : nombres) {
        columnas.push_back({nombre.constData(), FieldType::Integer});
        campos.append(QString::fromLatin1(nombre));
    }
    crear(columnas, {std::vector<Variant>(257, Variant(1))});
    RecordingSpreadsheet::Installed excel;
    EXPECT_EQ(exportar(campos), kPrefijo + QStringLiteral("El número máximo de columnas (256) ha sido alcanzado."));
    // IV is column 9*26 + 22 = 256, so the last permitted title was written before the refusal. No
    // block of rows follows it.
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(IV1:IV1).Value2")).size(), 1);
    EXPECT_TRUE(excel->blocks.isEmpty());
    EXPECT_TRUE(excel->calls.contains(QStringLiteral("Visible = 1"))) << "the partly filled sheet is shown";
}

// ---- The automation path: blocks of 20 rows ----

TEST_F(ExcelExportTest, RowsReachTheSheetInBlocksOfTwenty)
{
    // Row 1 holds the titles, so the records begin in row 2. With 45 of them the blocks take rows
    // 2 to 21, 22 to 41 and 42 to 46; with exactly 40 no empty third block may follow.
    const struct {
        int registros;
        QStringList rangos;
    } casos[] = {
        {1, {"A2:C2"}},
        {20, {"A2:C21"}},
        {21, {"A2:C21", "A22:C22"}},
        {40, {"A2:C21", "A22:C41"}},
        {45, {"A2:C21", "A22:C41", "A42:C46"}},
    };
    for (const auto& caso : casos) {
        // A separate dataset and recorder for each case keep the blocks of one count from mixing
        // with those of the next.
        ClientDataSet conjunto;
        conjunto.setObjectName(QStringLiteral("QryDemo"));
        crearTresColumnas(caso.registros, &conjunto);
        RecordingSpreadsheet::Installed excel;
        ASSERT_EQ(exportar(tresColumnas, &conjunto), QString()) << caso.registros;
        QStringList rangos;
        for (const auto& bloque : excel->blocks) {
            rangos.append(bloque.range);
            // The array keeps its 20 rows even when fewer are filled; the range alone tells how
            // many reach the sheet.
            EXPECT_EQ(bloque.rows.size(), TscExcelExport::RowsPerBatch) << "one array shape for every block";
        }
        EXPECT_EQ(rangos, caso.rangos) << caso.registros;
        const auto& ultimo = excel->blocks.last();
        // Gives 1 to 20, never 0: for 45 records (44 % 20) + 1 = 5, and for 40 it is (39 % 20) + 1
        // = 20.
        const int enUltimo = (caso.registros - 1) % 20 + 1;
        // With 45 records the fifth row of the last block is "fila 45" and its first row has the
        // number 45 - 5 + 1 = 41, so no record is lost or repeated between blocks.
        EXPECT_EQ(ultimo.rows.at(enUltimo - 1).at(0), QStringLiteral("fila %1").arg(caso.registros));
        EXPECT_EQ(ultimo.rows.at(0).at(1), QString::number(caso.registros - enUltimo + 1));
        EXPECT_TRUE(ultimo.rows.at(0).at(2).startsWith(QStringLiteral("fecha:")));
    }
}

// ---- The automation path: titles, formats and widths ----

TEST_F(ExcelExportTest, EachColumnGetsItsTitleAndTheFormatOfItsType)
{
    // The columns differ in type, label and name, because the format depends on more than the
    // type: three Float columns without a display format end up with two different ones.
    crear({{"NOM_EMPL", FieldType::String, 60, "Nombre"},
           {"cod_empl", FieldType::Float},
           {"SUE_BASI", FieldType::Currency, 0, "Sueldo"},
           {"VAL_HORA", FieldType::Float},
           {"NIT_PERS", FieldType::Float, 0, "Número de Identificación"},
           {"NUM_HIJO", FieldType::Smallint},
           {"FEC_INGR", FieldType::Date},
           {"HOR_ENTR", FieldType::Time},
           {"FEC_MODI", FieldType::DateTime},
           {"FEC_CITA", FieldType::DateTime},
           {"IND_ACTI", FieldType::Boolean},
           {"OBS_EMPL", FieldType::Memo}},
          {{QStringLiteral("Ana"), 1.0, 2.0, 3.0, 4.0, qint16(5), DateTime::encodeDate(2024, 1, 31),
            DateTime::encodeTime(13, 45, 0), DateTime::encodeDate(2024, 1, 31), DateTime::encodeDate(2024, 1, 31), true,
            QStringLiteral("nota")},
           {QStringLiteral("Luis"), 1.0, 2.0, 3.0, 4.0, qint16(5), DateTime::encodeDate(2024, 2, 1),
            DateTime::encodeTime(8, 0, 0), DateTime::encodeDateTime(2024, 2, 1, 8, 30, 0),
            DateTime::encodeDateTime(2024, 2, 1, 8, 30, 0), false, QStringLiteral("otra")}});
    // The blanks around the format are trimmed before it reaches the sheet, which gets #,##0.
    datos.fieldByName(QStringLiteral("NUM_HIJO")).setDisplayFormat(QStringLiteral(" #,##0 "));
    // A display format on a date-time is translated for the sheet: the slashes become hyphens,
    // yyyy becomes aaaa, hh:nn becomes hh.mm and ampm becomes AM/PM.
    datos.fieldByName(QStringLiteral("FEC_CITA")).setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn ampm"));
    QStringList campos;
    for (int i = 0; i < datos.fieldCount(); ++i)
        campos.append(datos.fields().at(i).fieldName());
    RecordingSpreadsheet::Installed excel;
    ASSERT_EQ(exportar(campos), QString());

    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Worksheet.Name")), QStringList{"Worksheet.Name = VorliX - QryDemo"});
    // The title is the display label where there is one; cod_empl has none and shows its field
    // name, in the case it was written.
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(A1:A1)")), QStringList{"Range(A1:A1).Value2 = Nombre"});
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(B1:B1)")), QStringList{"Range(B1:B1).Value2 = cod_empl"});
    // Two records give the rows 2 to 3. cod_empl and NIT_PERS are Floats shown as whole numbers,
    // while VAL_HORA gets two decimals. FEC_MODI shows no time, as the first record has none.
    // Column K, the Boolean, is missing because it gets no format.
    const QStringList formatos = {
        "Range(A2:A3).NumberFormat = @",          "Range(B2:B3).NumberFormat = 0",
        "Range(C2:C3).NumberFormat = $ #,##0.00", "Range(D2:D3).NumberFormat = #,##0.00",
        "Range(E2:E3).NumberFormat = 0",          "Range(F2:F3).NumberFormat = #,##0",
        "Range(G2:G3).NumberFormat = dd-mm-aaaa", "Range(H2:H3).NumberFormat = hh.mm",
        "Range(I2:I3).NumberFormat = dd-mm-aaaa", "Range(J2:J3).NumberFormat = dd-mm-aaaa hh.mm AM/PM",
        "Range(L2:L3).NumberFormat = @",
    };
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(")).filter(QStringLiteral("NumberFormat")), formatos);
    // NOM_EMPL is the one column given a width, the 60 of its field size; the memo has no size and
    // gets none.
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(")).filter(QStringLiteral("ColumnWidth")),
              QStringList{"Range(A2:A2).ColumnWidth = 60"});
}

// A date-time column without a format follows the record current at export time.
TEST_F(ExcelExportTest, ADateTimeColumnShowsTheTimeWhenTheCurrentRecordHasOne)
{
    crear({{"FEC_MODI", FieldType::DateTime}},
          {{DateTime::encodeDate(2024, 1, 31)}, {DateTime::encodeDateTime(2024, 2, 1, 8, 30, 0)}});
    // The second record has a time of 08:30 and the first has none. Standing on the second gives
    // the format with hh.mm, and it applies to both rows of the column.
    datos.last();
    RecordingSpreadsheet::Installed excel;
    ASSERT_EQ(exportar({QStringLiteral("FEC_MODI")}), QString());
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(A2:A3).NumberFormat")),
              QStringList{"Range(A2:A3).NumberFormat = dd-mm-aaaa hh.mm"});
}

TEST_F(ExcelExportTest, ARefusedFormatOrWidthIsTriedOnceMoreWithThePlainOne)
{
    crear({{"NOM_EMPL", FieldType::String, 60}, {"VAL_HORA", FieldType::Float}}, {{QStringLiteral("Ana"), 1.5}});
    RecordingSpreadsheet::Installed excel;
    // The recorder refuses this format and any width, but still lists the attempts, so that both
    // tries can be compared.
    excel->refusedFormats = {QStringLiteral("#,##0.00")};
    excel->refuseWidths = true;
    // A refusal is not an error as long as the second try is accepted or, for a width, even when
    // that is refused too.
    ASSERT_EQ(exportar({QStringLiteral("NOM_EMPL"), QStringLiteral("VAL_HORA")}), QString());
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(B2:B2).NumberFormat")),
              QStringList({"Range(B2:B2).NumberFormat = #,##0.00", "Range(B2:B2).NumberFormat = 0.00"}));
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(A2:A1).ColumnWidth")),
              QStringList({"Range(A2:A1).ColumnWidth = 60", "Range(A2:A1).ColumnWidth = 30"}));

    excel->calls.clear();
    // Now the plain format is refused as well. There is no third try, and the error of the sheet
    // ends the export.
    excel->refusedFormats.insert(QStringLiteral("0.00"));
    EXPECT_EQ(exportar({QStringLiteral("VAL_HORA")}), kPrefijo + QStringLiteral("No se puede asignar la propiedad NumberFormat"));
}

// Cells are the values: null, the date, the trimmed text, the memo's first 30000 characters.
TEST_F(ExcelExportTest, TheCellsOfABlockAreTheRecordsValues)
{
    // The memo has 30001 characters, one too many, and the odd one at the end shows whether it was
    // cut at the right place.
    crear({{"NOM_EMPL", FieldType::String, 20}, {"OBS_EMPL", FieldType::Memo}, {"SUE_BASI", FieldType::Float}},
          {{QStringLiteral("  Ana  "), QString(30000, u'x') + u'y', Variant::null()}});
    RecordingSpreadsheet::Installed excel;
    ASSERT_EQ(exportar({QStringLiteral("NOM_EMPL"), QStringLiteral("OBS_EMPL"), QStringLiteral("SUE_BASI")}), QString());
    const QStringList fila = excel->blocks.at(0).rows.at(0);
    EXPECT_EQ(fila.at(0), QStringLiteral("Ana"));
    EXPECT_EQ(fila.at(1), QString(30000, u'x'));
    // A null number is recorded as <null>, which sets it apart from a zero and from an empty text.
    EXPECT_EQ(fila.at(2), QStringLiteral("<null>"));
}

TEST_F(ExcelExportTest, TheApplicationIsLeftOpenOrSavedAndQuitAsThePropertiesSay)
{
    // The last list holds the calls expected after the rows. With a file name the book is saved
    // first, and the blanks around the name are dropped. Without one the application is made
    // visible even when it is to quit afterwards.
    const struct {
        const char* archivo;
        bool mostrar;
        QStringList final;
    } casos[] = {
        {"", true, {"Visible = 1", "DisplayAlerts = 0"}},
        {"", false, {"Visible = 1", "DisplayAlerts = 0", "Quit"}},
        {" /tmp/libro.xlsx ", false, {"SaveAs /tmp/libro.xlsx", "Quit"}},
        {"/tmp/libro.xlsx", true, {"SaveAs /tmp/libro.xlsx", "Visible = 1", "DisplayAlerts = 0"}},
    };
    crearTresColumnas(3);
    for (const auto& caso : casos) {
        RecordingSpreadsheet::Installed excel;
        // The exporter is shared by the cases, so both properties are set on every pass; otherwise
        // the former case would decide.
        exportador.setFileName(QString::fromLatin1(caso.archivo));
        exportador.setShowExcelAfterExport(caso.mostrar);
        ASSERT_EQ(exportar(tresColumnas), QString());
        EXPECT_EQ(excel->lastCreatedProgId, QStringLiteral("Excel.Application"));
        // The application is hidden before the book is added, so the sheet is filled out of sight.
        EXPECT_EQ(excel->calls.mid(0, 2), QStringList({"Visible = 0", "Workbooks.Add"}));
        const qsizetype ultimoBloque = excel->calls.lastIndexOf(QStringLiteral("Range(A2:C4).Value2 = 20 rows"));
        // Fatal, because with -1 the comparison below would start at the first call and report a
        // misleading list.
        ASSERT_GE(ultimoBloque, 0);
        EXPECT_EQ(excel->calls.mid(ultimoBloque + 1), caso.final) << caso.archivo << caso.mostrar;
    }
}

// ---- Refusals and restoring the dataset ----

TEST_F(ExcelExportTest, NothingStartsWithoutADatasetFieldsRecordsOrWithABlob)
{
    // Installed for the whole test, so a single call made by any of the refused exports would be
    // seen at the end.
    RecordingSpreadsheet::Installed excel;
    // An exporter of its own, as exportar would give the fixture's one a dataset.
    TscExcelExport sinDatos;
    sinDatos.setCampos(StringList({QStringLiteral("NOM_EMPL")}));
    try {
        sinDatos.ExportDataSet();
        ADD_FAILURE() << "exported without a dataset";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Propiedad Dataset no ha sido asignada."));
    }

    crear({{"NOM_EMPL", FieldType::String, 20}, {"FOT_EMPL", FieldType::Blob}}, {});
    // This dataset has no records either, yet the message is about the fields: they are checked
    // first.
    EXPECT_EQ(exportar({}), QStringLiteral("Los campos a Exportar no han sido asignados."));
    EXPECT_EQ(exportar({QStringLiteral("NOM_EMPL")}), QStringLiteral("La consulta no contiene registros para exportar."));
    ClientDataSet conBlob;
    // One record is needed here, or the refusal for an empty dataset would come before the one for
    // the blob.
    llenar(conBlob, {{"NOM_EMPL", FieldType::String, 20}, {"FOT_EMPL", FieldType::Blob}},
           {{QStringLiteral("Ana"), Variant::fromBytes("\x01\x02")}});
    EXPECT_EQ(exportar({QStringLiteral("NOM_EMPL"), QStringLiteral("FOT_EMPL")}, &conBlob),
              QStringLiteral("La consulta tiene campos Binarios los cuales no pueden ser exportados a MS Excel.\rValide por favor."));
    EXPECT_TRUE(excel->calls.isEmpty()) << excel->calls.join(u'\n').toStdString();
    EXPECT_TRUE(FrmEspera.isNull());
}

// However it ends, the wait form is gone and the dataset has its controls and scroll handlers.
TEST_F(ExcelExportTest, AFailureLeavesTheDatasetAsItWasFound)
{
    // Thirty records take two blocks, so the dataset is read across a block boundary.
    crearTresColumnas(30);
    int desplazamientos = 0;
    datos.setAfterScroll([&](DataSet&) { ++desplazamientos; });
    datos.setBeforeScroll([&](DataSet&) { ++desplazamientos; });
    RecordingSpreadsheet::Installed excel;
    // The first list runs through and the second fails at a field the dataset lacks; the same
    // checks follow both endings.
    for (const QStringList& campos : {tresColumnas, QStringList{QStringLiteral("NOM_EMPL"), QStringLiteral("NO_EXISTE")}}) {
        exportar(campos);
        EXPECT_TRUE(FrmEspera.isNull());
        EXPECT_FALSE(datos.controlsDisabled());
        // Both handlers add to one counter, so zero means that neither ran, although the export
        // moved through the records.
        EXPECT_EQ(desplazamientos, 0) << "no scroll handler runs while the rows are read";
        // One move runs the handler before the scroll and the one after it, which makes two. It
        // needs a next record, so the export may not leave the dataset on its last one.
        datos.next();
        EXPECT_EQ(desplazamientos, 2) << "both handlers are back";
        desplazamientos = 0;
    }
    // Confirms that an unknown field really is a failure, since the loop above ignores what
    // exportar returns.
    EXPECT_TRUE(exportar({QStringLiteral("NO_EXISTE")}).startsWith(kPrefijo));
}

// ---- Without the application: the workbook file ----

TEST_F(ExcelExportTest, WithoutTheApplicationTheWorkbookHoldsTheCellTextsOfTheRecords)
{
    // No recorder is installed in this test, so the export takes the path of the workbook file.
    // The first record has a text that looks like a formula and a memo over the limit; the second
    // has nothing that can be shown.
    crear({{"NOM_EMPL", FieldType::String, 60, "Nombre"},
           {"COD_EMPL", FieldType::Float},
           {"SUE_BASI", FieldType::Currency, 0, "Sueldo"},
           {"VAL_HORA", FieldType::Float},
           {"NUM_HIJO", FieldType::Integer},
           {"FEC_INGR", FieldType::Date},
           {"HOR_ENTR", FieldType::Time},
           {"FEC_MODI", FieldType::DateTime},
           {"OBS_EMPL", FieldType::Memo},
           {"IND_ACTI", FieldType::Boolean},
           {"NRO_LARG", FieldType::Largeint}},
          {{QStringLiteral("  =1+2 "), 1234.5, 1234.5, 1234.5, 7, DateTime::encodeDate(2024, 1, 31),
            DateTime::encodeTime(13, 45, 0), DateTime::encodeDateTime(2024, 1, 31, 8, 5, 0),
            QStringLiteral(" ") + QString(30000, u'x') + u'y', true, qint64(9)},
           {Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(), DateTime(0),
            Variant::null(), DateTime(-3.5), Variant::null(), Variant::null(), Variant::null()}});
    // Square brackets are not allowed in a sheet name; each becomes an underscore, giving
    // Qry_Demo_.
    datos.setObjectName(QStringLiteral("Qry[Demo]"));
    const QString archivo = root.file(QStringLiteral("libro"));
    responder.answerInput(archivo);
    // The message is queued after the file name, in the order in which the user meets them.
    responder.expect(kGenerado, mrOk);
    QStringList campos;
    for (int i = 0; i < datos.fieldCount(); ++i)
        campos.append(datos.fields().at(i).fieldName());
    ASSERT_EQ(exportar(campos), QString());

    const DialogPrompt& dialogo = responder.prompts().at(0);
    EXPECT_EQ(dialogo.kind, DialogKind::saveFile);
    EXPECT_EQ(dialogo.caption, QStringLiteral("Guardar Como"));
    EXPECT_EQ(dialogo.filter, QStringLiteral("Libro de Excel (*.xlsx)|*.xlsx"));
    EXPECT_EQ(dialogo.defaultExtension, QStringLiteral("xlsx"));
    // The exporter keeps the name with the extension added, although the answer had none.
    EXPECT_EQ(exportador.FileName(), archivo + QStringLiteral(".xlsx"));

    const WorkbookReader libro = WorkbookReader::read(archivo + QStringLiteral(".xlsx"));
    EXPECT_EQ(libro.sheetNames, QStringList{QStringLiteral("Qry_Demo_")});
    EXPECT_EQ(libro.row(1, 11), QStringList({"Nombre", "COD_EMPL", "Sueldo", "VAL_HORA", "NUM_HIJO", "FEC_INGR", "HOR_ENTR",
                                             "FEC_MODI", "OBS_EMPL", "IND_ACTI", "NRO_LARG"}));
    // The numbers arrive as formatted text: the same 1234.5 is plain in COD_EMPL, has a currency
    // sign and separator in SUE_BASI and two decimals in VAL_HORA. The text =1+2 has lost its
    // outer blanks.
    EXPECT_EQ(libro.row(2, 8), QStringList({"=1+2", "1234.5", "$ 1,234.50", "1234.50", "7", "31/01/2024", "13:45",
                                            "31/01/2024 08:05"}));
    // The memo began with a blank. It is trimmed first and cut afterwards; the other way round,
    // 29999 characters would remain.
    EXPECT_EQ(libro.text(QStringLiteral("I2")), QString(30000, u'x'));
    EXPECT_FALSE(libro.cells.contains(QStringLiteral("J2"))) << "a Boolean stays empty";
    EXPECT_FALSE(libro.cells.contains(QStringLiteral("K2"))) << "a large integer stays empty";
    // Every cell must be text, so that =1+2 is shown as it stands and not calculated.
    for (const auto& celda : libro.cells) {
        EXPECT_TRUE(celda.isText);
        EXPECT_FALSE(celda.isFormula);
    }
    // One title row and two records, less the empty one, make 2.
    EXPECT_EQ(libro.lastRow, 1 + 2 - 1) << "nulls, a zero date and one before the base date leave row 3 empty";
    EXPECT_FALSE(datos.controlsDisabled());
}

TEST_F(ExcelExportTest, AnExistingFileIsReplacedOnlyOnceTheUserSaysSo)
{
    crearTresColumnas(2);
    const QString archivo = root.write(QStringLiteral("libro.xlsx"), "anterior");
    // The question names the file without its folder.
    const QString pregunta = QStringLiteral("libro.xlsx ya existe.\r¿Desea reemplazarlo?");
    responder.answerInput(archivo);
    responder.expect(pregunta, mrNo);
    // After the no the dialog comes back, and the cancel ends the export without an error, leaving
    // the old file and an empty FileName.
    responder.cancelInput();
    EXPECT_EQ(exportar(tresColumnas), QString());
    EXPECT_EQ(root.read(QStringLiteral("libro.xlsx")), QByteArray("anterior"));
    EXPECT_TRUE(exportador.FileName().isEmpty());

    responder.answerInput(archivo);
    responder.expect(pregunta, mrYes);
    responder.expect(kGenerado, mrOk);
    EXPECT_EQ(exportar(tresColumnas), QString());
    // Row 3 is the second record, below the titles and the first one, so the old contents were
    // replaced by a readable book.
    EXPECT_EQ(WorkbookReader::read(archivo).row(3, 2), QStringList({"fila 2", "2"}));
}

// The title row takes a row of the sheet: the records must fit in the rest.
TEST_F(ExcelExportTest, TheRecordsMustFitBelowTheTitleRow)
{
    instalarVersion(QStringLiteral("11.0"));
    // The sheet of version 11.0 has 65536 rows. With the title, these records would need 65537, so
    // they are refused even though their count alone equals the limit.
    crear({{"NUM_HIJO", FieldType::Integer}}, Filas(65536, {Variant(1)}));
    EXPECT_EQ(exportar({QStringLiteral("NUM_HIJO")}),
              kPrefijo + QStringLiteral("Se ha sobrepasado la cantidad de registros permitidos para la versión de Excel."));

    // Under the same version one record fits, which shows that the limit and not the old version
    // caused the refusal.
    ClientDataSet uno;
    uno.setObjectName(QStringLiteral("Uno"));
    llenar(uno, {{"NUM_HIJO", FieldType::Integer}}, {{Variant(1)}});
    const QString archivo = root.file(QStringLiteral("uno.xlsx"));
    responder.answerInput(archivo);
    responder.expect(kGenerado, mrOk);
    EXPECT_EQ(exportar({QStringLiteral("NUM_HIJO")}, &uno), QString());
    EXPECT_EQ(WorkbookReader::read(archivo).row(2, 1), QStringList{"1"});
}

TEST_F(ExcelExportTest, ACancelledDialogWritesNothingAndSaysNothing)
{
    crearTresColumnas(2);
    responder.cancelInput();
    EXPECT_EQ(exportar(tresColumnas), QString());
    // The save dialog is the single prompt: no question and no message of success follows a
    // cancel.
    EXPECT_EQ(responder.prompts().size(), 1);
    EXPECT_FALSE(datos.controlsDisabled());
}

} // namespace
