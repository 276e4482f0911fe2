#pragma once

#include <QChar>
#include <QString>
#include <array>

// The date and number formats of the module's process. One object for the process: the sign-on
// answer and the query-by-example dialog change the short date format at run time, so nothing may
// keep a copy of it. Until the sign-on the defaults below hold; the C locale is never consulted.
class FormatSettings {
public:
    static FormatSettings& instance();
    // The defaults: "." decimal, "," thousands, "/" dates, ":" times, "dd/mm/yyyy", Spanish names.
    FormatSettings();

    QChar decimalSeparator;
    QChar thousandSeparator;
    QChar dateSeparator;
    QChar timeSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;
    QString currencyString;
    int twoDigitYearCenturyWindow = 50;
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames;  // Sunday first
    std::array<QString, 7> longDayNames;   // Sunday first

    // Puts the process defaults back (tests use it between cases).
    void reset();
};
