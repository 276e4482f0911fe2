/*
 * Turns calendar dates and clock times into a count of days and back. Building goes through the
 * two tryEncode methods, which check the ranges; the raising variants and the Qt conversions rest
 * on them. Reading goes through split, which checks the range, rounds to the millisecond and hands
 * a Julian day to QDate. Below zero the whole part counts backwards while the fraction still
 * counts forwards from midnight, so combine and split must agree on the sign. No state is shared.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"

#include <cmath>

namespace {

constexpr qint64 msecsPerDay = 86400000;
constexpr qint64 julianDayOfZero = 2415019; // 30/12/1899
constexpr qint64 firstDay = -693593;         // 01/01/0001
constexpr qint64 lastDay = 2958465;          // 31/12/9999

// A value split into a calendar day and the milliseconds of that day. The time is rounded to the
// millisecond; a rounding that reaches midnight belongs to the next calendar day, whichever the sign.
struct DayAndTime {
    qint64 day;
    qint64 msec;
};

// Truncation, not floor, finds the day: -1.25 gives day -1 and 0.25 of a day, so 29/12/1899 06:00,
// whereas floor would give day -2. Raises EConvertError for infinities, NaN and days outside years
// 1 to 9999.
DayAndTime split(double days)
{
    // Computed before the finiteness test, which is harmless because the result is used only after
    // the test passes.
    const double whole = std::trunc(days);
    if (!std::isfinite(days) || whole < firstDay || whole > lastDay)
        throw EConvertError(QStringLiteral("%1 no es un valor de fecha y hora válido").arg(floatToStr(days)));
    DayAndTime parts{qint64(whole), std::llround(std::fabs(days - whole) * msecsPerDay)};
    // A time within half a millisecond of midnight rounds to 86400000, which is no valid time of
    // day. Adding one to the day is right below zero too: just under midnight on day -1 becomes
    // 00:00 on day 0.
    if (parts.msec >= msecsPerDay) {
        parts.msec -= msecsPerDay;
        ++parts.day;
    }
    return parts;
}

QDate calendarDate(const DayAndTime& parts)
{
    return QDate::fromJulianDay(parts.day + julianDayOfZero);
}

} // namespace

DateTime DateTime::encodeDate(int year, int month, int day)
{
    DateTime result;
    if (!tryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("No se puede codificar la fecha: año %1, mes %2, día %3")
                                .arg(year)
                                .arg(month)
                                .arg(day));
    return result;
}

DateTime DateTime::encodeTime(int hour, int minute, int second, int msec)
{
    DateTime result;
    if (!tryEncodeTime(hour, minute, second, msec, result))
        throw EConvertError(QStringLiteral("No se puede codificar la hora: %1 h, %2 min, %3 s, %4 ms")
                                .arg(hour)
                                .arg(minute)
                                .arg(second)
                                .arg(msec));
    return result;
}

DateTime DateTime::encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return combine(encodeDate(year, month, day), encodeTime(hour, minute, second, msec));
}

// Takes only the day of the first value and only the time of the second. Day -1 with 06:00 gives
// -1.25; adding would give -0.75, which reads as 18:00 on day 0.
DateTime DateTime::combine(DateTime date, DateTime time)
{
    const double days = date.datePart().toDouble();
    const double fraction = time.timePart().toDouble();
    return DateTime(days < 0 ? days - fraction : days + fraction);
}

// Leaves the result untouched on failure. The month needs no test of its own: daysInMonth answers
// 0 for a month outside 1 to 12, and then every day is too large.
bool DateTime::tryEncodeDate(int year, int month, int day, DateTime& result)
{
    if (year < 1 || year > 9999 || day < 1 || day > daysInMonth(year, month))
        return false;
    result = DateTime(double(QDate(year, month, day).toJulianDay() - julianDayOfZero));
    return true;
}

// Accepts neither hour 24 nor second 60, so the fraction stays below 1 and cannot spill into the
// next day. 06:30 is 23400000 ms, or about 0.2708 of a day.
bool DateTime::tryEncodeTime(int hour, int minute, int second, int msec, DateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    result = DateTime(double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / msecsPerDay);
    return true;
}

bool DateTime::isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::daysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

void DateTime::decodeDate(int& year, int& month, int& day) const
{
    calendarDate(split(days_)).getDate(&year, &month, &day);
}

// Peels the units off one rounded total, so they agree with each other: 45296789 ms gives 12, 34,
// 56 and 789.
void DateTime::decodeTime(int& hour, int& minute, int& second, int& msec) const
{
    const qint64 total = split(days_).msec;
    hour = int(total / 3600000);
    minute = int(total / 60000 % 60);
    second = int(total / 1000 % 60);
    msec = int(total % 1000);
}

int DateTime::dayOfWeek() const
{
    // QDate counts Monday as 1 and Sunday as 7.
    return calendarDate(split(days_)).dayOfWeek() % 7 + 1;
}

// Plain truncation without split's range check or rounding: a value a hair under midnight keeps
// its day here, while toQDate moves it to the next one.
DateTime DateTime::datePart() const
{
    return DateTime(std::trunc(days_));
}

DateTime DateTime::timePart() const
{
    return DateTime(std::fabs(days_ - std::trunc(days_)));
}

DateTime DateTime::now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::today()
{
    return fromQDate(QDate::currentDate());
}

// The value carries no time zone and is taken as local time. split keeps the milliseconds below a
// full day, which QTime needs.
QDateTime DateTime::toQDateTime() const
{
    const DayAndTime parts = split(days_);
    return QDateTime(calendarDate(parts), QTime::fromMSecsSinceStartOfDay(int(parts.msec)), Qt::LocalTime);
}

QDate DateTime::toQDate() const
{
    return calendarDate(split(days_));
}

// Brings the value to local time before taking it apart, so that date and time come from the same
// clock and match toQDateTime.
DateTime DateTime::fromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        throw EConvertError(QStringLiteral("La fecha y hora de Qt no es válida"));
    const QDateTime local = value.toLocalTime();
    return combine(fromQDate(local.date()), DateTime(double(local.time().msecsSinceStartOfDay()) / msecsPerDay));
}

// Goes through encodeDate because QDate also accepts years outside 1 to 9999; those raise
// EConvertError here.
DateTime DateTime::fromQDate(const QDate& value)
{
    if (!value.isValid())
        throw EConvertError(QStringLiteral("La fecha de Qt no es válida"));
    return encodeDate(value.year(), value.month(), value.day());
}
