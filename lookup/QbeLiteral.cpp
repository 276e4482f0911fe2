/*
 * Reads a text character by character to tell whether it is a number, a calendar date or a column
 * name; the caller gets only yes or no, never a converted value. For a date, the reader walks text
 * and format side by side and collects year, month and day, which DateTime::tryEncodeDate then has
 * to accept. Month names and the date separator come from the shared FormatSettings, so the answer
 * for one text can change with those settings.
 */
#include "lookup/QbeLiteral.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// A part the format never names stays at -1, which is no valid month or day.
struct DateParts {
    int year = -1;
    int month = -1;
    int day = -1;
};

// Keeps references to both strings, so they must outlive it. Its two positions are never set back,
// so each reader serves a single read.
class DateReader {
public:
    DateReader(const QString& text, const QString& format) : text_(text), format_(format) {}

    bool read(DateParts& parts)
    {
        while (f_ < format_.size()) {
            const QChar letter = format_[f_].toLower();
            // This moves f_ past the run, so the letter has to be taken first.
            const int run = runLength();
            if (letter == u'y' || letter == u'm' || letter == u'd') {
                if (!readField(letter, run, parts))
                    return false;
            } else if (!readLiteral(run)) {
                return false;
            }
        }
        // Text left over after the format ends fails: "15/03/2021x" is no "dd/mm/yyyy" date.
        return t_ == text_.size();
    }

private:
    int runLength()
    {
        const QChar letter = format_[f_].toLower();
        int run = 1;
        if (letter == u'y' || letter == u'm' || letter == u'd')
            while (f_ + run < format_.size() && format_[f_ + run].toLower() == letter)
                ++run;
        f_ += run;
        return run;
    }

    bool readField(QChar letter, int run, DateParts& parts)
    {
        if (letter == u'y')
            return readYear(run, parts.year);
        // One "m" takes one or two digits and "mm" needs both, so "5/3/2021" fits "d/m/yyyy" but
        // not "dd/mm/yyyy".
        if (letter == u'm')
            return run >= 3 ? readMonthName(run, parts.month) : readDigits(run == 1 ? 1 : 2, 2, parts.month);
        return run <= 2 && readDigits(run == 1 ? 1 : 2, 2, parts.day);
    }

    bool readYear(int run, int& year)
    {
        if (run > 2)
            return readDigits(4, 4, year);
        if (!readDigits(2, 2, year))
            return false;
        // Two digits always fall in this century: "21" gives 2021 and "99" gives 2099.
        year += 2000;
        return true;
    }

    bool readMonthName(int run, int& month)
    {
        const FormatSettings& fs = FormatSettings::instance();
        const std::array<QString, 12>& names = run == 3 ? fs.shortMonthNames : fs.longMonthNames;
        for (int i = 0; i < 12; ++i) {
            if (!names[i].isEmpty() && text_.mid(t_, names[i].size()).compare(names[i], Qt::CaseInsensitive) == 0) {
                t_ += names[i].size();
                month = i + 1;
                return true;
            }
        }
        return false;
    }

    bool readDigits(int fewest, int most, int& value)
    {
        int count = 0;
        value = 0;
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps only 0 to 9.
        while (count < most && t_ < text_.size() && text_[t_].isDigit() && text_[t_].unicode() < 128) {
            value = value * 10 + text_[t_].digitValue();
            ++t_;
            ++count;
        }
        return count >= fewest;
    }

    bool readLiteral(int run)
    {
        // f_ already stands past the literal, so the character to match is one run back.
        const QChar wanted = format_[f_ - run] == u'/' ? FormatSettings::instance().dateSeparator : format_[f_ - run];
        if (t_ >= text_.size() || text_[t_] != wanted)
            return false;
        ++t_;
        return true;
    }

    const QString& text_;
    const QString& format_;
    qsizetype t_ = 0;
    qsizetype f_ = 0;
};

} // namespace

bool QbeLiteral::isNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > start;
    };
    // Digits are required on both sides of the point, so "-", ".5" and "5." all fail while "-0.5"
    // passes.
    if (!digits())
        return false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

bool QbeLiteral::isDate(const QString& text, const QString& format)
{
    if (format.trimmed().isEmpty())
        return false;
    DateParts parts;
    DateReader reader(text, format);
    DateTime unused;
    return reader.read(parts) && DateTime::tryEncodeDate(parts.year, parts.month, parts.day, unused);
}

bool QbeLiteral::isDate(const QString& text, const QStringList& formats)
{
    return std::any_of(formats.begin(), formats.end(), [&](const QString& format) { return isDate(text, format); });
}

bool QbeLiteral::isColumnReference(const QString& text)
{
    // Splitting keeps empty parts, so "A." and an empty text fail on the empty part below.
    const QStringList parts = text.split(u'.');
    if (parts.size() > 2)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        if (part.isEmpty() || !(part[0].isLetter() || part[0] == u'_'))
            return false;
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    });
}
