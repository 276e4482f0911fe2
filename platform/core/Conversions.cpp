/*
 * Converts integers, doubles and dates to text and back, using the separators, names and patterns
 * of a FormatSettings. A double is first turned into a list of decimal digits with an exponent,
 * rounded there, and then written in the general form or through the tokens scanned from a format
 * section. Dates are written by walking a pattern letter by letter, and read by a scanner whose
 * position moves forward as each part is recognized. The "try" functions answer false and leave
 * the caller's value untouched on bad text, while their plain counterparts throw EConvertError.
 */
#include "platform/core/Conversions.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- integers

int asciiDigit(QChar c, int base)
{
    // Digits of other scripts give -1, although QChar would class them as digits; the callers rely
    // on plain ASCII.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Blanks around the number, a sign and the "$" of hexadecimal numbers, as the original reads them;
// a value outside [min, max] is refused rather than wrapped.
bool parseInteger(const QString& text, qint64 min, qint64 max, qint64& value)
{
    const QString t = Text::trim(text);
    const bool negative = t.startsWith(u'-');
    // The sign stands before the "$": "-$10" is -16, while "$-10" is refused because "-" is no
    // digit.
    qsizetype i = negative || t.startsWith(u'+') ? 1 : 0;
    int base = 10;
    if (i < t.size() && t.at(i) == u'$') {
        base = 16;
        ++i;
    }
    // Nothing is left after the sign or the "$", as in "", "-" or "$".
    if (i == t.size())
        return false;
    // The largest magnitude allowed. Negating the lowest qint64 would overflow, so min is raised
    // by one first and the one is added back unsigned: INT_MIN gives 2147483648.
    const quint64 limit = negative ? quint64(-(min + 1)) + 1 : quint64(max);
    quint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        const int digit = asciiDigit(t.at(i), base);
        // Tested before multiplying, so magnitude cannot overflow. With a limit of 2147483647 and
        // 214748364 read so far, a 7 still fits (2147483640 / 10 = 214748364), but an 8 lowers the
        // quotient to 214748363 and is refused.
        if (digit < 0 || magnitude > (limit - quint64(digit)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // Subtracting in unsigned arithmetic also yields the lowest qint64, whose magnitude has no
    // positive signed counterpart.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

[[noreturn]] void integerError(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
}

qint64 checkedInt64(double integral)
{
    // The upper bound is exclusive because 2^63 exists as a double but not as a qint64. Written as
    // a negation so that NaN, which fails both comparisons, is refused too; converting such values
    // would be undefined.
    if (!(integral >= -9223372036854775808.0 && integral < 9223372036854775808.0))
        throw EConvertError(QStringLiteral("%1 no cabe en un entero de 64 bits").arg(floatToStr(integral)));
    return qint64(integral);
}

// ---------------------------------------------------------------- decimal digits of a double

// A magnitude as 0.d1d2d3... x 10^exponent, without trailing zeros; no digits at all is zero.
struct Decimal {
    // 12.5 is held as "125" with exponent 2, and 0.05 as "5" with exponent -1.
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    // Positions outside the stored digits read as zero on either side, so callers can ask for
    // padding without testing the range.
    char at(int index) const { return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0'; }
};

void trimZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero has one form, no digits and exponent 0, whatever it was rounded from.
    if (d.digits.empty())
        d.exponent = 0;
}

// Eighteen significant digits: as many as the original took from its extended type before rounding
// to what a format shows, so values such as 1.005 round the way its output does.
Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0)
        return d;
    char buffer[32];
    char* end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(magnitude), std::chars_format::scientific, 17).ptr;
    const std::string text(buffer, end); // d.ddddddddddddddddde[+-]xx
    const size_t e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    int power = 0;
    // std::from_chars refuses a leading "+", so it is skipped, while a "-" is left for it to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), power);
    // Moving the point in front of the first digit raises the exponent by one: 12.5 is printed as
    // 1.25e+01 and gets exponent 2.
    d.exponent = power + 1;
    trimZeros(d);
    return d;
}

// Keeps the first `count` digits; the original's formats round halves away from zero.
void roundDigits(Decimal& d, int count)
{
    if (count >= int(d.digits.size()))
        return;
    // A negative count means the rounding place lies beyond the place just before the first digit,
    // as for 0.0004 with two decimals (-3 + 2 = -1), and the result is zero. With count 0 the
    // first digit decides: 0.006 with two decimals becomes 0.01.
    const bool up = count >= 0 && d.digits[size_t(count)] >= '5';
    d.digits.resize(size_t(std::max(count, 0)));
    if (up) {
        int i = count - 1;
        // The carry runs left through the nines. When it passes the first digit, a new 1 is put in
        // front and the exponent grows: 9.99 cut to two digits becomes 10.
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    trimZeros(d);
}

// The range excludes `to` and may start below zero or end past the last digit, where zeros are
// written. It is empty when `from` is not below `to`.
QString digitRun(const Decimal& d, int from, int to)
{
    QString run;
    for (int i = from; i < to; ++i)
        run += QLatin1Char(d.at(i));
    return run;
}

bool parseFloat(const QString& text, const FormatSettings& fs, double& value)
{
    // The number is rebuilt in ASCII with "." as its point, because std::from_chars ignores the
    // settings. Grouping separators are not skipped, so a grouped number is refused.
    const QString t = Text::trim(text);
    std::string ascii;
    qsizetype i = 0;
    const auto sign = [&] {
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
            // A "+" is consumed but not copied, since std::from_chars does not take one in front
            // of a number.
            if (t.at(i) == u'-')
                ascii += '-';
            ++i;
        }
    };
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < t.size() && asciiDigit(t.at(i), 10) >= 0)
            ascii += char(t.at(i++).unicode());
        return i - start;
    };
    sign();
    qsizetype mantissa = digits();
    if (i < t.size() && t.at(i) == fs.decimalSeparator) {
        ascii += '.';
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the separator are enough, so "5." and ".5" both pass when it is a
    // point, but the separator alone does not.
    if (mantissa == 0)
        return false;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ascii += 'e';
        ++i;
        sign();
        if (digits() == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // An exponent too large for a double, as in 1e999, comes back as an error and the text is
    // refused.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return error == std::errc() && end == ascii.data() + ascii.size();
}

// ---------------------------------------------------------------- FormatFloat

struct FloatToken {
    enum Kind { IntegerDigit, FractionDigit, Point, Exponent, Literal };
    Kind kind;
    QString text;              // a literal's text, or the exponent's letter as written
    bool exponentPlus = false; // "E+" always prints the exponent's sign, "E-" only a minus
    int exponentDigits = 0;
};

// One section of a number format, read once: its tokens and what they ask of the number.
struct FloatLayout {
    // For "#,##0.0#" the scan gives four integer places with one required, two decimal places with
    // one required, and grouping.
    std::vector<FloatToken> tokens;
    int integerPlaces = 0;
    int requiredIntegers = 0; // from the first "0" before the point
    int decimalPlaces = 0;
    int requiredDecimals = 0; // up to the last "0" after the point
    bool thousands = false;   // a "," anywhere turns grouping on
    bool scientific = false;
};

// Cuts a format at its semicolons into one to three sections; whatever follows a third semicolon
// is ignored. The quotes stay in the sections, because scanSection needs them to find the
// literals.
QStringList splitSections(const QString& format)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (quote.isNull() && c == u';') {
            if (sections.size() == 3)
                break;
            sections.append(QString());
            continue;
        }
        // A quoted text ends at the same mark that opened it, so an apostrophe inside double
        // quotes is ordinary text and a semicolon there does not split.
        if (c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == u'"' || c == u'\''))
            quote = c;
        sections.last() += c;
    }
    return sections;
}

qsizetype quotedEnd(const QString& format, qsizetype open)
{
    const qsizetype close = format.indexOf(format.at(open), open + 1);
    // An unclosed quote runs to the end of the format, and the size returned also ends the
    // caller's loop.
    return close < 0 ? format.size() : close;
}

FloatLayout scanSection(const QString& section)
{
    FloatLayout layout;
    bool afterPoint = false;
    int firstZero = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        const QChar next = i + 1 < section.size() ? section.at(i + 1) : QChar();
        // After an exponent these characters are no longer placeholders and are written as
        // literals.
        if ((c == u'0' || c == u'#') && !layout.scientific) {
            if (afterPoint) {
                ++layout.decimalPlaces;
                // Overwritten at each "0", so the last one counts: "0.0#0" requires three
                // decimals.
                if (c == u'0')
                    layout.requiredDecimals = layout.decimalPlaces;
                layout.tokens.push_back({FloatToken::FractionDigit, {}});
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.integerPlaces;
                ++layout.integerPlaces;
                layout.tokens.push_back({FloatToken::IntegerDigit, {}});
            }
        } else if (c == u'.' && !afterPoint && !layout.scientific) {
            afterPoint = true;
            layout.tokens.push_back({FloatToken::Point, {}});
        } else if (c == u',') {
            // No token is stored for the comma, so its position has no effect on the output.
            layout.thousands = true;
        } else if ((c == u'E' || c == u'e') && !layout.scientific && (next == u'+' || next == u'-')) {
            FloatToken exponent{FloatToken::Exponent, QString(c), next == u'+'};
            // Steps over the sign; the zeros behind it, four at most, set the minimum width of the
            // exponent, and further ones become literals.
            ++i;
            while (i + 1 < section.size() && section.at(i + 1) == u'0' && exponent.exponentDigits < 4) {
                ++exponent.exponentDigits;
                ++i;
            }
            layout.scientific = true;
            layout.tokens.push_back(exponent);
        } else if (c == u'"' || c == u'\'') {
            const qsizetype end = quotedEnd(section, i);
            layout.tokens.push_back({FloatToken::Literal, section.mid(i + 1, end - i - 1)});
            i = end;
        } else {
            layout.tokens.push_back({FloatToken::Literal, QString(c)});
        }
    }
    // Every place from the first "0" on is required, even one written as "#": "0##" shows at least
    // three digits.
    layout.requiredIntegers = firstZero < 0 ? 0 : layout.integerPlaces - firstZero;
    return layout;
}

// The magnitude rounded as the layout shows it. For the exponent form the digits are shifted so
// that `integerPlaces` of them stand before the point, and `power` is the exponent to print.
Decimal roundFor(const FloatLayout& layout, double magnitude, int& power)
{
    Decimal d = toDecimal(magnitude);
    power = 0;
    if (!layout.scientific) {
        // The digits to keep are those before the point plus the decimals: 12.346 with two
        // decimals keeps 2 + 2 and becomes 12.35.
        roundDigits(d, d.exponent + layout.decimalPlaces);
        return d;
    }
    roundDigits(d, layout.integerPlaces + layout.decimalPlaces);
    if (!d.isZero()) {
        // Taken after rounding, since a carry can change the exponent. 12345 under "0.00E+00"
        // keeps "123" with exponent 5, so power is 4 and the text 1.23E+04. Zero keeps power 0.
        power = d.exponent - layout.integerPlaces;
        d.exponent = layout.integerPlaces;
    }
    return d;
}

// Digits beyond the integer placeholders all go at the first one; the thousands separator follows
// the digits' places, not the place of the "," in the format.
QString render(const FloatLayout& layout, const Decimal& d, int power, const FormatSettings& fs)
{
    // A number below one has no integer digits of its own; a "0" it shows before the point comes
    // from requiredIntegers.
    const int integerCount = d.isZero() ? 0 : std::max(d.exponent, 0);
    const int shownIntegers = std::max(integerCount, layout.requiredIntegers);
    const int significantDecimals = d.isZero() ? 0 : std::max(int(d.digits.size()) - d.exponent, 0);
    const int shownDecimals = std::max(significantDecimals, layout.requiredDecimals);
    // How many digits exceed the placeholders, or are missing when negative. 1234567 under "#,##0"
    // gives 7 - 4 = 3, so the first placeholder writes four digits and the others one each. For 5
    // it is -3, and the first three placeholders write nothing.
    const int spare = shownIntegers - layout.integerPlaces;
    QString out;
    const auto putInteger = [&](int k) {
        // The index is negative for padding places and reads as zero there: 7 under "000" reads
        // -2, -1 and 0, giving 007.
        out += QLatin1Char(d.at(k - shownIntegers + integerCount));
        const int left = shownIntegers - 1 - k;
        if (layout.thousands && left > 0 && left % 3 == 0 && !fs.thousandSeparator.isNull())
            out += fs.thousandSeparator;
    };
    int place = 0;
    int decimal = 0;
    for (const FloatToken& token : layout.tokens) {
        switch (token.kind) {
        case FloatToken::IntegerDigit: {
            const int k = spare + place;
            for (int j = std::max(place == 0 ? 0 : k, 0); j <= k; ++j)
                putInteger(j);
            ++place;
            break;
        }
        case FloatToken::Point:
            // A format such as ".00" has no placeholder for integer digits, so they are written
            // just before the point: 12.5 gives 12.50.
            if (layout.integerPlaces == 0) {
                for (int j = 0; j < shownIntegers; ++j)
                    putInteger(j);
            }
            // Without decimals to show, the point is dropped as well, so "0.##" writes 5 as plain
            // "5".
            if (shownDecimals > 0)
                out += fs.decimalSeparator;
            break;
        case FloatToken::FractionDigit:
            // A negative exponent starts left of the first digit and yields the leading zeros:
            // 0.05 reads -1 and 0, giving "05".
            if (decimal < shownDecimals)
                out += QLatin1Char(d.at(d.exponent + decimal));
            ++decimal;
            break;
        case FloatToken::Exponent:
            out += token.text;
            if (power < 0)
                out += u'-';
            else if (token.exponentPlus)
                out += u'+';
            // The width is a minimum, so a longer exponent is written in full.
            out += QString::number(std::abs(power)).rightJustified(token.exponentDigits, u'0');
            break;
        case FloatToken::Literal:
            out += token.text;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- FormatDateTime

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

qsizetype letterRun(const QString& format, qsizetype i)
{
    qsizetype end = i + 1;
    // Letter case does not matter, so "dD" counts as one run of two.
    while (end < format.size() && format.at(end).toUpper() == format.at(i).toUpper())
        ++end;
    return end - i;
}

// Length of the half-day specifier at i ("am/pm", "ampm", "a/p"), 0 when there is none.
qsizetype halfDayLength(const QString& format, qsizetype i)
{
    for (const QLatin1String form : {QLatin1String("am/pm"), QLatin1String("ampm"), QLatin1String("a/p")}) {
        // Near the end of the format the view is cut short and simply does not match.
        if (QStringView(format).mid(i, form.size()).compare(form, Qt::CaseInsensitive) == 0)
            return form.size();
    }
    return 0;
}

class DateFormatter {
public:
    // The value is split into its fields once. The settings are held by reference and must outlive
    // the formatter.
    DateFormatter(DateTime value, const FormatSettings& fs) : fs_(fs)
    {
        value.decodeDate(year_, month_, day_);
        value.decodeTime(hour_, minute_, second_, msec_);
        dayOfWeek_ = value.dayOfWeek();
    }

    QString format(const QString& format)
    {
        // out_ is appended to and not cleared, so an object serves for one format.
        append(format, 0);
        return out_;
    }

private:
    void append(const QString& format, int depth);
    // False for a letter that is no specifier: it is written as it stands.
    bool appendField(QChar token, qsizetype count, const QString& format, qsizetype next, int depth);
    qsizetype appendHalfDay(const QString& format, qsizetype i);
    bool twelveHourClock(const QString& format, qsizetype from) const;

    // The formats a specifier stands for are expanded two levels deep at most, so that a format
    // naming itself cannot loop.
    void appendNested(const QString& format, int depth)
    {
        if (depth < 2)
            append(format, depth + 1);
    }

    const FormatSettings& fs_;
    QString out_;
    int year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0, dayOfWeek_ = 0;
};

void DateFormatter::append(const QString& format, int depth)
{
    // Separators and literals between the letters leave it unchanged, which is why "hh:mm" still
    // gives minutes. Each nested format starts with its own empty value.
    QChar last; // the previous specifier letter: "m" right after an hour means minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = quotedEnd(format, i);
            out_ += format.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (!isAsciiLetter(c)) {
            // "/" and ":" stand for the separators of the settings; a format that wants the
            // characters themselves must quote them.
            out_ += c == u'/' ? fs_.dateSeparator : c == u':' ? fs_.timeSeparator : c;
            ++i;
        } else if (c.toUpper() == u'A') {
            i += appendHalfDay(format, i);
            last = u'A';
        } else {
            const qsizetype count = letterRun(format, i);
            QChar token = c.toUpper();
            if (token == u'M' && last == u'H')
                token = u'N';
            // Stores the converted letter, so in "h:m m" the first "m" is minutes and the second,
            // no longer behind an hour, is the month.
            last = token;
            if (!appendField(token, count, format, i + count, depth))
                out_ += format.mid(i, count);
            i += count;
        }
    }
}

bool DateFormatter::appendField(QChar token, qsizetype count, const QString& format, qsizetype next, int depth)
{
    switch (token.unicode()) {
    case u'Y':
        // Three letters already give the full year; one or two give its last two digits, so 2005
        // becomes "05".
        out_ += count <= 2 ? padded(year_ % 100, 2) : padded(year_, 4);
        break;
    case u'M':
        // Months count from 1 and the name tables from 0, hence the shift; the day names below are
        // indexed the same way.
        out_ += count == 1   ? QString::number(month_)
                : count == 2 ? padded(month_, 2)
                : count == 3 ? fs_.shortMonthNames[size_t(month_ - 1)]
                             : fs_.longMonthNames[size_t(month_ - 1)];
        break;
    case u'D':
        if (count <= 2)
            out_ += padded(day_, int(count));
        else if (count == 3)
            out_ += fs_.shortDayNames[size_t(dayOfWeek_ - 1)];
        else if (count == 4)
            out_ += fs_.longDayNames[size_t(dayOfWeek_ - 1)];
        else
            appendNested(count == 5 ? fs_.shortDateFormat : fs_.longDateFormat, depth);
        break;
    case u'H': {
        // Maps 0 to 12, 13 to 1 and keeps 12 as 12. The search for the half-day specifier starts
        // after this run of hour letters.
        const int hour = twelveHourClock(format, next) ? (hour_ + 11) % 12 + 1 : hour_;
        out_ += padded(hour, count == 1 ? 1 : 2);
        break;
    }
    case u'N':
        out_ += padded(minute_, count == 1 ? 1 : 2);
        break;
    case u'S':
        out_ += padded(second_, count == 1 ? 1 : 2);
        break;
    case u'Z':
        // Two letters also pad to three digits, so 5 ms is "5" with one letter and "005" with
        // more.
        out_ += padded(msec_, count == 1 ? 1 : 3);
        break;
    case u'T':
        appendNested(count == 1 ? fs_.shortTimeFormat : fs_.longTimeFormat, depth);
        break;
    case u'C':
        appendNested(fs_.shortDateFormat, depth);
        // A time of exactly midnight is left out, so such a value shows as a date alone.
        if (hour_ != 0 || minute_ != 0 || second_ != 0 || msec_ != 0) {
            out_ += u' ';
            appendNested(fs_.longTimeFormat, depth);
        }
        break;
    default:
        return false;
    }
    return true;
}

qsizetype DateFormatter::appendHalfDay(const QString& format, qsizetype i)
{
    const qsizetype length = halfDayLength(format, i);
    const bool morning = hour_ < 12;
    // The long and the one-letter forms copy their text from the format and so keep its upper or
    // lower case; "ampm" takes the words of the settings.
    if (length == 5)
        out_ += format.mid(morning ? i : i + 3, 2);
    else if (length == 4)
        out_ += morning ? fs_.timeAMString : fs_.timePMString;
    else if (length == 3)
        out_ += format.at(morning ? i : i + 2);
    else
        out_ += format.at(i);
    // An "a" that starts no half-day specifier is written as it stands and counts as one
    // character, so the caller's loop moves on.
    return std::max<qsizetype>(length, 1);
}

// As on the original, an hour is on the twelve-hour clock when a half-day specifier follows it
// before the next hour.
bool DateFormatter::twelveHourClock(const QString& format, qsizetype from) const
{
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format.at(i).toUpper();
        if (c == u'H')
            return false;
        // Quoted text is stepped over, so an "h" or "a/p" inside it has no say. The loop's
        // increment then passes the closing mark.
        if (c == u'"' || c == u'\'')
            i = quotedEnd(format, i);
        else if (c == u'A' && halfDayLength(format, i) > 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- reading dates and times

class DateScanner {
public:
    // Holds the text by reference, so it must outlive the scanner. A read that fails moves past
    // blanks at most, which lets a caller try another reading at the same place.
    explicit DateScanner(const QString& text) : text_(text) {}

    // Up to four digits, after any blanks.
    bool number(int& value, int& length)
    {
        skipBlanks();
        value = 0;
        length = 0;
        // A fifth digit is left in place, and the next read, for a separator or the end, stumbles
        // on it.
        while (length < 4 && pos_ < text_.size() && asciiDigit(text_.at(pos_), 10) >= 0) {
            value = value * 10 + asciiDigit(text_.at(pos_++), 10);
            ++length;
        }
        return length > 0;
    }

    bool character(QChar c)
    {
        skipBlanks();
        if (pos_ >= text_.size() || text_.at(pos_) != c)
            return false;
        ++pos_;
        return true;
    }

    bool word(const QString& word)
    {
        skipBlanks();
        // An empty word is refused, as it would match anywhere: with an empty morning text in the
        // settings, every time would be taken as a morning one.
        if (word.isEmpty() || QStringView(text_).mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        pos_ += word.size();
        return true;
    }

    bool atEnd()
    {
        skipBlanks();
        return pos_ == text_.size();
    }

private:
    void skipBlanks()
    {
        // Control characters such as tabs and line breaks count as blanks too.
        while (pos_ < text_.size() && text_.at(pos_) <= u' ')
            ++pos_;
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// Only the first of d, m and y in the short format decides, as on the original.
DateOrder dateOrder(const QString& shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        const QChar letter = c.toUpper();
        if (letter == u'D')
            return DateOrder::DayMonthYear;
        if (letter == u'M')
            return DateOrder::MonthDayYear;
        if (letter == u'Y')
            return DateOrder::YearMonthDay;
    }
    // A format with none of the three letters, or an empty one, is read day first.
    return DateOrder::DayMonthYear;
}

int windowedYear(int year, int window)
{
    // The window sets the first year a two-digit year can mean. In 2030 with a window of 50 that
    // is 1980, so 85 gives 1985 and 79, which would be 1979, gives 2079. A window of 0 keeps the
    // current century.
    const int base = QDate::currentDate().year() - window;
    year += base / 100 * 100;
    if (window > 0 && year < base)
        year += 100;
    return year;
}

bool scanDate(DateScanner& s, const FormatSettings& fs, DateTime& date)
{
    int numbers[3] = {};
    int lengths[3] = {};
    if (!(s.number(numbers[0], lengths[0]) && s.character(fs.dateSeparator) && s.number(numbers[1], lengths[1])))
        return false;
    const DateOrder order = dateOrder(fs.shortDateFormat);
    // With two numbers the year is the current one. A year-first format then reads them as month
    // and day.
    int year = QDate::currentDate().year();
    int month = order == DateOrder::DayMonthYear ? numbers[1] : numbers[0];
    int day = order == DateOrder::DayMonthYear ? numbers[0] : numbers[1];
    if (s.character(fs.dateSeparator)) {
        if (!s.number(numbers[2], lengths[2]))
            return false;
        const int yearIndex = order == DateOrder::YearMonthDay ? 0 : 2;
        year = numbers[yearIndex];
        if (order == DateOrder::YearMonthDay) {
            month = numbers[1];
            day = numbers[2];
        }
        // The number of digits decides, not the value: "05" is widened to a full year, but "0005"
        // stays year 5.
        if (lengths[yearIndex] <= 2)
            year = windowedYear(year, fs.twoDigitYearCenturyWindow);
    }
    // One separator after the third number is accepted and dropped. After two numbers it was
    // already consumed above and must be followed by a third.
    s.character(fs.dateSeparator);
    // The numbers have not been checked against the calendar up to here; tryEncodeDate decides
    // whether they form a date.
    return DateTime::tryEncodeDate(year, month, day, date);
}

// -1 when no half-day word stands here, otherwise the hours it adds.
int scanHalfDay(DateScanner& s, const FormatSettings& fs)
{
    // The words of the settings are tried first, then the English ones, so a text with "AM" or
    // "PM" is also read under other settings.
    if (s.word(fs.timeAMString) || s.word(QStringLiteral("AM")))
        return 0;
    if (s.word(fs.timePMString) || s.word(QStringLiteral("PM")))
        return 12;
    return -1;
}

// The digits after the seconds are a fraction of a second: ".5" is half a second.
bool scanMilliseconds(DateScanner& s, int& msec)
{
    int length = 0;
    // Four digits are refused rather than cut. The length sets the scale: ".05" is read as 5 with
    // length 2 and becomes 50 ms.
    if (!s.number(msec, length) || length > 3)
        return false;
    msec *= length == 1 ? 100 : length == 2 ? 10 : 1;
    return true;
}

bool scanTime(DateScanner& s, const FormatSettings& fs, DateTime& time)
{
    // The half-day word may stand before the hour or after the time. The second place is looked at
    // only when the first had none.
    int halfDay = scanHalfDay(s, fs);
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!s.number(hour, length))
        return false;
    if (s.character(fs.timeSeparator)) {
        if (!s.number(minute, length))
            return false;
        if (s.character(fs.timeSeparator)) {
            if (!s.number(second, length))
                return false;
            if (s.character(fs.decimalSeparator) && !scanMilliseconds(s, msec))
                return false;
        }
    }
    if (halfDay < 0)
        halfDay = scanHalfDay(s, fs);
    if (halfDay >= 0) {
        // Beside a half-day word the hour must be 1 to 12. The remainder turns 12 into 0 before
        // the half day is added, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + halfDay;
    }
    return DateTime::tryEncodeTime(hour, minute, second, msec, time);
}

bool tryStrToTime(const QString& text, DateTime& value, const FormatSettings& fs)
{
    DateScanner s(text);
    DateTime time;
    // Text left over after the time makes the whole text fail, and value is assigned only once
    // everything has been read.
    if (!scanTime(s, fs, time) || !s.atEnd())
        return false;
    value = time;
    return true;
}

[[noreturn]] void dateError(const QString& text, const QString& what, const QString& format)
{
    throw EConvertError(QStringLiteral("'%1' no es %2 (formato %3)").arg(text, what, format));
}

} // namespace

QString intToStr(qint64 value)
{
    return QString::number(value);
}

int strToInt(const QString& text)
{
    int value = 0;
    if (!tryStrToInt(text, value))
        integerError(text);
    return value;
}

qint64 strToInt64(const QString& text)
{
    qint64 value = 0;
    if (!parseInteger(text, LLONG_MIN, LLONG_MAX, value))
        integerError(text);
    return value;
}

int strToIntDef(const QString& text, int defaultValue)
{
    int value = 0;
    // The default also replaces numbers that do not fit an int, such as "99999999999".
    return tryStrToInt(text, value) ? value : defaultValue;
}

bool tryStrToInt(const QString& text, int& value)
{
    qint64 wide = 0;
    // Parsed in 64 bits but against the limits of int, so the narrowing below loses nothing.
    if (!parseInteger(text, INT_MIN, INT_MAX, wide))
        return false;
    value = int(wide);
    return true;
}

QString floatToStr(double value, const FormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    Decimal d = toDecimal(value);
    // Fifteen digits hide the binary error of a double: 0.1 + 0.2 is written as 0.3.
    roundDigits(d, 15);
    // Comes before the sign is worked out, so a negative zero is written as "0".
    if (d.isZero())
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const int size = int(d.digits.size());
    // The stored exponent is one above the printed one: 0.0001 has -3 and stays in plain form,
    // while 0.00001 has -4 and becomes 1E-5. At the upper end 1E15 has 16.
    if (d.exponent > 15 || d.exponent < -3) {
        const QString fraction = digitRun(d, 1, size);
        return sign + QLatin1Char(d.digits[0]) + (fraction.isEmpty() ? QString() : fs.decimalSeparator + fraction) +
               u'E' + QString::number(d.exponent - 1);
    }
    // Missing digits are filled with zeros on both sides: 1500 is held as "15" with exponent 4,
    // and for 0.05 the fraction starts at index -1 and gives "05".
    const QString whole = d.exponent > 0 ? digitRun(d, 0, d.exponent) : QStringLiteral("0");
    const QString fraction = digitRun(d, d.exponent, size);
    return sign + whole + (fraction.isEmpty() ? QString() : fs.decimalSeparator + fraction);
}

double strToFloat(const QString& text, const FormatSettings& fs)
{
    double value = 0;
    if (!parseFloat(text, fs, value))
        throw EConvertError(QStringLiteral("'%1' no es un valor de coma flotante válido").arg(text));
    return value;
}

bool tryStrToFloat(const QString& text, double& value, const FormatSettings& fs)
{
    double read = 0;
    if (!parseFloat(text, fs, read))
        return false;
    value = read;
    return true;
}

double strToFloatDef(const QString& text, double defaultValue, const FormatSettings& fs)
{
    // Starts as the default, which survives because tryStrToFloat does not touch it on failure.
    double value = defaultValue;
    tryStrToFloat(text, value, fs);
    return value;
}

// A negative number takes the second section when there is one, and otherwise the first with a
// minus in front; a number that rounds to zero takes the third, and otherwise the first, unsigned.
// Beyond eighteen integer digits the original gives up on the format and writes the general form.
QString formatFloat(const QString& format, double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return floatToStr(value, fs);
    const QStringList sections = splitSections(format);
    // A section that is present but empty counts as missing, as the second one in "0;;0.0".
    const auto usable = [&](int index) { return index < sections.size() && !sections.at(index).isEmpty(); };
    const bool negative = value < 0;
    int index = negative && usable(1) ? 1 : 0;
    if (!usable(index))
        return floatToStr(value, fs);
    FloatLayout layout = scanSection(sections.at(index));
    int power = 0;
    Decimal d = roundFor(layout, std::fabs(value), power);
    // Checked after rounding, which can add an integer digit. An exponent form is exempt, since it
    // shows a fixed number of integer digits at any size.
    if (!layout.scientific && d.exponent > 18)
        return floatToStr(value, fs);
    // Zero is judged after rounding with the section first chosen, so -0.004 under "0.00" comes
    // here and is written as 0.00.
    if (d.isZero()) {
        index = usable(2) ? 2 : 0;
        // The first section can still be empty here, when a negative number was using the second.
        if (!usable(index))
            return floatToStr(0.0, fs);
        layout = scanSection(sections.at(index));
        power = 0;
    }
    // A second section writes its own mark for negatives: -5 under "0;(0)" gives (5), with no
    // minus added.
    const bool sign = negative && index == 0 && !d.isZero();
    return (sign ? QStringLiteral("-") : QString()) + render(layout, d, power, fs);
}

QString formatDateTime(const QString& format, DateTime value, const FormatSettings& fs)
{
    return DateFormatter(value, fs).format(format);
}

QString dateToStr(DateTime value, const FormatSettings& fs)
{
    return formatDateTime(fs.shortDateFormat, value, fs);
}

QString timeToStr(DateTime value, const FormatSettings& fs)
{
    return formatDateTime(fs.longTimeFormat, value, fs);
}

QString dateTimeToStr(DateTime value, const FormatSettings& fs)
{
    return formatDateTime(QStringLiteral("c"), value, fs);
}

DateTime strToDate(const QString& text, const FormatSettings& fs)
{
    DateTime value;
    if (!tryStrToDate(text, value, fs))
        dateError(text, QStringLiteral("una fecha válida"), fs.shortDateFormat);
    return value;
}

DateTime strToTime(const QString& text, const FormatSettings& fs)
{
    DateTime value;
    if (!tryStrToTime(text, value, fs))
        dateError(text, QStringLiteral("una hora válida"), fs.longTimeFormat);
    return value;
}

DateTime strToDateTime(const QString& text, const FormatSettings& fs)
{
    DateTime value;
    if (!tryStrToDateTime(text, value, fs))
        dateError(text, QStringLiteral("una fecha y hora válida"), fs.shortDateFormat + u' ' + fs.longTimeFormat);
    return value;
}

bool tryStrToDate(const QString& text, DateTime& value, const FormatSettings& fs)
{
    DateScanner s(text);
    DateTime date;
    // The date must take up the whole text; one followed by a time is left to tryStrToDateTime.
    if (!scanDate(s, fs, date) || !s.atEnd())
        return false;
    value = date;
    return true;
}

// A date, a date followed by a time, or a time alone.
bool tryStrToDateTime(const QString& text, DateTime& value, const FormatSettings& fs)
{
    DateScanner s(text);
    DateTime date;
    DateTime time;
    // For a date alone, time keeps its default value. If this reading fails, the text is scanned
    // again from its start as a time, because this scanner has already moved on.
    if (scanDate(s, fs, date) && (s.atEnd() || (scanTime(s, fs, time) && s.atEnd()))) {
        value = DateTime::combine(date, time);
        return true;
    }
    return tryStrToTime(text, value, fs);
}

qint64 roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double rest = value - below;
    // A tie goes to the even neighbour. Working from the floor covers negative values as well: 2.5
    // gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd, so it goes up to -2.
    const bool up = rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0);
    return checkedInt64(up ? below + 1.0 : below);
}

qint64 truncToInt64(double value)
{
    // Cuts toward zero, so -2.7 gives -2. NaN and values beyond 64 bits throw, as in
    // roundHalfEven.
    return checkedInt64(std::trunc(value));
}
