#pragma once

#include <QColor>
#include <QString>

class QPalette;
class QWidget;

// Colours as the system stores them: 32-bit integers, blue-green-red in the low three bytes, the
// system colours as 0x80000000 plus the Windows colour index (negative as signed integers), and two
// special values. The integers are what the INI files, the form properties and the grids exchange.
using TColor = int;

inline constexpr TColor clSystemColor = TColor(0x80000000);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// Conversions between the integers and Qt. System colours come from the palette, so a changed
// theme changes them as it changed them on the original platform.
class Color {
public:
    Color() = delete;

    static bool isSystemColor(TColor color) { return (color & clSystemColor) != 0; }
    // clNone is transparent; clDefault is an invalid QColor, meaning "the widget's own colour".
    static QColor toQColor(TColor color);
    static QColor toQColor(TColor color, const QPalette& palette);
    // The RGB colour as an integer; alpha is dropped.
    static TColor fromQColor(const QColor& color);
    // A system colour resolved to its RGB integer, as the original's ColorToRGB.
    static TColor toRgb(TColor color);

    // The text form of the INI files: a colour name ("clInfoBk") when the value has one, else "$"
    // and eight hexadecimal digits. Reading also takes decimal and "$" numbers; anything else
    // raises EConvertError.
    static QString toString(TColor color);
    static TColor fromString(const QString& text);

    // A control's Color: the background of the widget. The integer is kept with the widget, so a
    // system colour reads back as itself.
    static TColor controlColor(const QWidget& widget);
    static void setControlColor(QWidget& widget, TColor color);
};
