#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"

#include <QString>

// Number and date conversions of the original platform. Every function reads the process-wide
// FormatSettings unless it is handed other settings. Failures raise EConvertError with a text that
// names the value and, for dates, the expected format.

QString intToStr(qint64 value);
int strToInt(const QString& text);
qint64 strToInt64(const QString& text);
int strToIntDef(const QString& text, int defaultValue);
bool tryStrToInt(const QString& text, int& value);

// FloatToStr: up to 15 significant digits, no thousands separator, exponent form when needed.
QString floatToStr(double value, const FormatSettings& fs = FormatSettings::instance());
double strToFloat(const QString& text, const FormatSettings& fs = FormatSettings::instance());
bool tryStrToFloat(const QString& text, double& value, const FormatSettings& fs = FormatSettings::instance());
double strToFloatDef(const QString& text, double defaultValue, const FormatSettings& fs = FormatSettings::instance());

// FormatFloat with the original mini-language: "0" digit, "#" optional digit, "." decimal point,
// "," thousands (anywhere before the point), "E+"/"E-" exponents, quoted literals, ";" sections.
QString formatFloat(const QString& format, double value, const FormatSettings& fs = FormatSettings::instance());

// FormatDateTime with the original mini-language: d dd ddd dddd ddddd dddddd, m mm mmm mmmm,
// yy yyyy, h hh, n nn (and "m" right after an hour means minutes), s ss, z zzz, am/pm, a/p, ampm,
// c, t, tt, "/" = date separator, ":" = time separator, quoted literals. Letters are case-blind.
QString formatDateTime(const QString& format, DateTime value, const FormatSettings& fs = FormatSettings::instance());
QString dateToStr(DateTime value, const FormatSettings& fs = FormatSettings::instance());
QString timeToStr(DateTime value, const FormatSettings& fs = FormatSettings::instance());
QString dateTimeToStr(DateTime value, const FormatSettings& fs = FormatSettings::instance());

// StrToDate takes the order of day, month and year from the short date format; two-digit years
// fall in the century window; a missing year is the current one.
DateTime strToDate(const QString& text, const FormatSettings& fs = FormatSettings::instance());
DateTime strToTime(const QString& text, const FormatSettings& fs = FormatSettings::instance());
DateTime strToDateTime(const QString& text, const FormatSettings& fs = FormatSettings::instance());
bool tryStrToDate(const QString& text, DateTime& value, const FormatSettings& fs = FormatSettings::instance());
bool tryStrToDateTime(const QString& text, DateTime& value, const FormatSettings& fs = FormatSettings::instance());

// Round: halves go to the even neighbour. Trunc: towards zero.
qint64 roundHalfEven(double value);
qint64 trunc(double value);
