/*
 * Pins down a date and time held as one double: the whole part counts days from 30/12/1899 and the
 * size of the fraction is the time of day. The tests encode calendar parts, compare the raw number
 * and decode it again, with particular care for values before day zero, where the fraction runs
 * away from zero. They also cover refused input, rounding at midnight and the exchange with Qt's
 * date types.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DateTimeTest, DaysCountFromTheThirtiethOfDecember1899)
{
    // 1900 was not a leap year, so 1 March is day 61: 1 January is day 2, plus 31 and 28 days. The
    // last two rows are the ends of the supported range, years 1 and 9999.
    const struct {
        int year, month, day;
        double days;
    } cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},       {1900, 1, 1, 2},       {1900, 3, 1, 61},
        {2021, 3, 15, 44270}, {1899, 12, 29, -1},      {1800, 1, 1, -36522},  {1, 1, 1, -693593},
        {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        const DateTime date = DateTime::encodeDate(c.year, c.month, c.day);
        // Exact comparison is fine here, since whole day counts of this size have no rounding
        // error in a double.
        EXPECT_EQ(date.toDouble(), c.days);
        int year = 0, month = 0, day = 0;
        date.decodeDate(year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(DateTimeTest, ImpossibleDatesAndTimesRaise)
{
    const int dates[][3] = {{2021, 2, 29}, {2021, 13, 1}, {2021, 0, 1}, {2021, 4, 31}, {2021, 1, 0}, {0, 1, 1},
                            {10000, 1, 1}};
    for (const auto& d : dates) {
        EXPECT_THROW(DateTime::encodeDate(d[0], d[1], d[2]), EConvertError);
        // A refused date must leave the caller's value, here 7.0, unchanged.
        DateTime result(7.0);
        EXPECT_FALSE(DateTime::tryEncodeDate(d[0], d[1], d[2], result));
        EXPECT_EQ(result, DateTime(7.0));
    }
    const int times[][4] = {{24, 0, 0, 0}, {-1, 0, 0, 0}, {10, 60, 0, 0}, {10, 0, 60, 0}, {10, 0, 0, 1000}};
    for (const auto& t : times)
        EXPECT_THROW(DateTime::encodeTime(t[0], t[1], t[2], t[3]), EConvertError);
    int year = 0, month = 0, day = 0;
    // 1e10 days lies far beyond the year 9999, so decoding has to throw instead of returning
    // invented parts.
    EXPECT_THROW(DateTime(1e10).decodeDate(year, month, day), EConvertError);
    EXPECT_THROW(DateTime(std::nan("")).decodeDate(year, month, day), EConvertError);
}

TEST(DateTimeTest, BeforeEighteenNinetyNineTheFractionsMagnitudeIsTheTime)
{
    // Six in the morning on day -1 is -1 - 0.25 = -1.25. Plain addition would give -0.75, which
    // reads back as 18:00 on day zero.
    const DateTime value = DateTime::encodeDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_EQ(value.toDouble(), -1.25);
    EXPECT_EQ(value.datePart(), DateTime(-1.0));
    EXPECT_EQ(value.timePart(), DateTime(0.25));
    EXPECT_EQ(DateTime::combine(DateTime(-1.0), DateTime(0.25)), value);
    // From day zero on, the time is simply added.
    EXPECT_EQ(DateTime::combine(DateTime(2.0), DateTime(0.25)), DateTime(2.25));
    int hour = 0, minute = 0, second = 0, msec = 0;
    value.decodeTime(hour, minute, second, msec);
    EXPECT_EQ(hour, 6);
}

TEST(DateTimeTest, EncodeAndDecodeRoundTrip)
{
    // The cases sit at the edges: the last millisecond of day zero, a single millisecond after
    // midnight, a leap day, a negative day count and both ends of the year range.
    const int cases[][7] = {{2021, 3, 15, 10, 30, 15, 250}, {1899, 12, 30, 23, 59, 59, 999}, {1850, 6, 15, 18, 0, 0, 0},
                            {2000, 2, 29, 0, 0, 0, 1},      {1, 1, 1, 12, 0, 0, 0},           {9999, 12, 31, 23, 59, 59, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        const DateTime value = DateTime::encodeDateTime(c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
        int parts[7] = {};
        value.decodeDate(parts[0], parts[1], parts[2]);
        value.decodeTime(parts[3], parts[4], parts[5], parts[6]);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(parts[i], c[i]) << "part " << i;
    }
}

TEST(DateTimeTest, ATimeThatRoundsToMidnightBelongsToTheNextDay)
{
    // 1e-10 of a day is under 9 microseconds, so at millisecond precision both times round up to
    // 24:00. The extra day must then reach decodeDate() as well; otherwise the date would stay a
    // day behind a time of 00:00. The negative value is day -1 just before midnight, so it moves
    // to day zero.
    for (const double days : {1.0 - 1e-10, -1.0 - (1.0 - 1e-10)}) {
        SCOPED_TRACE(days);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
        const DateTime value(days);
        value.decodeDate(year, month, day);
        value.decodeTime(hour, minute, second, msec);
        const DateTime expected = days > 0 ? DateTime::encodeDate(1899, 12, 31) : DateTime::encodeDate(1899, 12, 30);
        EXPECT_EQ(DateTime::encodeDate(year, month, day), expected);
        EXPECT_EQ(hour + minute + second + msec, 0);
    }
}

TEST(DateTimeTest, DayOfWeekCountsFromSunday)
{
    // Day zero was a Saturday. The next check, on day -1, guards the negative side, where a plain
    // C++ remainder would turn negative.
    EXPECT_EQ(DateTime::encodeDate(1899, 12, 30).dayOfWeek(), 7);
    EXPECT_EQ(DateTime::encodeDate(1899, 12, 29).dayOfWeek(), 6);
    EXPECT_EQ(DateTime::encodeDate(2021, 3, 14).dayOfWeek(), 1);
    EXPECT_EQ(DateTime::encodeDateTime(2021, 3, 15, 23, 0, 0).dayOfWeek(), 2);
}

TEST(DateTimeTest, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(DateTime::isLeapYear(2000));
    EXPECT_TRUE(DateTime::isLeapYear(2024));
    EXPECT_FALSE(DateTime::isLeapYear(1900));
    EXPECT_FALSE(DateTime::isLeapYear(2021));
    EXPECT_EQ(DateTime::daysInMonth(2020, 2), 29);
    EXPECT_EQ(DateTime::daysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::daysInMonth(2021, 4), 30);
    // An impossible month gives 0 days here and does not throw.
    EXPECT_EQ(DateTime::daysInMonth(2021, 13), 0);
}

TEST(DateTimeTest, QtValuesAreLocalTime)
{
    const DateTime value = DateTime::encodeDateTime(2021, 3, 15, 10, 30, 0, 500);
    const QDateTime local(QDate(2021, 3, 15), QTime(10, 30, 0, 500), Qt::LocalTime);
    EXPECT_EQ(value.toQDateTime(), local);
    EXPECT_EQ(value.toQDate(), QDate(2021, 3, 15));
    EXPECT_EQ(DateTime::fromQDateTime(local), value);
    // The same instant given in UTC has to be converted to local time before its parts are read.
    EXPECT_EQ(DateTime::fromQDateTime(local.toUTC()), value);
    EXPECT_EQ(DateTime::fromQDate(QDate(1850, 6, 15)), DateTime::encodeDate(1850, 6, 15));
    const DateTime longAgo = DateTime::encodeDateTime(1850, 6, 15, 6, 0, 0);
    EXPECT_EQ(DateTime::fromQDateTime(longAgo.toQDateTime()), longAgo);
    EXPECT_THROW(DateTime::fromQDateTime(QDateTime()), EConvertError);
    EXPECT_THROW(DateTime::fromQDate(QDate()), EConvertError);
}

TEST(DateTimeTest, TodayIsTheDateOfNow)
{
    // today() is read before now(), so today <= now holds even if midnight passes between the two
    // calls.
    const DateTime today = DateTime::today();
    const DateTime now = DateTime::now();
    EXPECT_EQ(today.timePart(), DateTime(0.0));
    EXPECT_EQ(today.toQDate(), QDate::currentDate());
    EXPECT_LE(today, now);
    // The extra 1e-6 of a day, about 0.09 seconds, covers a midnight that falls between the two
    // readings.
    EXPECT_LT(now.toDouble(), today.toDouble() + 1.0 + 1e-6);
}

} // namespace
