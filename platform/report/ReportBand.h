#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <Qt>

// One thing a band prints, placed in millimetres from the band's top left corner: a text in its
// box (wrapped when it is longer than the box is wide) or a picture fitted into the box. A text
// "[PAGE#]" inside a text stands for the number of the page it is printed on.
struct ReportItem {
    QRectF rectMm;
    QString text;
    QImage image;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

// A horizontal strip of a report page: its height and what it prints.
struct ReportBand {
    double heightMm = 0;
    QList<ReportItem> items;

    ReportItem& addText(const QRectF& rectMm, const QString& text, double pointSize = 10, bool bold = false);
    ReportItem& addImage(const QRectF& rectMm, const QImage& image);
};
