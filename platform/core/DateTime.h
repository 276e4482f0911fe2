#pragma once

#include <QDateTime>
#include <compare>

// A point in time as the suite stores it: days since 30/12/1899, the fraction being the time of day.
// Rules compare "numeric date value above 0", so the number itself is the value.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    constexpr double toDouble() const { return days_; }
    auto operator<=>(const DateTime&) const = default;

    // Raises EConvertError for an impossible date or time.
    static DateTime encodeDate(int year, int month, int day);
    static DateTime encodeTime(int hour, int minute, int second, int msec = 0);
    static DateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
    // The date's days plus the time's fraction; before 30/12/1899 the fraction is subtracted, so that
    // its magnitude still reads as the time of day.
    static DateTime combine(DateTime date, DateTime time);
    static bool tryEncodeDate(int year, int month, int day, DateTime& result);
    static bool tryEncodeTime(int hour, int minute, int second, int msec, DateTime& result);
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    void decodeDate(int& year, int& month, int& day) const;
    void decodeTime(int& hour, int& minute, int& second, int& msec) const;
    // 1 = Sunday ... 7 = Saturday, as the original platform numbers the days.
    int dayOfWeek() const;

    DateTime datePart() const;
    // Always the positive fraction of the day, also for dates before 30/12/1899.
    DateTime timePart() const;

    static DateTime now();
    static DateTime today();

    QDateTime toQDateTime() const;
    QDate toQDate() const;
    static DateTime fromQDateTime(const QDateTime& value);
    static DateTime fromQDate(const QDate& value);

private:
    double days_ = 0.0;
};
