/*
 * Runs TVAccessExport on a dataset of two records and reads the resulting SQLite file back with
 * plain queries. The answers for the save dialog are queued in responder before an export starts,
 * because ExportarDataSet asks for the file name itself. The tests cover the table and its copied
 * rows, the state of the dataset after exports that succeed and fail, and a dialog that is
 * cancelled or names a file already there.
 */
#include "platform/core/DateTime.h"
#include "platform/db/Field.h"
#include "platform/ui/SaveDialog.h"
#include "services/TFrmEspera.h"
#include "services/TVAccessExport.h"
#include "tests/services/ExportFixture.h"
#include "tests/support/SqliteRows.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Binds the exporter to the filled dataset; the fields to export are left to the tests, since they
// differ in what they need.
class AccessExportTest : public ExportTest {
protected:
    AccessExportTest()
    {
        // There are twelve columns but eleven values in a record, as the calculated one takes
        // none. The first record is full; the second holds nulls, a zero date and a negative one,
        // and both dates are expected back as NULL.
        crear({{"NOM_EMPL", FieldType::String, 60},
               {"COD_EMPL", FieldType::Integer},
               {"NUM_HIJO", FieldType::Smallint},
               {"SUE_BASI", FieldType::Float},
               {"OBS_EMPL", FieldType::Memo},
               {"FEC_INGR", FieldType::Date},
               {"FEC_MODI", FieldType::DateTime},
               {"FOT_EMPL", FieldType::Blob},
               {"VAL_MONE", FieldType::Currency},
               {"IND_ACTI", FieldType::Boolean},
               {"HOR_ENTR", FieldType::Time},
               {"Calculado", FieldType::String, 10, nullptr, FieldKind::Calculated}},
              {{QStringLiteral("Ana 'Peña'"), 7, qint16(2), 1234.5, QStringLiteral("nota"), DateTime::encodeDate(2024, 1, 31),
                DateTime::encodeDateTime(2024, 1, 31, 13, 45, 0), Variant::fromBytes("\x01\x02"), 5.0, true,
                DateTime::encodeTime(8, 0, 0)},
               {Variant::null(), Variant::null(), Variant::null(), Variant::null(), Variant::null(), DateTime(0),
                DateTime(-10), Variant::null(), Variant::null(), Variant::null(), Variant::null()}});
        exportador.setDataset(&datos);
    }

    // Takes the names in dataset order, including the calculated field and the types that get no
    // column in the table.
    void elegirTodos()
    {
        QStringList campos;
        for (int i = 0; i < datos.fieldCount(); ++i)
            campos.append(datos.fields().at(i).fieldName());
        exportador.setCampos(StringList(campos));
    }

    TVAccessExport exportador;
};

TEST_F(AccessExportTest, CreatesTheTableOfTheDatasetAndCopiesTheRecords)
{
    elegirTodos();
    // A name the dataset lacks is passed over: the export goes on and the table has no column for
    // it.
    exportador.Campos().add(QStringLiteral("NO_EXISTE"));
    // Given without an extension; the exporter adds the default one, so the file to open is
    // demo.sqlite.
    const QString archivo = root.file(QStringLiteral("demo"));
    responder.answerInput(archivo);
    // Starting on the last record shows that the copy goes back to the first: without that, Ana's
    // row would be missing.
    datos.last();
    exportador.ExportarDataSet();

    const DialogPrompt& dialogo = responder.prompts().at(0);
    EXPECT_EQ(dialogo.filter, QStringLiteral("Base de Datos de Escritorio SQLite (*.sqlite)|*.sqlite"));
    EXPECT_EQ(dialogo.defaultExtension, QStringLiteral("sqlite"));
    const QString creado = archivo + QStringLiteral(".sqlite");
    // Currency, Boolean, Time and calculated fields get no column, which leaves eight of the
    // twelve. The String column carries its size, 60.
    EXPECT_EQ(sqliteRows(creado, "SELECT sql FROM sqlite_master"),
              QStringList{QStringLiteral("CREATE TABLE QryDemo (NOM_EMPL VARCHAR (60),COD_EMPL INTEGER,NUM_HIJO SMALLINT,"
                                         "SUE_BASI DOUBLE,OBS_EMPL MEMO,FEC_INGR DATETIME,FEC_MODI DATETIME,FOT_EMPL LONGBINARY)")});
    // Ordering by rowid keeps the order of insertion, and quote turns the blob into readable
    // hexadecimal. In the second row the null Float is stored as 0.0, while the null Integer and
    // Smallint stay NULL.
    EXPECT_EQ(sqliteRows(creado, "SELECT NOM_EMPL, COD_EMPL, NUM_HIJO, SUE_BASI, OBS_EMPL, FEC_INGR, FEC_MODI, quote(FOT_EMPL) "
                           "FROM QryDemo ORDER BY rowid"),
              QStringList({QStringLiteral("Ana 'Peña'|7|2|1234.5|nota|2024-01-31 00:00:00|2024-01-31 13:45:00|X'0102'"),
                           QStringLiteral("NULL|NULL|NULL|0.0|NULL|NULL|NULL|NULL")}));
    EXPECT_EQ(datos.recNo(), 1) << "the export ends on the first record";
    EXPECT_TRUE(responder.prompts().size() == 1) << "no message announces success";
}

TEST_F(AccessExportTest, HandlersAndControlsAreBackAfterAFailureAndTheRowsPostedStay)
{
    int eventos = 0;
    datos.setAfterScroll([&](DataSet&) { ++eventos; });
    datos.setOnCalcFields([&](DataSet&) { ++eventos; });
    // VAL_MONE is a Currency and gets no column, so the table is left with SUE_BASI alone and a
    // row reads back as one value.
    exportador.setCampos(StringList({QStringLiteral("SUE_BASI"), QStringLiteral("VAL_MONE")}));
    const QString archivo = root.file(QStringLiteral("sin.sqlite"));
    responder.answerInput(archivo);
    exportador.ExportarDataSet();
    EXPECT_LE(eventos, 2) << "only the move back to the first record runs the handlers, none while copying";
    EXPECT_EQ(sqliteRows(archivo, "SELECT * FROM QryDemo"), QStringList({"1234.5", "0.0"}));

    // Neither of these types gets a column, so the list of the new table is empty and the export
    // fails after the dialog was answered.
    exportador.setCampos(StringList({QStringLiteral("VAL_MONE"), QStringLiteral("IND_ACTI")}));
    const QString vacio = root.file(QStringLiteral("vacio.sqlite"));
    responder.answerInput(vacio);
    EXPECT_THROW(exportador.ExportarDataSet(), Exception) << "a table without columns is refused by the engine";
    // A null FrmEspera means that the wait form was taken down although the export threw.
    EXPECT_TRUE(FrmEspera.isNull());
    EXPECT_FALSE(datos.controlsDisabled());
    datos.next();
    EXPECT_GT(eventos, 0);
}

TEST_F(AccessExportTest, ACancelledDialogDoesNothingAndAnExistingFileWaitsForTheUsersYes)
{
    elegirTodos();
    responder.cancelInput();
    exportador.ExportarDataSet();
    EXPECT_TRUE(QDir(root.path()).entryList({QStringLiteral("*.sqlite")}, QDir::Files).isEmpty());

    // Eight plain bytes, not a database, so the contents tell whether the file was touched.
    const QString archivo = root.write(QStringLiteral("ya.sqlite"), "anterior");
    responder.answerInput(archivo);
    // A no leads back to the dialog, which is why a cancel is queued after it to end the export.
    responder.expect(SaveDialog::replaceQuestion(archivo), mrNo);
    responder.cancelInput();
    exportador.ExportarDataSet();
    EXPECT_EQ(root.read(QStringLiteral("ya.sqlite")), QByteArray("anterior"));

    responder.answerInput(archivo);
    // After the yes the old bytes are gone: the file opens as a database and holds the two
    // records.
    responder.expect(SaveDialog::replaceQuestion(archivo), mrYes);
    exportador.ExportarDataSet();
    EXPECT_EQ(sqliteRows(archivo, "SELECT count(*) FROM QryDemo"), QStringList{"2"});
    EXPECT_EQ(exportador.Dialogo().fileName(), archivo) << "the name stays for the next export";
}

} // namespace
