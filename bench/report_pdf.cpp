// Renders the designations report of 1 000 designations to PDF through the data module, on the
// server library loaded into this process, and prints its pages per second against a bare
// QPdfWriter loop that paints the same texts at the same places, one page per designation.

#include "BenchDatabase.h"
#include "BenchForm.h"
#include "BenchServer.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "module/TDtmZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/report/BandReport.h"
#include "platform/ui/Application.h"
#include "server/engine/Engine.h"
#include "server/engine/SchemaTable.h"
#include "server/engine/ServerSchema.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Designations = 1000;

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "report_pdf: %s\n", qPrintable(message));
    std::exit(1);
}

// The demo's designations of company 1, copied until there are Designations of them.
void prepareDatabase(const QString& path)
{
    Engine engine(path);
    BenchServer::seed(engine);
    // Counted before copying, so that the loop below takes only seeded rows as its sources and
    // never a copy.
    const int seeded = engine.select(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE COD_EMPR = 1"), {}).front()[0].toInt();
    QStringList names;
    QStringList values;
    // The column list comes from the server's schema, so a column added to the table is copied
    // too. Names and values are built in the same order, and RMT_REGI alone is replaced by the
    // parameter that numbers the copy.
    for (const SchemaColumn& column : engine.schema().table(QStringLiteral("NM_ZLVNT"))->columns()) {
        names << column.name;
        values << (column.name == u"RMT_REGI" ? QStringLiteral(":N") : column.name);
    }
    const QString copy = QStringLiteral("INSERT INTO NM_ZLVNT (%1) SELECT %2 FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = :O")
                             .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    // Goes round the seeded rows in turn: with 3 of them, number 4 copies 1, 5 copies 2, 6 copies
    // 3 and 7 copies 1 again. This relies on the seeded rows being numbered from 1 without gaps.
    for (int number = seeded + 1; number <= Designations; ++number)
        engine.execute(copy, {number, 1 + (number - 1) % seeded});
}

// Item rectangles are in millimetres from the top of their band, and topMm is where that band
// starts on the page, so the same band can be painted at any height.
void paintTexts(QPainter& painter, const ReportBand& band, double topMm, const QString& family)
{
    // At the 300 dots per inch set in bareLoopMs this is about 11.8 pixels, so 20 mm become some
    // 236 pixels. The one factor serves both axes.
    const double pixelsPerMm = painter.device()->logicalDpiY() / 25.4;
    for (const ReportItem& item : band.items) {
        if (item.text.isEmpty())
            continue;
        QFont font(family);
        // A size in points is scaled by Qt to the resolution of the device, so it must not be
        // multiplied by pixelsPerMm as the box is.
        font.setPointSizeF(item.pointSize);
        font.setBold(item.bold);
        painter.setFont(font);
        const QRectF box(item.rectMm.x() * pixelsPerMm, (item.rectMm.y() + topMm) * pixelsPerMm, item.rectMm.width() * pixelsPerMm,
                         item.rectMm.height() * pixelsPerMm);
        painter.drawText(box, int(item.alignment) | Qt::TextWordWrap, item.text);
    }
}

// The reference: the same texts straight onto a QPdfWriter, with the bands taken beforehand.
double bareLoopMs(const BandReport& report, const QString& file)
{
    // The bands are built before the timer starts, so the time of the loop holds painting and
    // writing only.
    std::vector<ReportBand> bands;
    for (int record = 0; record < report.recordCount(); ++record)
        bands.push_back(report.recordBand(record));
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    writer.setPageLayout(report.pageLayout());
    // The resolution is set before the painter opens the writer, because paintTexts derives its
    // scale from it.
    writer.setResolution(300);
    QPainter painter(&writer);
    // The footer is placed by its lower edge: one of 10 mm starts at 249.4 mm, one of 15 mm at
    // 244.4 mm, and both end at 259.4 mm.
    const double footerTop = 279.4 - 20 - report.pageFooter().heightMm;
    for (size_t page = 0; page < bands.size(); ++page) {
        // The writer already has its first page when painting begins; a call for page 0 would
        // leave a blank page in front.
        if (page > 0)
            writer.newPage();
        paintTexts(painter, report.pageHeader(), 0, QStringLiteral("Arial"));
        paintTexts(painter, bands[page], report.pageHeader().heightMm, QStringLiteral("Arial"));
        paintTexts(painter, report.pageFooter(), footerTop, QStringLiteral("Arial"));
    }
    // Ending the painter finishes the document, so that work is counted in the time returned.
    painter.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, which picks its platform when constructed and which
    // fonts and painting depend on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication gui(argc, argv);
    const BenchDatabase database(SqlEngine::Sqlite);
    BenchServer server(database.url());
    try {
        prepareDatabase(database.url());
        server.serveInProcess();
        const std::unique_ptr<SDCOMConnection> connection = server.signOn(1);
        Application application;
        application.setTag(1);
        BenchForm form;
        auto* module = new TDtmZelvant(&application);
        module->setForma(&form);
        module->AsignarServidor(&connection->appServer());
        module->QryZelvant->open();
        // The company is given before the query opens, because the open sends the parameter with
        // the statement.
        module->QryGnEmpre->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(1);
        module->QryGnEmpre->open();
        QTemporaryDir dir;

        QElapsedTimer timer;
        timer.start();
        // Preparing the report is timed apart from exporting it, so that the rendering can be
        // compared with the bare loop, which reads no rows in its timed part.
        const std::unique_ptr<BandReport> report = module->ReporteDesignaciones();
        const double prepareMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const int pages = report->exportPdf(dir.filePath(QStringLiteral("reporte.pdf")), {});
        const double renderMs = double(timer.nsecsElapsed()) / 1e6;
        const double bareMs = bareLoopMs(*report, dir.filePath(QStringLiteral("bare.pdf")));

        std::printf("designations report, %d designations: %d pages\n", module->QryZelvant->recordCount(), pages);
        std::printf("  reading the rows and their observations: %.0f ms\n", prepareMs);
        std::printf("  rendering to PDF: %.0f ms, %.1f pages/s\n", renderMs, pages * 1000.0 / renderMs);
        std::printf("  bare QPdfWriter loop, same texts: %.0f ms, %.1f pages/s\n", bareMs, pages * 1000.0 / bareMs);
        std::printf("  ratio report / bare loop: %.2f (rendering), %.2f (with the rows read)\n", renderMs / bareMs,
                    (prepareMs + renderMs) / bareMs);
        // The bare loop paints one page per designation, so the ratio compares like with like only
        // if the report also gives exactly 1000 pages. Any other number makes the run fail.
        return pages == Designations ? 0 : 1;
    } catch (const Exception& error) {
        fail(error.message());
    }
}
