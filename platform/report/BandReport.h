#pragma once

#include "platform/report/ReportBand.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// What a PDF says of itself.
struct PdfInfo {
    QString title;
    QString author;
    QString creator;
    QString subject;
};

// A small band report: a page header and a page footer on every page, one master band per record
// (each on a page of its own when asked), and a summary band after the last record. The master
// bands are asked for one at a time while the pages are painted, so a report of many records holds
// one band at a time. The same painting serves the preview, the printer and PDF files.
class BandReport {
public:
    using RecordBand = std::function<ReportBand(int record)>;
    // Shows the preview in place of the window, or sets up the default printer before a print;
    // tests put theirs. An empty one restores the window or the printer as it is.
    using Previewer = std::function<void(const BandReport& report)>;
    using PrinterSetup = std::function<void(QPrinter& printer)>;
    static void setPreviewer(Previewer previewer);
    static void setPrinterSetup(PrinterSetup setup);

    void setPageSize(const QSizeF& sizeMm) { pageSizeMm_ = sizeMm; }
    void setMargins(const QMarginsF& marginsMm) { marginsMm_ = marginsMm; }
    void setFontFamily(const QString& family) { fontFamily_ = family; }
    QPageLayout pageLayout() const;

    void setPageHeader(ReportBand band) { pageHeader_ = std::move(band); }
    void setPageFooter(ReportBand band) { pageFooter_ = std::move(band); }
    void setSummary(ReportBand band) { summary_ = std::move(band); }
    void setMasterData(int recordCount, RecordBand band, bool newPagePerRecord);
    const ReportBand& pageHeader() const { return pageHeader_; }
    const ReportBand& pageFooter() const { return pageFooter_; }
    int recordCount() const { return recordCount_; }
    ReportBand recordBand(int record) const { return masterData_(record); }

    // Paints every page on the device, whose page layout must already be the report's; returns
    // the number of pages, 0 when the device cannot be painted on (a file that cannot be written).
    int paint(QPagedPaintDevice& device) const;
    int exportPdf(const QString& fileName, const PdfInfo& info) const;
    // On the process's printer (the default one, as the page setup left it), without asking.
    int print() const;
    // The page setup of the process's printer.
    static void pageSetup(QWidget* parent);
    // The preview window: zoom, pages, page setup and print, and an export to PDF.
    void preview(QWidget* parent, const QString& title, const PdfInfo& pdfInfo) const;

private:
    static Previewer& previewer();
    static QPrinter& printer();
    static PrinterSetup& printerSetup();
    void paintBand(QPainter& painter, const ReportBand& band, double topMm, int page) const;

    QSizeF pageSizeMm_{210, 297};
    QMarginsF marginsMm_{10, 10, 10, 10};
    QString fontFamily_ = QStringLiteral("Arial");
    ReportBand pageHeader_;
    ReportBand pageFooter_;
    ReportBand summary_;
    int recordCount_ = 0;
    RecordBand masterData_;
    bool newPagePerRecord_ = false;
};
