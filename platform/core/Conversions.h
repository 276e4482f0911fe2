#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"

#include <QString>

// Number and date conversions of the original platform. Every function reads the process-wide
// FormatSettings unless it is handed other settings. Failures raise EConvertError with a text that
// names the value and, for dates, the expected format.

QString intToStr(qint64 value);
// Blanks around the number, a sign and "$" for hexadecimal ("$FF") are accepted; a value out of
// range is refused, never wrapped.
int strToInt(const QString& text);
qint64 strToInt64(const QString& text);
int strToIntDef(const QString& text, int defaultValue);
bool tryStrToInt(const QString& text, int& value);

// FloatToStr: up to 15 significant digits, no thousands separator, exponent form when needed.
// StrToFloat: blanks around, a sign, the settings' decimal separator and an exponent; nothing else.
QString floatToStr(double value, const FormatSettings& fs = FormatSettings::instance());
double strToFloat(const QString& text, const FormatSettings& fs = FormatSettings::instance());
bool tryStrToFloat(const QString& text, double& value, const FormatSettings& fs = FormatSettings::instance());
double strToFloatDef(const QString& text, double defaultValue, const FormatSettings& fs = FormatSettings::instance());

// FormatFloat with the original mini-language: "0" digit, "#" optional digit, "." decimal point,
// "," thousands (one anywhere turns grouping on), "E+"/"E-" exponents, quoted literals, ";" sections
// (positive;negative;zero). Halves round away from zero here, unlike roundHalfEven.
QString formatFloat(const QString& format, double value, const FormatSettings& fs = FormatSettings::instance());

// FormatDateTime with the original mini-language: d dd ddd dddd ddddd dddddd, m mm mmm mmmm,
// yy yyyy, h hh, n nn (and "m" right after an hour means minutes), s ss, z zzz, am/pm, a/p, ampm,
// c, t, tt, "/" = date separator, ":" = time separator, quoted literals. Letters are case-blind.
QString formatDateTime(const QString& format, DateTime value, const FormatSettings& fs = FormatSettings::instance());
QString dateToStr(DateTime value, const FormatSettings& fs = FormatSettings::instance());
QString timeToStr(DateTime value, const FormatSettings& fs = FormatSettings::instance());
// The short date, and the long time only when the value is not exactly midnight.
QString dateTimeToStr(DateTime value, const FormatSettings& fs = FormatSettings::instance());

// StrToDate takes the order of day, month and year from the short date format; two-digit years
// fall in the century window; a missing year is the current one. Only the settings' date separator
// divides the numbers, with blanks allowed around them.
DateTime strToDate(const QString& text, const FormatSettings& fs = FormatSettings::instance());
// Hours, minutes, seconds and a fraction of a second after the decimal separator; an hour alone
// reads as that hour, and the AM/PM words (the settings' or "AM"/"PM") may stand before or after.
DateTime strToTime(const QString& text, const FormatSettings& fs = FormatSettings::instance());
// A date, a date and a time, or a time alone (on 30/12/1899).
DateTime strToDateTime(const QString& text, const FormatSettings& fs = FormatSettings::instance());
bool tryStrToDate(const QString& text, DateTime& value, const FormatSettings& fs = FormatSettings::instance());
bool tryStrToDateTime(const QString& text, DateTime& value, const FormatSettings& fs = FormatSettings::instance());

// Round: halves go to the even neighbour. Trunc (named apart from the C library's trunc, whose
// signature it would clash with): towards zero. Both raise EConvertError outside the 64-bit range.
qint64 roundHalfEven(double value);
qint64 truncToInt64(double value);
