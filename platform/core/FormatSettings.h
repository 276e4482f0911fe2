#pragma once

#include <QChar>
#include <QString>
#include <array>

// The date and number formats of the module's process. The sign-on answer and the query-by-example
// dialog change the short date format at run time, so nothing may keep a copy of it. Until the
// sign-on the defaults below hold; the C locale is never consulted.
//
// A loaded module keeps formats of its own and puts them in force for as long as it is loaded (see
// Use); outside any module the process's own defaults are in force.
class FormatSettings {
public:
    class Use;

    // The formats in force: those of the latest Use still alive, else the process's own.
    static FormatSettings& instance();
    // The defaults: "." decimal, "," thousands, "/" dates, ":" times, "dd/mm/yyyy", "$" with two
    // decimals, Spanish names.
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
    // Digits after the decimal separator of a currency amount.
    int currencyDecimals = 2;
    int twoDigitYearCenturyWindow = 50;
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames;  // Sunday first
    std::array<QString, 7> longDayNames;   // Sunday first

    // Puts the process defaults back (tests use it between cases).
    void reset();
};

// Puts formats in force for its lifetime; the ones in force before it come back after it, whatever
// the order in which several of them end.
class FormatSettings::Use {
public:
    explicit Use(FormatSettings& settings);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    FormatSettings& settings_;
};
