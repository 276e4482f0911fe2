/*
 * Converts 32-bit TColor values to and from QColor and text, and colours widgets with them. A
 * value is either red, green and blue bytes with red lowest, a system colour whose low byte goes
 * to paletteEntry(), or one of the markers clNone and clDefault. System colours are looked up at
 * each call, so they follow the palette in force. setControlColor() stores the TColor as a widget
 * property, since the palette alone could not give it back to controlColor().
 */
#include "platform/ui/Color.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <climits>

namespace {

const char* const colorProperty = "vxColor";

struct NamedColor {
    TColor color;
    const char* name;
};

// In the order the text form is looked up: of two names for one value the first is written.
const NamedColor namedColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clMenuHighlight, "clMenuHighlight"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette colour that plays the part of each Windows colour index.
PaletteEntry paletteEntry(int index)
{
    constexpr auto active = QPalette::Active;
    switch (index) {
    case 0:
    case 22:
        return {active, QPalette::Midlight};
    case 1:
    case 12:
    case 16:
        return {active, QPalette::Dark};
    case 2:
    case 13:
    case 27:
    case 29:
        return {active, QPalette::Highlight};
    case 3:
    case 28:
        return {QPalette::Inactive, QPalette::Highlight};
    case 5:
        return {active, QPalette::Base};
    case 6:
    case 21:
        return {active, QPalette::Shadow};
    case 7:
        return {active, QPalette::WindowText};
    case 8:
        return {active, QPalette::Text};
    case 9:
    case 14:
        return {active, QPalette::HighlightedText};
    case 15:
        return {active, QPalette::Button};
    case 17:
        return {QPalette::Disabled, QPalette::Text};
    case 18:
        return {active, QPalette::ButtonText};
    case 19:
        return {QPalette::Inactive, QPalette::HighlightedText};
    case 20:
        return {active, QPalette::Light};
    case 23:
        return {active, QPalette::ToolTipText};
    case 24:
        return {active, QPalette::ToolTipBase};
    case 26:
        return {active, QPalette::Link};
    default:
        // Indexes without a case, such as 4 or 10, take the window background, so no index fails.
        return {active, QPalette::Window};
    }
}

QColor fromBgr(TColor color)
{
    // 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; the top byte is ignored.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

QColor Color::toQColor(TColor color)
{
    return toQColor(color, QApplication::palette());
}

QColor Color::toQColor(TColor color, const QPalette& palette)
{
    // The two markers are handled before the rest, so their bits are never unpacked as red, green
    // and blue. clDefault gives an invalid QColor, which means no colour rather than black.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    if (isSystemColor(color)) {
        const PaletteEntry entry = paletteEntry(color & 0xFF);
        return palette.color(entry.group, entry.role);
    }
    return fromBgr(color);
}

TColor Color::fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // Red 0x12, green 0x34 and blue 0x56 pack to 0x563412. Alpha is dropped, so a transparent
    // colour does not come back as clNone.
    return TColor(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

TColor Color::toRgb(TColor color)
{
    // A system colour is fixed here to what the application palette shows now and no longer
    // follows it.
    return isSystemColor(color) ? fromQColor(toQColor(color)) : color;
}

QString Color::toString(TColor color)
{
    for (const NamedColor& named : namedColors)
        if (named.color == color)
            return QString::fromLatin1(named.name);
    // The cast keeps the bit pattern of negative values, and the padding gives eight digits:
    // 0x00ABCDEF becomes "$00ABCDEF".
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor Color::fromString(const QString& text)
{
    const QString name = text.trimmed();
    for (const NamedColor& named : namedColors)
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.color;
    // Colours are 32-bit patterns: "$80000005" is a system colour, not an overflow.
    const qint64 value = strToInt64(text);
    // Signed and unsigned spellings are both taken: "$80000005" is 2147483653, above INT_MAX but
    // below UINT_MAX, and ends as -2147483643. Wider values would lose bits in the cast, so they
    // raise.
    if (value < qint64(INT_MIN) || value > qint64(UINT_MAX))
        throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
    return TColor(quint32(value));
}

TColor Color::controlColor(const QWidget& widget)
{
    const QVariant color = widget.property(colorProperty);
    if (color.isValid())
        return color.toInt();
    return widget.backgroundRole() == QPalette::Base ? clWindow : clBtnFace;
}

void Color::setControlColor(QWidget& widget, TColor color)
{
    if (color == clDefault) {
        // An invalid QVariant removes the dynamic property, so controlColor() falls back to the
        // background role, and an empty palette lets the widget inherit again.
        widget.setProperty(colorProperty, QVariant());
        widget.setPalette(QPalette());
        return;
    }
    widget.setProperty(colorProperty, color);
    // Taken from the palette for the widget's class, not from widget.palette(): once clRed was
    // set, the latter's Button role is red and clBtnFace would resolve to red.
    const QColor background = toQColor(color, QApplication::palette(&widget));
    QPalette palette = widget.palette();
    // Widgets draw their background from different roles, so all three are set, in every colour
    // group.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}
