#pragma once

#include <QCursor>
#include <QHash>
#include <QPixmap>
#include <QString>

// The pictures of the module's own resources, drawn with QPainter. Keys are upper-case names.
class GlyphArt {
public:
    GlyphArt() = delete;

    static QHash<QString, QPixmap> buttonGlyphs();
    static QHash<QString, QCursor> cursors();
    // The grey, embossed look of a disabled button drawn from its normal image.
    static QImage disabledImage(const QImage& normal);
};
