#include "platform/core/FormatSettings.h"

FormatSettings& FormatSettings::instance()
{
    static FormatSettings settings;
    return settings;
}

FormatSettings::FormatSettings()
{
    reset();
}

void FormatSettings::reset()
{
    decimalSeparator = u'.';
    thousandSeparator = u',';
    dateSeparator = u'/';
    timeSeparator = u':';
    shortDateFormat = QStringLiteral("dd/mm/yyyy");
    longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    shortTimeFormat = QStringLiteral("hh:nn");
    longTimeFormat = QStringLiteral("hh:nn:ss");
    timeAMString = QStringLiteral("a.m.");
    timePMString = QStringLiteral("p.m.");
    currencyString = QStringLiteral("$");
    twoDigitYearCenturyWindow = 50;
    shortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                       QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                       QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    longMonthNames = {QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
                      QStringLiteral("abril"), QStringLiteral("mayo"), QStringLiteral("junio"),
                      QStringLiteral("julio"), QStringLiteral("agosto"), QStringLiteral("septiembre"),
                      QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    shortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mié"),
                     QStringLiteral("jue"), QStringLiteral("vie"), QStringLiteral("sáb")};
    longDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
                    QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
                    QStringLiteral("sábado")};
}
