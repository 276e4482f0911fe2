/*
 * Wraps QString's 0-based operations in routines that count from 1. The positional routines check
 * or clamp their index first and then subtract one for the Qt call; a search result has one added,
 * which turns Qt's -1 into the 0 for not found. remove() and insert() change the string they are
 * given, while the rest leave their arguments alone.
 */
#include "platform/core/Text.h"

namespace Text {

namespace {

// The original treats every control character as white space, not only blanks.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

int pos(const QString& sub, const QString& s)
{
    return posEx(sub, s, 1);
}

int posEx(const QString& sub, const QString& s, int offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return int(s.indexOf(sub, offset - 1)) + 1;
}

QString copy(const QString& s, int index, int count)
{
    // Raising the index does not shorten the count: copy("abc", -2, 2) gives "ab".
    const int from = qMax(index, 1);
    if (count <= 0 || from > s.size())
        return {};
    return s.mid(from - 1, count);
}

void remove(QString& s, int index, int count)
{
    if (count <= 0 || index < 1 || index > s.size())
        return;
    // For "abcd", index 3 and count 10, the minimum of 10 and 4 - 3 + 1 removes two characters.
    s.remove(index - 1, qMin<qsizetype>(count, s.size() - index + 1));
}

void insert(const QString& sub, QString& s, int index)
{
    // In "abc" the index is held to 1..4, so 9 becomes offset 3, the end.
    s.insert(qBound<qsizetype>(1, qsizetype(index), s.size() + 1) - 1, sub);
}

QString trim(const QString& s)
{
    return trimLeft(trimRight(s));
}

QString trimLeft(const QString& s)
{
    qsizetype first = 0;
    while (first < s.size() && isBlank(s.at(first)))
        ++first;
    return s.mid(first);
}

QString trimRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && isBlank(s.at(end - 1)))
        --end;
    return s.left(end);
}

QString upperCase(const QString& s)
{
    return s.toUpper();
}

QString lowerCase(const QString& s)
{
    return s.toLower();
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString quotedStr(const QString& s)
{
    QString inner = s;
    return u'\'' + inner.replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString stringReplace(const QString& s, const QString& from, const QString& to, bool all, bool ignoreCase)
{
    if (from.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result = s;
    if (all)
        return result.replace(from, to, cs);
    const qsizetype at = result.indexOf(from, 0, cs);
    if (at >= 0)
        result.replace(at, from.size(), to);
    return result;
}

} // namespace Text
