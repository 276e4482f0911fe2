/*
 * Writes workbooks and reads them back to check that text cells survive unchanged, and checks how
 * a data set's name is turned into a sheet name. The writer is used in a fixed order: addSheet,
 * writeText with rows going forward, then close, which is where a file that cannot be created is
 * reported.
 */
#include "platform/core/Exceptions.h"
#include "platform/office/WorkbookWriter.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkbookReader.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(WorkbookWriterSheetName, KeepsToTheWorkbooksNamingRules)
{
    // Each forbidden character becomes one underscore, so "]:" gives two. Quotes around the name
    // are dropped, long names are cut to 31 characters, and a name with nothing left falls back to
    // "Hoja1".
    const struct {
        const char* name;
        const char* sheet;
    } cases[] = {
        {"QryDemo", "QryDemo"},
        {"Qry[1]:a*b?c/d\\e", "Qry_1__a_b_c_d_e"},
        {"'citado'", "citado"},
        {"UnNombreDeConjuntoDeDatosMuyLargoParaUnaHoja", "UnNombreDeConjuntoDeDatosMuyLar"},
        {"", "Hoja1"},
        {"''", "Hoja1"},
    };
    for (const auto& c : cases) {
        const QString sheet = WorkbookWriter::sheetName(QString::fromUtf8(c.name));
        EXPECT_EQ(sheet, QString::fromUtf8(c.sheet)) << c.name;
        EXPECT_LE(sheet.size(), 31);
    }
}

// What looks like a formula or a number is still the text it was given.
TEST(WorkbookWriter, WritesEveryCellAsTheTextItWasGiven)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("libro.xlsx"));
    WorkbookWriter book(file);
    book.addSheet(QStringLiteral("Datos"));
    const QStringList texts = {QStringLiteral("=1+2"), QStringLiteral("0012"), QStringLiteral("Peña & <Cía>"),
                               QStringLiteral("@SUMA(A1)")};
    for (int c = 0; c < texts.size(); ++c)
        book.writeText(0, c, texts[c]);
    // Rows and columns count from zero here, so (2, 1) is cell B3. Row 1 is skipped on purpose:
    // the reader must find no cell A2.
    book.writeText(2, 1, QStringLiteral("tercera"));
    book.close();

    const WorkbookReader read = WorkbookReader::read(file);
    EXPECT_EQ(read.sheetNames, QStringList{QStringLiteral("Datos")});
    EXPECT_EQ(read.row(1, 4), texts);
    for (const auto& cell : read.cells) {
        EXPECT_TRUE(cell.isText) << cell.text.toStdString();
        EXPECT_FALSE(cell.isFormula) << cell.text.toStdString();
    }
    EXPECT_EQ(read.text(QStringLiteral("B3")), QStringLiteral("tercera"));
    EXPECT_FALSE(read.cells.contains(QStringLiteral("A2")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("libro.xlsx")}) << "working files left";
}

// Constant memory writes a row once it is left: going back is refused, not silently lost.
TEST(WorkbookWriter, RefusesARowBeforeTheOneBeingWritten)
{
    TempDir dir;
    WorkbookWriter book(dir.file(QStringLiteral("libro.xlsx")));
    book.addSheet(QStringLiteral("Datos"));
    book.writeText(5, 0, QStringLiteral("sexta"));
    EXPECT_THROW(book.writeText(1, 0, QStringLiteral("segunda")), EInOutError);
}

TEST(WorkbookWriter, AFileThatCannotBeCreatedIsAnError)
{
    TempDir dir;
    // Neither the constructor nor the writes report the missing folder. The error appears at
    // close(), so a caller that skips it would not learn of the failure.
    WorkbookWriter book(dir.file(QStringLiteral("no/existe/libro.xlsx")));
    book.addSheet(QStringLiteral("Datos"));
    book.writeText(0, 0, QStringLiteral("x"));
    EXPECT_THROW(book.close(), EInOutError);
}

} // namespace
