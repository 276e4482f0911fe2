/*
 * Holds a list of strings that can keep itself sorted and can be read and written as lines,
 * delimited text or name=value pairs. Edits to the items are bracketed by changing and changed,
 * which call the listeners, or merge a batch into one notice before and one after while an update
 * is open. Loading a whole list clears it and sends each item through add, so sorting and the
 * duplicate rule apply there too. A sorted list is searched by halves, so its order must match
 * compare; insert and set are refused on it.
 */
#include "platform/core/StringList.h"

#include "platform/core/Exceptions.h"

#include <algorithm>

namespace {

const QChar nameValueSeparator = u'=';
const QString lineBreak = QStringLiteral("\r\n");

// Runs a batch of changes as one update, also when a change raises part of the way through.
template <typename Work>
void inUpdate(StringList& list, Work&& work)
{
    list.beginUpdate();
    try {
        work();
    } catch (...) {
        list.endUpdate();
        throw;
    }
    list.endUpdate();
}

// NUL is left out because parseDelimited treats it as the end of the text, not as a blank.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// Must agree with parseDelimited: blanks end an unquoted item there unless strict, so "a b" needs
// quotes only when not strict.
bool needsQuotes(const QString& s, QChar delimiter, QChar quote, bool strict)
{
    return std::any_of(s.begin(), s.end(), [&](QChar c) {
        return c == quote || c == delimiter || c.isNull() || (!strict && isBlank(c));
    });
}

QString quoted(const QString& s, QChar quote)
{
    QString inner = s;
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

// Reads a quoted item starting at its opening quote; a doubled quote stands for one. An item that
// is never closed runs to the end of the text rather than losing its last character.
QString extractQuoted(const QString& text, qsizetype& at, qsizetype end, QChar quote)
{
    QString item;
    // at ends up just behind the closing quote, where the caller goes on: from "a""b",c the item
    // is a"b and at stands on the comma.
    ++at;
    while (at < end) {
        if (text.at(at) != quote) {
            item += text.at(at++);
        } else if (at + 1 < end && text.at(at + 1) == quote) {
            item += quote;
            at += 2;
        } else {
            ++at;
            break;
        }
    }
    return item;
}

} // namespace

StringList::StringList(const QStringList& items) : items_(items) {}

// The listeners and the update count are left out, so a copy does not report to the listeners of
// its source.
StringList::StringList(const StringList& other)
    : items_(other.items_),
      sorted_(other.sorted_),
      caseSensitive_(other.caseSensitive_),
      duplicates_(other.duplicates_),
      delimiter_(other.delimiter_),
      quoteChar_(other.quoteChar_),
      strictDelimiter_(other.strictDelimiter_)
{
}

// Unlike the copy constructor, this takes over the items alone. The target keeps its own sorting,
// duplicate rule and delimiters, so a sorted target may reorder, drop or refuse items.
StringList& StringList::operator=(const StringList& other)
{
    if (&other != this)
        assign(other);
    return *this;
}

int StringList::add(const QString& s)
{
    if (!sorted_) {
        insertItem(count(), s);
        return count() - 1;
    }
    int index = 0;
    // When nothing equal is found, find leaves index at the place that keeps the order. An
    // accepted duplicate goes in front of its equals. Unsorted lists do not look for duplicates.
    if (find(s, index)) {
        if (duplicates_ == Duplicates::Ignore)
            return index;
        if (duplicates_ == Duplicates::Error)
            throw EListError(QStringLiteral("La lista de cadenas no permite duplicados"));
    }
    insertItem(index, s);
    return index;
}

void StringList::insert(int index, const QString& s)
{
    checkUnsorted();
    // An index equal to count() is allowed here and appends.
    checkIndex(index, count());
    insertItem(index, s);
}

void StringList::remove(int index)
{
    checkIndex(index, count() - 1);
    changing();
    items_.removeAt(index);
    changed();
}

void StringList::clear()
{
    if (items_.isEmpty())
        return;
    changing();
    items_.clear();
    changed();
}

void StringList::assign(const StringList& other)
{
    // Taken before clear, so the items survive even when other is this same list.
    const QStringList items = other.items_;
    inUpdate(*this, [&] {
        clear();
        for (const QString& s : items)
            add(s);
    });
}

int StringList::indexOf(const QString& s) const
{
    // Both searches give the first of several equal items.
    if (sorted_) {
        int index = 0;
        return find(s, index) ? index : -1;
    }
    for (int i = 0; i < count(); ++i) {
        if (compare(items_.at(i), s) == 0)
            return i;
    }
    return -1;
}

const QString& StringList::at(int index) const
{
    checkIndex(index, count() - 1);
    return items_.at(index);
}

void StringList::set(int index, const QString& s)
{
    checkUnsorted();
    checkIndex(index, count() - 1);
    changing();
    items_[index] = s;
    changed();
}

// The last line gets a break too, so a single empty item gives one break and reads back as one
// item, while an empty list gives an empty text.
QString StringList::text() const
{
    QString result;
    for (const QString& s : items_)
        result += s + lineBreak;
    return result;
}

void StringList::setText(const QString& text)
{
    inUpdate(*this, [&] {
        clear();
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start;
            while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
                ++end;
            add(text.mid(start, end - start));
            // CR, LF and CR LF each end one line. "a\n\nb" gives a, an empty item and b, while a
            // break at the very end adds no further item.
            if (end < text.size() && text.at(end) == u'\r')
                ++end;
            if (end < text.size() && text.at(end) == u'\n')
                ++end;
            start = end;
        }
    });
}

QString StringList::commaText() const
{
    return formatDelimited(items_, u',', u'"', false);
}

void StringList::setCommaText(const QString& text)
{
    parseDelimited(text, u',', u'"', false);
}

QString StringList::delimitedText() const
{
    return formatDelimited(items_, delimiter_, quoteChar_, strictDelimiter_);
}

void StringList::setDelimitedText(const QString& text)
{
    parseDelimited(text, delimiter_, quoteChar_, strictDelimiter_);
}

QString StringList::formatDelimited(const QStringList& items, QChar delimiter, QChar quote, bool strict)
{
    // A lone empty item must still read back as one item, so it is the only empty item quoted.
    if (items.size() == 1 && items.first().isEmpty())
        return QString(2, quote);
    QStringList parts;
    for (const QString& s : items)
        parts += needsQuotes(s, delimiter, quote, strict) ? quoted(s, quote) : s;
    return parts.join(delimiter);
}

void StringList::parseDelimited(const QString& text, QChar delimiter, QChar quote, bool strict)
{
    // The original reads the text as a C string, so a NUL ends it.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype end = nul < 0 ? text.size() : nul;
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (!strict && at < end && isBlank(text.at(at)))
            ++at;
    };
    inUpdate(*this, [&] {
        clear();
        skipBlanks();
        while (at < end) {
            if (text.at(at) == quote) {
                add(extractQuoted(text, at, end, quote));
            } else {
                const qsizetype start = at;
                // Unless strict, a blank ends the item just as the delimiter does, so "a b,c" read
                // with commas gives a, b and c.
                while (at < end && text.at(at) != delimiter && (strict || text.at(at) > u' '))
                    ++at;
                add(text.mid(start, at - start));
            }
            skipBlanks();
            if (at < end && text.at(at) == delimiter) {
                // A delimiter at the very end stands before one more empty item: "a," gives a and
                // an empty item. The loop would stop without adding it.
                if (at + 1 == end)
                    add(QString());
                ++at;
                skipBlanks();
            }
        }
    });
}

QString StringList::name(int index) const
{
    const QString& s = at(index);
    const qsizetype separator = s.indexOf(nameValueSeparator);
    return separator < 0 ? QString() : s.left(separator);
}

// A missing name and a line with nothing after the "=" both give an empty text; indexOfName tells
// them apart.
QString StringList::value(const QString& name) const
{
    const int index = indexOfName(name);
    return index < 0 ? QString() : valueFromIndex(index);
}

QString StringList::valueFromIndex(int index) const
{
    // Lets the -1 of a failed search pass as an empty text, while an index beyond the end still
    // raises in at.
    if (index < 0)
        return {};
    const QString& s = at(index);
    // Only the first "=" separates: "a=b=c" has the name a and the value b=c.
    const qsizetype separator = s.indexOf(nameValueSeparator);
    return separator < 0 ? QString() : s.mid(separator + 1);
}

void StringList::setValue(const QString& name, const QString& value)
{
    const int index = indexOfName(name);
    // Setting an empty value removes the line. This is allowed on a sorted list too, since a
    // removal keeps the order.
    if (value.isEmpty()) {
        if (index >= 0)
            remove(index);
        return;
    }
    // The original first adds an empty line and then fails to overwrite it on a sorted list;
    // refusing before any change keeps the list as it was.
    checkUnsorted();
    const QString line = name + nameValueSeparator + value;
    if (index < 0)
        add(line);
    else
        set(index, line);
}

int StringList::indexOfName(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        const QString& s = items_.at(i);
        const qsizetype separator = s.indexOf(nameValueSeparator);
        // An item without "=" has no name and is passed over, while "=x" has an empty name that
        // can be found.
        if (separator >= 0 && compare(s.left(separator), name) == 0)
            return i;
    }
    return -1;
}

void StringList::setCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_)
        return;
    caseSensitive_ = caseSensitive;
    if (sorted_) {
        // The flag must drop first, because setSorted and sort both do nothing on a list already
        // marked as sorted.
        sorted_ = false;
        setSorted(true);
    }
}

void StringList::setSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    // Sorting has to come before the flag is set, or sort would return at once. Duplicates already
    // in the list stay, whatever the duplicate rule.
    if (sorted)
        sort();
    sorted_ = sorted;
}

// Narrows [low, high) to the first item not less than s. For "b" in a, c the middle item c sets
// high to 1, then a sets low to 1: index is 1 and the result false.
bool StringList::find(const QString& s, int& index) const
{
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compare(items_.at(middle), s) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    index = low;
    return low < count() && compare(items_.at(low), s) == 0;
}

void StringList::sort()
{
    if (sorted_ || count() < 2)
        return;
    changing();
    // The stable sort keeps items that compare equal, such as "a" and "A" without case, in their
    // earlier order.
    std::stable_sort(items_.begin(), items_.end(), [this](const QString& a, const QString& b) { return compare(a, b) < 0; });
    changed();
}

void StringList::beginUpdate()
{
    ++updateCount_;
}

void StringList::endUpdate()
{
    // Only the outermost call reports, and only when something changed; a call without a matching
    // beginUpdate is ignored.
    if (updateCount_ == 0 || --updateCount_ > 0 || !changedInUpdate_)
        return;
    // Cleared before the listener runs, so the listener can start an update of its own.
    changedInUpdate_ = false;
    if (onChange_)
        onChange_();
}

int StringList::compare(const QString& a, const QString& b) const
{
    return a.compare(b, caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// upper is itself allowed. Access passes count() - 1, which is -1 for an empty list and so refuses
// any index.
void StringList::checkIndex(int index, int upper) const
{
    if (index < 0 || index > upper)
        throw EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
}

void StringList::checkUnsorted() const
{
    if (sorted_)
        throw EListError(QStringLiteral("Operación no permitida en una lista ordenada"));
}

void StringList::insertItem(int index, const QString& s)
{
    changing();
    items_.insert(index, s);
    changed();
}

// Must run before the items are touched, so that the listener still sees the old list. Within an
// update only the first change gets through, and its flag later makes endUpdate report.
void StringList::changing()
{
    if (updateCount_ > 0) {
        if (changedInUpdate_)
            return;
        changedInUpdate_ = true;
    }
    if (onChanging_)
        onChanging_();
}

void StringList::changed()
{
    if (updateCount_ == 0 && onChange_)
        onChange_();
}
