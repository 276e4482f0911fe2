/*
 * Appends items to a band and returns the new one for further settings, such as italic or
 * alignment; use the reference before the next addition, which may move the items.
 */
#include "platform/report/ReportBand.h"

ReportItem& ReportBand::addText(const QRectF& rectMm, const QString& text, double pointSize, bool bold)
{
    ReportItem item;
    item.rectMm = rectMm;
    item.text = text;
    item.pointSize = pointSize;
    item.bold = bold;
    items.append(item);
    return items.last();
}

ReportItem& ReportBand::addImage(const QRectF& rectMm, const QImage& image)
{
    ReportItem item;
    item.rectMm = rectMm;
    item.image = image;
    items.append(item);
    return items.last();
}
