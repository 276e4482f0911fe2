/*
 * Pins down how numbers, dates and times turn into text and back, mostly through tables of input
 * and expected result. The conversions read the format settings at the moment of the call, so a
 * test changes settings() first and then converts. Tests that set nothing rely on the default
 * formats: a decimal point, dd/mm/yyyy and Spanish names. Refused input is checked twice over, by
 * the exact message of the EConvertError and, for the try and default variants, by the value they
 * leave or return.
 */
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "tests/platform/core/ProcessFormatsTest.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

using ConversionsTest = ProcessFormatsTest;

// Runs the conversion and hands back the error's message. When nothing is thrown it returns a
// marker that matches no expected message, so one EXPECT_EQ checks both that the call failed and
// what it said. An exception of another type passes through and fails the test.
template <typename F>
QString convertErrorOf(F&& convert)
{
    try {
        convert();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("<no EConvertError>");
}

TEST_F(ConversionsTest, StrToIntReadsBlanksSignsAndHexadecimal)
{
    // The sign comes before the "$" of a hexadecimal number, so "-$10" is -16, and leading zeros
    // do not mean octal: "007" is 7. The lowest int is written as a subtraction because 2147483648
    // by itself does not fit an int.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12}, {" 12 ", 12}, {"-7", -7}, {"+7", 7}, {"$FF", 255}, {"$ff", 255}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"007", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strToInt(QString::fromUtf8(c.text)), c.value);
    }
    EXPECT_EQ(strToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(strToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
}

TEST_F(ConversionsTest, StrToIntRefusesAnythingElseNamingTheText)
{
    // The two long numbers lie one past each end of the int range, so they must be refused rather
    // than wrap round. "12.7" and "1e3" show that a number with a fraction or an exponent is not
    // cut down to an integer.
    for (const char* text : {"abc", "", " ", "12.7", "1 2", "2147483648", "-2147483649", "$", "$G", "--1", "1e3"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        // The message quotes the text untrimmed, so a single blank appears between the quotes as a
        // blank.
        EXPECT_EQ(convertErrorOf([&] { strToInt(t); }), QStringLiteral("'%1' no es un valor entero válido").arg(t));
        // 99 stands for the caller's earlier value, which a failed try must leave as it was.
        int value = 99;
        EXPECT_FALSE(tryStrToInt(t, value));
        EXPECT_EQ(value, 99);
        EXPECT_EQ(strToIntDef(t, -1), -1);
    }
    EXPECT_THROW(strToInt64(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_EQ(intToStr(-1234567890123LL), QStringLiteral("-1234567890123"));
}

TEST_F(ConversionsTest, FloatToStrWritesFifteenSignificantDigits)
{
    // Rounding to fifteen digits hides binary noise: 0.1 + 0.2 is held as 0.30000000000000004 and
    // comes out as "0.3". Fixed notation serves up to fifteen integer digits, so 123456789012345
    // is written in full, while 1e15 and the sixteen-digit value switch to an exponent. At the
    // small end 0.0001 is still fixed and 0.00001 becomes "1E-5". Negative zero loses its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {100.0, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1.5E-7"},
        {0.1 + 0.2, "0.3"},
        {std::nan(""), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(floatToStr(c.value), QString::fromUtf8(c.text));
    }
    // The separator applies to the mantissa of the exponent form as well as to fixed notation.
    settings().decimalSeparator = u',';
    EXPECT_EQ(floatToStr(-1.5), QStringLiteral("-1,5"));
    EXPECT_EQ(floatToStr(2.5e-9), QStringLiteral("2,5E-9"));
}

TEST_F(ConversionsTest, StrToFloatUsesTheSettingsDecimalSeparator)
{
    // Digits may be missing on one side of the point, as in ".5" and "5.", but a lone "." is
    // refused below.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {" -2.5 ", -2.5}, {"+3", 3.0}, {"1e3", 1000.0}, {"1.5E-2", 0.015}, {".5", 0.5}, {"5.", 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(strToFloat(QString::fromUtf8(c.text)), c.value);
    }
    // Stricter than the C library's parser, which would take "inf", "nan" and "0x10". Thousands
    // separators are refused too, so "1,000.5" is an error although formatFloat() can write such
    // text.
    for (const char* text : {"", "abc", "1,5", "1.2.3", "1e", "e5", ".", "inf", "nan", "1,000.5", "0x10", "1 5"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(convertErrorOf([&] { strToFloat(t); }),
                  QStringLiteral("'%1' no es un valor de coma flotante válido").arg(t));
        EXPECT_DOUBLE_EQ(strToFloatDef(t, 7.5), 7.5);
    }
    // The setting replaces the point instead of adding a second choice: once it is a comma, "1.5"
    // no longer parses.
    settings().decimalSeparator = u',';
    EXPECT_DOUBLE_EQ(strToFloat(QStringLiteral("1,5")), 1.5);
    EXPECT_THROW(strToFloat(QStringLiteral("1.5")), EConvertError);
}

TEST_F(ConversionsTest, FormatFloatFollowsTheFormatLanguage)
{
    // The value is rounded to the places of the format before anything else is decided. So 999.5
    // under "#,#" becomes 1000 and gains a separator, and -0.4 becomes zero and loses its sign.
    // "#" writes nothing for a missing digit, which is why zero under "#,#" gives empty text,
    // while "0" forces one. A format with few integer places never cuts digits off: 1000 under
    // "000" stays "1000".
    const struct {
        // Text in single or double quotes is literal, so the ";" in "\"a;b\"0" does not start a
        // new section. Other literals may stand among the digits: 1234 under "00-00" is dealt out
        // from the right as 12-34.
        const char* format;
        // Rounding looks at what the double really holds: 2.675 is stored slightly below that and
        // gives 2.67, whereas 0.125 is exact and gives 0.13. The section is chosen with rounding
        // in mind too: -0.001 under two decimals is zero and takes the third section, "cero".
        double value;
        // An empty negative section falls back to the first one with a minus sign, so
        // "0;;\"cero\"" writes -5 as "-5". With just two sections zero uses the first. "E+" writes
        // a plus sign for positive exponents and "E-" does not: 1.23E+03 against 1.2E3.
        const char* text;
    } cases[] = {
        // thousands grouping, whole numbers
        {"#,#", 1234567, "1,234,567"},
        {"#,#", -1234567, "-1,234,567"},
        {"#,#", 12, "12"},
        {"#,#", 0, ""},
        {"#,#", -0.4, ""},
        {"#,#", 999.5, "1,000"},
        {"#,###\" KB\"", 2048000, "2,048,000 KB"},
        // a "," after the point still groups the integer digits
        {"0.#,#", 1234567.891, "1,234,567.89"},
        {"0.#,#", 1234.5, "1,234.5"},
        {"0.#,#", 0, "0"},
        {"0.#,#", 0.004, "0"},
        // halves away from zero, on the decimal digits of the binary value
        {"0", 2.5, "3"},
        {"0", 3.5, "4"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"},
        {"0.00", 0.125, "0.13"},
        {"0.00", 2.675, "2.67"},
        {"0.00", 1.005, "1.00"},
        {"0.00", 0.005, "0.01"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,###.##", 1234.5, "1,234.5"},
        // required and optional places
        {"000", 1, "001"},
        {"000", 1000, "1000"},
        {"0.##", 1, "1"},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"00-00", 1234, "12-34"},
        {"'Total: '#,##0", 1500, "Total: 1,500"},
        // sections: positive; negative; zero
        {"0.00;(0.00);\"cero\"", 5, "5.00"},
        {"0.00;(0.00);\"cero\"", -5, "(5.00)"},
        {"0.00;(0.00);\"cero\"", 0, "cero"},
        {"0.00;(0.00);\"cero\"", -0.001, "cero"},
        {"0;;\"cero\"", -5, "-5"},
        {"0;(0)", 0, "0"},
        {"\"a;b\"0", 7, "a;b7"},
        // exponents
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", -1234.5, "-1.23E+03"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.0E-0", 1234, "1.2E3"},
        {"0.0e-0", 0.00012, "1.2e-4"},
        // the general form where the format cannot serve
        {"", 1.5, "1.5"},
        {"0", 1e20, "1E20"},
    };
    for (const auto& c : cases) {
        // Seventeen significant digits identify a double exactly, so a failure shows the stored
        // value, for instance 2.6749999999999998 for 2.675.
        SCOPED_TRACE(QStringLiteral("%1 with %2").arg(QString::fromUtf8(c.format)).arg(c.value, 0, 'g', 17).toStdString());
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
    }
}

TEST_F(ConversionsTest, FormatFloatWritesTheSettingsSeparators)
{
    settings().decimalSeparator = u',';
    settings().thousandSeparator = u'.';
    // In the format "," and "." keep their fixed roles whatever the settings are; the configured
    // characters appear in the result alone. Here the two are swapped, which would show up any
    // mix-up between format and output.
    EXPECT_EQ(formatFloat(QStringLiteral("#,##0.00"), 1234567.5), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(formatFloat(QStringLiteral("0.#,#"), 1234.25), QStringLiteral("1.234,25"));
}

TEST_F(ConversionsTest, RoundGoesHalvesToEvenAndTruncGoesTowardsZero)
{
    // A half goes to the even neighbour: 1.5 and 2.5 both round to 2, and 13.5 to 14. This differs
    // from formatFloat(), which writes 2.5 as "3". Truncation drops the fraction, so -2.9 gives -2
    // and not -3.
    const struct {
        double value;
        qint64 rounded;
        qint64 truncated;
    } cases[] = {
        {0.5, 0, 0},     {1.5, 2, 1},     {2.5, 2, 2},     {12.5, 12, 12},  {13.5, 14, 13}, {-0.5, 0, 0},
        {-1.5, -2, -1},  {-2.5, -2, -2},  {2.4999, 2, 2},  {2.5001, 3, 2},  {-2.9, -3, -2}, {7.0, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundHalfEven(c.value), c.rounded);
        EXPECT_EQ(truncToInt64(c.value), c.truncated);
    }
    // 1e19 is above the qint64 maximum of about 9.22e18. Casting such a value, a NaN or an
    // infinity to an integer is undefined in C++, so it has to be caught before the cast.
    for (const double bad : {1e19, -1e19, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(roundHalfEven(bad), EConvertError);
        EXPECT_THROW(truncToInt64(bad), EConvertError);
    }
}

// Friday 05/03/2021 09:05:03.007
DateTime sample()
{
    // Every part below the year has one digit, so padded and plain forms differ: "dd" gives 05 and
    // "d" gives 5, "zzz" gives 007 and "z" gives 7.
    return DateTime::encodeDateTime(2021, 3, 5, 9, 5, 3, 7);
}

TEST_F(ConversionsTest, FormatDateTimeFollowsTheFormatLanguage)
{
    const DateTime evening = DateTime::encodeDateTime(2021, 3, 5, 21, 30, 0);
    // A time of zero makes "c" write the date alone.
    const DateTime midnight = DateTime::encodeDate(2021, 3, 5);
    const DateTime longAgo = DateTime::encodeDateTime(1850, 6, 15, 6, 0, 0);
    // Letter case does not matter in date and time fields, so "MM" after "dd/" is still the month.
    // A quoted literal between the hour and "mm" does not break the minutes rule: "hh\"h\"mm"
    // gives 09h05. "ddddd" and "dddddd" expand to the short and long date formats of the settings.
    const struct {
        // "am/pm" and "a/p" are written as spelled in the format, capitals included, while "ampm"
        // takes the Spanish marker "p.m.". With any of them the hour runs from 12 to 11, so a
        // quarter past midnight is 12:15 am.
        const char* format;
        // DateTime(-1.75) is day -1, the 29th of December 1899, plus three quarters of a day:
        // 18:00. Reading the fraction as a distance from the day before would give 06:00.
        DateTime value;
        const char* text;
    } cases[] = {
        {"dd/mm/yyyy", sample(), "05/03/2021"},
        {"d/m/yy", sample(), "5/3/21"},
        {"DD/MM/YYYY", sample(), "05/03/2021"},
        {"dd/MM/yyyy", sample(), "05/03/2021"},
        {"yyyy-mm-dd", sample(), "2021-03-05"},
        {"yyyymmdd", sample(), "20210305"},
        {"yyyy/mmm/dd", sample(), "2021/mar/05"},
        {"ddd dddd", sample(), "vie viernes"},
        {"mmm mmmm", sample(), "mar marzo"},
        {"ddddd", sample(), "05/03/2021"},
        {"dddddd", sample(), "viernes, 5 de marzo de 2021"},
        {"'Hoy es' dddd", sample(), "Hoy es viernes"},
        // "m" right after an hour is minutes, elsewhere the month
        {"hh:mm", sample(), "09:05"},
        {"h:m:s", sample(), "9:5:3"},
        {"hh\"h\"mm", sample(), "09h05"},
        {"mm/dd hh", sample(), "03/05 09"},
        {"hh:nn:ss.zzz", sample(), "09:05:03.007"},
        {"z", sample(), "7"},
        {"h\"h\":nn\"m\":ss\"s\"", DateTime::encodeTime(1, 5, 9), "1h:05m:09s"},
        {"c", sample(), "05/03/2021 09:05:03"},
        {"c", midnight, "05/03/2021"},
        {"t", sample(), "09:05"},
        {"tt", sample(), "09:05:03"},
        // the twelve-hour clock
        {"hh:nn am/pm", evening, "09:30 pm"},
        {"h:nn AM/PM", sample(), "9:05 AM"},
        {"h a/p", evening, "9 p"},
        {"hh ampm", evening, "09 p.m."},
        {"hh:nn", evening, "21:30"},
        {"h:nn am/pm", DateTime::encodeTime(0, 15, 0), "12:15 am"},
        // before 30/12/1899 the fraction's magnitude is the time
        {"dd/mm/yyyy hh:nn", longAgo, "15/06/1850 06:00"},
        {"dd/mm/yyyy", DateTime(-1.75), "29/12/1899"},
        {"hh:nn", DateTime(-1.75), "18:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
    }
}

TEST_F(ConversionsTest, FormatDateTimeWritesTheSettingsSeparatorsAndNames)
{
    settings().dateSeparator = u'-';
    settings().timeSeparator = u'.';
    // "/" and ":" in a format stand for the configured separators, so they come out as "-" and
    // ".". Quoting the slash, as in the next check, keeps it literal.
    EXPECT_EQ(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), sample()), QStringLiteral("05-03-2021 09.05"));
    EXPECT_EQ(formatDateTime(QStringLiteral("dd'/'mm"), sample()), QStringLiteral("05/03"));
    // The name lists start at zero, so index 2 is March.
    settings().longMonthNames[2] = QStringLiteral("March");
    EXPECT_EQ(formatDateTime(QStringLiteral("mmmm"), sample()), QStringLiteral("March"));
}

TEST_F(ConversionsTest, FormatDateTimeStopsAFormatThatNamesItself)
{
    // "c" expands to the short date format, which is now "c" again, and "tt" likewise leads back
    // to itself. Without a limit the expansion would recurse until the stack ran out. The checks
    // ask for a normal return and leave the resulting text open.
    settings().shortDateFormat = QStringLiteral("c");
    settings().longTimeFormat = QStringLiteral("tt");
    EXPECT_NO_THROW(dateTimeToStr(sample()));
    EXPECT_NO_THROW(formatDateTime(QStringLiteral("ddddd"), sample()));
}

TEST_F(ConversionsTest, DateAndTimeTextsUseTheSettingsFormats)
{
    EXPECT_EQ(dateToStr(sample()), QStringLiteral("05/03/2021"));
    EXPECT_EQ(timeToStr(sample()), QStringLiteral("09:05:03"));
    // The seven milliseconds of the sample do not show, because the long time format has no place
    // for them.
    EXPECT_EQ(dateTimeToStr(sample()), QStringLiteral("05/03/2021 09:05:03"));
    EXPECT_EQ(dateTimeToStr(DateTime::encodeDate(2021, 3, 5)), QStringLiteral("05/03/2021"));
    settings().shortDateFormat = QStringLiteral("yyyy/mm/dd");
    EXPECT_EQ(dateToStr(sample()), QStringLiteral("2021/03/05"));
}

TEST_F(ConversionsTest, StrToDateReadsTheShortFormatsOrder)
{
    // A text without a year takes the current one, so the expected year has to be worked out at
    // run time.
    const int year = QDate::currentDate().year();
    // The short format supplies the order of the parts, not their width or look. "5/3/2021" fits
    // dd/mm/yyyy, and "mmm" still reads a month number. With two numbers the year drops out of the
    // order, so "03/15" under yyyy/mm/dd is month and day. One trailing separator is tolerated.
    const struct {
        const char* shortFormat;
        const char* text;
        int year, month, day;
    } cases[] = {
        {"dd/mm/yyyy", "15/03/2021", 2021, 3, 15},
        {"dd/mm/yyyy", " 15 / 03 / 2021 ", 2021, 3, 15},
        {"dd/mm/yyyy", "5/3/2021", 2021, 3, 5},
        {"dd/mm/yyyy", "15/03/2021/", 2021, 3, 15},
        {"dd/mm/yyyy", "29/02/2020", 2020, 2, 29},
        {"dd/mm/yyyy", "15/06/1850", 1850, 6, 15},
        {"dd/mm/yyyy", "15/03", year, 3, 15},
        {"dd/MM/yyyy", "15/03/2021", 2021, 3, 15},
        {"mm/dd/yyyy", "03/15/2021", 2021, 3, 15},
        {"mm/dd/yyyy", "03/15", year, 3, 15},
        {"yyyy/mm/dd", "2021/03/15", 2021, 3, 15},
        {"yyyy/mm/dd", "03/15", year, 3, 15},
        {"yyyy/mmm/dd", "2021/03/15", 2021, 3, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 as %2").arg(QString::fromUtf8(c.text), QString::fromUtf8(c.shortFormat)).toStdString());
        settings().shortDateFormat = QString::fromUtf8(c.shortFormat);
        EXPECT_EQ(strToDate(QString::fromUtf8(c.text)), DateTime::encodeDate(c.year, c.month, c.day));
    }
}

TEST_F(ConversionsTest, StrToDatePutsTwoDigitYearsInTheCenturyWindow)
{
    const int year = QDate::currentDate().year();
    // With a window of 50 a two-digit year falls between 50 years back and 49 years ahead. If the
    // current year were 2030, "79" would mean 2079 and "80" would mean 1980; the +49 and -50 cases
    // test exactly that edge.
    for (const int expected : {year + 10, year + 49, year - 40, year - 50}) {
        SCOPED_TRACE(expected);
        // Padding to two digits matters for years such as 2005, which must be written "05".
        const QString text = QStringLiteral("01/02/%1").arg(expected % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(strToDate(text), DateTime::encodeDate(expected, 2, 1));
    }
    // A three-digit year is taken as written.
    EXPECT_EQ(strToDate(QStringLiteral("01/02/021")), DateTime::encodeDate(21, 2, 1));
}

TEST_F(ConversionsTest, StrToDateRefusesBadDatesNamingTheTextAndFormat)
{
    // The list mixes days that do not exist, wrong separators, a lone number, a trailing time and
    // a five-digit year. 29/02 is valid in 2020, as tested above, but not in 2021.
    for (const char* text : {"31/02/2020", "29/02/2021", "32/01/2021", "00/01/2021", "15/13/2021", "15-03-2021",
                             "15.03.2021", "abc", "", "15", "15/03/2021 10:00", "15/03/20215", "15/03/-2021"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(convertErrorOf([&] { strToDate(t); }),
                  QStringLiteral("'%1' no es una fecha válida (formato dd/mm/yyyy)").arg(t));
        // The starting value of 5.0 shows that a failed try leaves its output alone.
        DateTime value(5.0);
        EXPECT_FALSE(tryStrToDate(t, value));
        EXPECT_EQ(value, DateTime(5.0));
    }
    // Parsing follows the separator setting strictly, so after the change the slashes that worked
    // before are refused.
    settings().dateSeparator = u'-';
    settings().shortDateFormat = QStringLiteral("dd-mm-yyyy");
    EXPECT_EQ(strToDate(QStringLiteral("15-03-2021")), DateTime::encodeDate(2021, 3, 15));
    EXPECT_THROW(strToDate(QStringLiteral("15/03/2021")), EConvertError);
}

TEST_F(ConversionsTest, StrToTimeReadsHoursMinutesSecondsAndHalfDays)
{
    // The digits after the seconds are a decimal fraction, not a count of milliseconds: ".5" is
    // 500 ms and ".025" is 25 ms. Minutes may be left out, and the half-day marker may stand
    // before or after the time. 12:00 AM is hour 0, while 12:30 p.m. stays at 12.
    const struct {
        const char* text;
        int hour, minute, second, msec;
    } cases[] = {
        {"10:30", 10, 30, 0, 0},      {"10:30:15", 10, 30, 15, 0},   {" 7 : 05 ", 7, 5, 0, 0},
        {"10", 10, 0, 0, 0},          {"9:05 PM", 21, 5, 0, 0},      {"9:05 pm", 21, 5, 0, 0},
        {"12:00 AM", 0, 0, 0, 0},     {"12:30 p.m.", 12, 30, 0, 0},  {"a.m. 11:00", 11, 0, 0, 0},
        {"10:30:15.5", 10, 30, 15, 500}, {"10:30:15.025", 10, 30, 15, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strToTime(QString::fromUtf8(c.text)), DateTime::encodeTime(c.hour, c.minute, c.second, c.msec));
    }
    // With a marker the hour must lie between 1 and 12, which rules out "13:00 PM" and "0:30 AM".
    // A dangling ":" is refused, unlike the trailing separator of a date, and so is a fourth
    // fraction digit.
    for (const char* text : {"25:00", "10:60", "10:30:60", "13:00 PM", "0:30 AM", "abc", "", "10:", "10:30:15.1234"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(convertErrorOf([&] { strToTime(t); }),
                  QStringLiteral("'%1' no es una hora válida (formato hh:nn:ss)").arg(t));
    }
}

TEST_F(ConversionsTest, StrToDateTimeReadsADateATimeOrBoth)
{
    EXPECT_EQ(strToDateTime(QStringLiteral("15/03/2021 10:30")), DateTime::encodeDateTime(2021, 3, 15, 10, 30, 0));
    EXPECT_EQ(strToDateTime(QStringLiteral("15/03/2021")), DateTime::encodeDate(2021, 3, 15));
    // A time alone yields a value on day zero, equal to the plain encodeTime() result.
    EXPECT_EQ(strToDateTime(QStringLiteral("10:30")), DateTime::encodeTime(10, 30, 0));
    // Day -1 with a quarter of a day is -1.25: before day zero the time is subtracted from the
    // date, not added.
    EXPECT_EQ(strToDateTime(QStringLiteral("29/12/1899 06:00")), DateTime(-1.25));
    // The round trip through text loses the sample's 7 ms, so the expected value is encoded
    // without them.
    EXPECT_EQ(strToDateTime(dateTimeToStr(sample())), DateTime::encodeDateTime(2021, 3, 5, 9, 5, 3));
    for (const char* text : {"15/03/2021 25:00", "15/03/2021 x", "x", ""}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(convertErrorOf([&] { strToDateTime(t); }),
                  QStringLiteral("'%1' no es una fecha y hora válida (formato dd/mm/yyyy hh:nn:ss)").arg(t));
        DateTime value(5.0);
        EXPECT_FALSE(tryStrToDateTime(t, value));
        EXPECT_EQ(value, DateTime(5.0));
    }
}

TEST_F(ConversionsTest, DefaultsAreTheProcessDefaultsAndResetRestoresThem)
{
    FormatSettings& fs = settings();
    // Three kinds of field are changed, a format, a separator and an entry of a name list, so that
    // a reset which skipped one kind would be noticed.
    fs.shortDateFormat = QStringLiteral("mm/dd/yy");
    fs.decimalSeparator = u',';
    fs.shortMonthNames[0] = QStringLiteral("jan");
    fs.reset();
    EXPECT_EQ(fs.decimalSeparator, u'.');
    EXPECT_EQ(fs.thousandSeparator, u',');
    EXPECT_EQ(fs.dateSeparator, u'/');
    EXPECT_EQ(fs.timeSeparator, u':');
    EXPECT_EQ(fs.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(fs.longDateFormat, QStringLiteral("dddd, d' de 'mmmm' de 'yyyy"));
    EXPECT_EQ(fs.shortTimeFormat, QStringLiteral("hh:nn"));
    EXPECT_EQ(fs.longTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(fs.twoDigitYearCenturyWindow, 50);
    EXPECT_EQ(fs.shortMonthNames[0], QStringLiteral("ene"));
    EXPECT_EQ(fs.longMonthNames[11], QStringLiteral("diciembre"));
    // Day names start with Sunday at index 0, which puts Saturday at 6. DateTime::dayOfWeek()
    // counts from 1, so it is one higher than the index.
    EXPECT_EQ(fs.shortDayNames[6], QStringLiteral("sáb"));
    EXPECT_EQ(fs.longDayNames[0], QStringLiteral("domingo"));
}

} // namespace
