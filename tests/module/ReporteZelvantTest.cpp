/*
 * Checks the designations report from its template variables to the finished pages. The tests show
 * the form, let the data module build the report, write it as a PDF and read the text back with an
 * external tool. Others press the form's buttons and menu entries, with the previewer and printer
 * replaced by callbacks. Those callbacks belong to the report class and not to one report, so they
 * are cleared after each test.
 */
#include "framework/data/SClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/report/BandReport.h"
#include "platform/ui/NavButton.h"
#include "tests/module/FrmZelvantFixture.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The text of every page of the PDF, as pdftotext reads it back, ligatures ("ﬁ") as their letters.
QStringList paginasDe(const QString& pdf)
{
    // A tool that does not start, takes over a minute or exits with an error gives an empty list,
    // which the page counts in the tests then reject.
    QProcess lector;
    lector.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!lector.waitForFinished(60000) || lector.exitCode() != 0)
        return {};
    // Compatibility normalization turns a ligature into its separate letters; without it a search
    // for a word holding "fi" could miss. Pages are split at the form feed.
    QStringList paginas = QString::fromUtf8(lector.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).split(u'\f');
    // A form feed after the last page leaves an empty piece: "A\fB\f" splits into three, and the
    // blank third one is dropped so the size equals the page count.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

class ReporteTest : public FrmZelvantTest {
protected:
    void SetUp() override
    {
        FrmZelvantTest::SetUp();
        // The skip comes after the base set-up, so TearDown, which runs for a skipped test too,
        // finds the objects it releases.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
    }

    void TearDown() override
    {
        // The callbacks are static state and capture locals of a test, such as a counter by
        // reference. Left in place, they would be called in a later test after those locals are
        // gone.
        BandReport::setPreviewer({});
        BandReport::setPrinterSetup({});
        FrmZelvantTest::TearDown();
    }

    QString pdf() const { return pdfs.file(QStringLiteral("designaciones.pdf")); }

    TempDir pdfs;
};

TEST_P(ReporteTest, AnswersEveryVariableOfTheTemplate)
{
    mostrar();
    ir(4);
    // The names vary in case and carry blanks on purpose: " gsttitulo " and "GSTSUBTITULO" must
    // still find their values. The observation and rejection texts are those of designation 4,
    // chosen just before.
    const std::pair<const char*, QString> casos[] = {
        {"gStNomProg", QStringLiteral("VZelvant")},
        {" gsttitulo ", QStringLiteral("Definición de Designaciones de Jefatura")},
        {"GSTSUBTITULO", QStringLiteral("Maestro de Designaciones de Jefatura")},
        {"gStCodUsua", QStringLiteral("ADMIN")},
        {"gStDateFormat", QStringLiteral("dd/mm/yyyy")},
        {"gSmCodEmpr", QStringLiteral("1")},
        {"gStObsErva", QStringLiteral("Solicitud del área administrativa.")},
        {"gStRecHazo", QStringLiteral("El cargo del empleado no cumple el nivel requerido.")},
        {"otra", QString()},
    };
    for (const auto& [nombre, valor] : casos)
        EXPECT_EQ(varToStr(DtmZelvant->frxZelvantGetValue(QString::fromLatin1(nombre))), valor) << nombre;
    // The loop compares text, so this also checks that an unknown name gives an empty variant.
    EXPECT_TRUE(DtmZelvant->frxZelvantGetValue(QStringLiteral("otra")).isEmpty());
}

TEST_P(ReporteTest, NamesEveryStateAndAnUnknownLetter)
{
    // Letters are accepted in either case and with blanks around them, while an empty letter is
    // treated like an unknown one.
    const std::pair<const char*, const char*> casos[] = {
        {"S", "Solicitado"}, {"r", "Rechazado"}, {" A ", "Aprobado"}, {"P", "Procesado"},
        {"V", "Revocado"},   {"C", "Revocación procesada"},           {"X", "Desconocido"}, {"", "Desconocido"},
    };
    for (const auto& [letra, nombre] : casos)
        EXPECT_EQ(TDtmZelvant::NombreEstado(QString::fromLatin1(letra)), QString::fromUtf8(nombre)) << letra;
}

// One page per designation with its own state and observations, the salaries without decimals
// and with thousands separators, the company in the header, the count at the end; the cursor and
// the memos are as they were.
TEST_P(ReporteTest, PrintsOnePagePerDesignationWithItsOwnObservations)
{
    mostrar();
    ir(3);
    // The memo text is kept before printing because the report walks the rows, and moving the
    // cursor could change what the form shows.
    const QString general = forma().MmObs_erva->toPlainText();
    const std::unique_ptr<BandReport> reporte = DtmZelvant->ReporteDesignaciones();
    // The return value is the number of pages written, one for each of the six designations.
    EXPECT_EQ(reporte->exportPdf(pdf(), {QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("s")}), 6);
    EXPECT_EQ(campo("RMT_REGI").asInteger(), 3);
    EXPECT_EQ(forma().MmObs_erva->toPlainText(), general);

    const QStringList paginas = paginasDe(pdf());
    // A fatal check, since the loops below index six pages directly.
    ASSERT_EQ(paginas.size(), 6);
    for (const QString& pagina : paginas) {
        EXPECT_TRUE(pagina.contains(QStringLiteral("Vorlix Demostración S.A."))) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(QStringLiteral("NIT: 900123456")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Definición de Designaciones de Jefatura")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Usuario: ADMIN")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Formato fecha: dd/mm/yyyy")));
    }
    // The demo's designations in the grid's order, by RMT_REGI: 1 S, 2 A, 3 P, 4 R, 5 V, 6 C.
    const QString estados[] = {QStringLiteral("Solicitado"), QStringLiteral("Aprobado"), QStringLiteral("Procesado"),
                               QStringLiteral("Rechazado"), QStringLiteral("Revocado"), QStringLiteral("Revocación procesada")};
    QStringList consecutivos;
    for (int i = 0; i < 6; ++i) {
        // The record number is read from the page itself, so the state and texts are compared with
        // the right designation wherever its page falls.
        const QRegularExpressionMatch consecutivo =
            QRegularExpression(QStringLiteral("Consecutivo\\s+(\\d+)")).match(paginas.at(i));
        ASSERT_TRUE(consecutivo.hasMatch()) << paginas.at(i).toStdString();
        const int registro = consecutivo.captured(1).toInt();
        consecutivos << consecutivo.captured(1);
        // The pattern runs to the end of the line, so a state followed by more text does not pass.
        // Record 5, for example, uses entry 4 of the array, "Revocado".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Estado\\s+%1\\s*\\n").arg(estados[registro - 1])).match(paginas.at(i)).hasMatch())
            << registro;
        EXPECT_TRUE(paginas.at(i).contains(QStringLiteral("Página: %1").arg(i + 1)));
        // Comparing two booleans checks both directions: the text must be on its own designation's
        // page and absent from the other five, which catches a memo carried over from the previous
        // row.
        EXPECT_EQ(paginas.at(i).contains(QStringLiteral("Solicitud por vacancia de la jefatura.")), registro == 1) << registro;
        EXPECT_EQ(paginas.at(i).contains(QStringLiteral("El cargo del empleado no cumple el nivel requerido.")), registro == 4);
    }
    const QString tercera = paginas.at(consecutivos.indexOf(QStringLiteral("3")));
    // The value is the difference of the two salaries before it: 12,000,000 - 3,500,000 =
    // 8,500,000.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Sueldo\\s+3,500,000\\s+Relacionado\\s+12,000,000\\s+Valor\\s+8,500,000"))
                    .match(tercera)
                    .hasMatch())
        << tercera.toStdString();
    EXPECT_TRUE(tercera.contains(QStringLiteral("1,125,000")));
    // A point right after the amount would mean that decimals were printed.
    EXPECT_FALSE(tercera.contains(QStringLiteral("3,500,000.")));
    EXPECT_TRUE(tercera.contains(QStringLiteral("Fecha de aprobación")));
    EXPECT_TRUE(tercera.contains(QStringLiteral("05/01/2024")));
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Número de Registros de Detalle: 6")));
}

// The report follows the grid: the rows as filtered now, in their order.
TEST_P(ReporteTest, WalksTheRowsAsFilteredNow)
{
    mostrar();
    zelvant().setFilter(QStringLiteral("EST_DESI = 'P'"));
    zelvant().setFiltered(true);
    // The report is built after the filter is set, and of the six designations just the one in
    // state P remains, so one page is written.
    EXPECT_EQ(DtmZelvant->ReporteDesignaciones()->exportPdf(pdf(), {}), 1);
    const QStringList paginas = paginasDe(pdf());
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("Procesado")));
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("Número de Registros de Detalle: 1")));
}

// A PDF that cannot be written is no page written.
TEST_P(ReporteTest, APdfThatCannotBeWrittenCountsNoPage)
{
    mostrar();
    // The folder in this path is never created, which makes the write fail.
    const QString fuera = pdfs.file(QStringLiteral("no-existe/designaciones.pdf"));
    EXPECT_EQ(DtmZelvant->ReporteDesignaciones()->exportPdf(fuera, {}), 0);
    EXPECT_FALSE(QFile::exists(fuera));
}

// A print the printer cannot make (here its output file cannot be written) is told to the user,
// from the button as from the menu.
TEST_P(ReporteTest, APrintThatFailsIsToldToTheUser)
{
    mostrar();
    const QString fuera = pdfs.file(QStringLiteral("no-existe/designaciones.pdf"));
    // The callback receives the printer before the job runs and redirects it to a file, so no real
    // printer takes part.
    BandReport::setPrinterSetup([fuera](QPrinter& impresora) {
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(fuera);
    });
    // Each failing print shows one error and needs its own scripted answer; an unanswered prompt
    // would itself fail the test.
    esperarError();
    forma().spbReporte->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("No se pudo imprimir el reporte"));
    esperarError();
    forma().Imprimir1->trigger();
    EXPECT_EQ(responder->prompts().size(), 2);
    EXPECT_EQ(ultimoError(), QStringLiteral("No se pudo imprimir el reporte"));
    EXPECT_FALSE(QFile::exists(fuera));
}

TEST_P(ReporteTest, RefusesWhileTheDesignationIsBeingEdited)
{
    mostrar();
    ir(2);
    zelvant().edit();
    esperarError();
    forma().spbPreview->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("Guarde o cancele los cambios de la designación antes de imprimir el reporte"));
    // The refusal must not post or cancel the user's pending edit, so the dataset stays in edit
    // state and the test cancels it.
    EXPECT_EQ(zelvant().state(), DataSetState::Edit);
    zelvant().cancel();
}

// By the sender: the preview buttons show the report, the print ones print it on the process's
// printer without asking.
TEST_P(ReporteTest, ThePreviewAndPrintCommandsPrepareTheReportAfresh)
{
    mostrar();
    int vistas = 0;
    // The callback stands in for the preview window and just counts, so two commands must give
    // exactly two calls.
    BandReport::setPreviewer([&vistas](const BandReport&) { ++vistas; });
    forma().spbPreview->click();
    forma().Imprimir3->trigger();
    EXPECT_EQ(vistas, 2);
    BandReport::setPrinterSetup([this](QPrinter& impresora) {
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(pdf());
    });
    forma().Imprimir1->trigger();
    EXPECT_EQ(paginasDe(pdf()).size(), 6);
    // The first file is removed so that the second print cannot pass on the pages left by the
    // first.
    QFile::remove(pdf());
    forma().spbReporte->click();
    EXPECT_EQ(paginasDe(pdf()).size(), 6);
    // The sender decides what happens: one that is not a preview command leaves the preview count
    // at 2.
    forma().BtnReporteClick(forma().DBQbe1);
    EXPECT_EQ(vistas, 2);
}

// Creates one run of the suite for each tested engine, named after that engine.
VX_FRMZELVANT_TEST_SUITE(ReporteTest);

} // namespace
