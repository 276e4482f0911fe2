/*
 * Lays out a band report in millimetres and paints it on any paged device. paint() walks the
 * records, breaks pages and calls paintBand(), which converts to device pixels; exportPdf(),
 * print() and preview() differ only in the device they prepare. Each of them sets pageLayout() on
 * its device before painting, because paint() computes the page breaks from the report's own size
 * and margins. The previewer, the printer setup and the printer are shared by the whole process,
 * not held by a report.
 */
#include "platform/report/BandReport.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace {

// Dots per inch: 300 / 25.4 gives about 11.8 pixels per millimetre in paintBand().
constexpr int pdfResolution = 300;
const QString pageNumber = QStringLiteral("[PAGE#]");

QByteArray xmlEscaped(const QString& text)
{
    // A title such as "A & B" would otherwise make the XML malformed. The literals around it are
    // ASCII, so the whole packet is UTF-8.
    return text.toHtmlEscaped().toUtf8();
}

// The document information a PDF reader shows as author and subject, which the writer only takes
// as XMP.
QByteArray xmpMetadata(const PdfInfo& info)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
           "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>"
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>"
        + xmlEscaped(info.title)
        + "</rdf:li></rdf:Alt></dc:title>"
          "<dc:creator><rdf:Seq><rdf:li>"
        + xmlEscaped(info.author)
        + "</rdf:li></rdf:Seq></dc:creator>"
          "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>"
        + xmlEscaped(info.subject)
        + "</rdf:li></rdf:Alt></dc:description>"
          "<xmp:CreatorTool>"
        + xmlEscaped(info.creator)
        + "</xmp:CreatorTool></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

} // namespace

QPageLayout BandReport::pageLayout() const
{
    // ExactMatch keeps the size as given; the default policy would turn a size close to a standard
    // one into that standard size.
    const QPageSize size(pageSizeMm_, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, marginsMm_, QPageLayout::Millimeter);
}

void BandReport::setMasterData(int recordCount, RecordBand band, bool newPagePerRecord)
{
    // The band function is called with 0 to recordCount - 1, and again for the same record
    // whenever the report is repainted, so it must be able to answer repeatedly. With a count of 0
    // it is not called by paint().
    recordCount_ = recordCount;
    masterData_ = std::move(band);
    newPagePerRecord_ = newPagePerRecord;
}

void BandReport::paintBand(QPainter& painter, const ReportBand& band, double topMm, int page) const
{
    // The vertical resolution scales both axes. At 300 dpi, an item at y = 5 in a band at 20 mm
    // lands at 25 * 11.81, about 295 pixels.
    const double pixelsPerMm = painter.device()->logicalDpiY() / 25.4;
    const auto pixels = [pixelsPerMm, topMm](const QRectF& rectMm) {
        return QRectF(rectMm.x() * pixelsPerMm, (rectMm.y() + topMm) * pixelsPerMm, rectMm.width() * pixelsPerMm,
                      rectMm.height() * pixelsPerMm);
    };
    for (const ReportItem& item : band.items) {
        const QRectF box = pixels(item.rectMm);
        // The picture decides the kind of item: when there is one, any text in the same item is
        // not painted.
        if (!item.image.isNull()) {
            // Keeps the proportions and centres the result: a square picture in a box of 200 by
            // 100 pixels becomes 100 by 100, with 50 free on each side.
            const QSizeF fitted = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), item.image);
            continue;
        }
        QFont font(fontFamily_);
        font.setPointSizeF(item.pointSize);
        font.setBold(item.bold);
        font.setItalic(item.italic);
        painter.setFont(font);
        QString text = item.text;
        // Works on a copy, since the same header and footer bands are painted again with the next
        // page's number.
        text.replace(pageNumber, QString::number(page));
        painter.drawText(box, int(item.alignment) | Qt::TextWordWrap, text);
    }
}

int BandReport::paint(QPagedPaintDevice& device) const
{
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    const double bodyTop = pageHeader_.heightMm;
    // Coordinates start inside the margins, so both are taken off the page height. With the
    // default A4 page and a 10 mm footer, the body ends at 297 - 10 - 10 - 10 = 267 mm.
    const double bodyBottom = pageSizeMm_.height() - marginsMm_.top() - marginsMm_.bottom() - pageFooter_.heightMm;
    int page = 1;
    const auto framePage = [&] {
        paintBand(painter, pageHeader_, 0, page);
        paintBand(painter, pageFooter_, bodyBottom, page);
    };
    const auto nextPage = [&] {
        // The new page comes first; otherwise the next header and footer would be painted over the
        // current page.
        device.newPage();
        ++page;
        framePage();
    };
    framePage();
    double top = bodyTop;
    for (int record = 0; record < recordCount_; ++record) {
        // Fetched before the page break is decided, because its height is part of that decision.
        const ReportBand band = masterData_(record);
        // With a body from 20 to 267 mm and bands of 100 mm, records go at 20 and 120; the third
        // would end at 320 and starts a new page. The test top > bodyTop keeps a band taller than
        // the body from leaving an empty page before it.
        if ((newPagePerRecord_ && record > 0) || (top > bodyTop && top + band.heightMm > bodyBottom)) {
            nextPage();
            top = bodyTop;
        }
        paintBand(painter, band, top, page);
        top += band.heightMm;
    }
    // The summary follows the same rule. Without records top is still bodyTop, so it stays on page
    // 1.
    if (top > bodyTop && top + summary_.heightMm > bodyBottom) {
        nextPage();
        top = bodyTop;
    }
    paintBand(painter, summary_, top, page);
    return page;
}

int BandReport::exportPdf(const QString& fileName, const PdfInfo& info) const
{
    QPdfWriter writer(fileName);
    writer.setPageLayout(pageLayout());
    writer.setResolution(pdfResolution);
    writer.setTitle(info.title);
    writer.setCreator(info.creator);
    // Carries the author and subject, and repeats the title and creator because this packet takes
    // the place of the one Qt would generate.
    writer.setDocumentXmpMetadata(xmpMetadata(info));
    return paint(writer);
}

BandReport::Previewer& BandReport::previewer()
{
    // Starts empty, which preview() takes as a request for the window.
    static Previewer installed;
    return installed;
}

BandReport::PrinterSetup& BandReport::printerSetup()
{
    static PrinterSetup installed;
    return installed;
}

void BandReport::setPreviewer(Previewer previewer)
{
    // The class name is needed because the parameter hides the function.
    BandReport::previewer() = std::move(previewer);
}

void BandReport::setPrinterSetup(PrinterSetup setup)
{
    printerSetup() = std::move(setup);
}

QPrinter& BandReport::printer()
{
    // Created on first use and kept until the process ends, so what pageSetup() changes is still
    // there for a later print().
    static QPrinter installed(QPrinter::HighResolution);
    return installed;
}

int BandReport::print() const
{
    QPrinter& target = printer();
    if (printerSetup())
        printerSetup()(target);
    // Set after the setup function has run, so the report's page size and margins replace any that
    // were chosen there.
    target.setPageLayout(pageLayout());
    return paint(target);
}

void BandReport::pageSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&printer(), parent);
    dialog.exec();
}

void BandReport::preview(QWidget* parent, const QString& title, const PdfInfo& pdfInfo) const
{
    if (previewer()) {
        previewer()(*this);
        return;
    }
    // A printer of its own: changes made in the preview do not reach the one print() uses.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The dialog asks for painting again whenever it needs fresh pages. The captured report stays
    // valid because exec() below blocks until the window closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* target) { paint(*target); });
    // Qt offers no accessor for the dialog's toolbar, so it is looked up among the children; if it
    // is not found, the preview works without the export.
    if (QToolBar* tools = dialog.findChild<QToolBar*>()) {
        QAction* export_ = tools->addAction(QStringLiteral("Exportar a PDF"));
        QObject::connect(export_, &QAction::triggered, &dialog, [this, &dialog, pdfInfo] {
            const QString file = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Exportar a PDF"), QString(),
                                                              QStringLiteral("PDF (*.pdf)"));
            // An empty name means the user cancelled. Zero pages means the file could not be
            // painted on.
            if (!file.isEmpty() && exportPdf(file, pdfInfo) == 0)
                QMessageBox::warning(&dialog, QStringLiteral("Exportar a PDF"),
                                     QStringLiteral("No se pudo escribir el archivo %1").arg(file));
        });
    }
    if (QPrintPreviewWidget* pages = dialog.findChild<QPrintPreviewWidget*>()) {
        pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
        pages->setZoomFactor(1.0);
    }
    dialog.exec();
}
