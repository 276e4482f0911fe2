#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

// The original platform's sorted/unsorted string list. The suite builds statements, company lists
// and name=value settings with it, so its text forms, its quoting rules and the moments at which it
// announces changes are kept exactly; only the per-item objects are left out.
class StringList {
public:
    enum class Duplicates { Ignore, Accept, Error };
    using Notify = std::function<void()>;

    StringList() = default;
    explicit StringList(const QStringList& items);
    // A copy takes the items and the settings; the handlers stay with the list they were bound to.
    StringList(const StringList& other);
    // Assignment is the original's Assign: only the items are copied, and the target announces it.
    StringList& operator=(const StringList& other);

    int add(const QString& s);
    void insert(int index, const QString& s);
    void remove(int index);
    void clear();
    void assign(const StringList& other);
    int indexOf(const QString& s) const;
    int count() const { return int(items_.size()); }
    const QString& at(int index) const;
    void set(int index, const QString& s);
    QStringList strings() const { return items_; }

    // Every line is followed by CR LF, so a list of one empty line is "\r\n" and an empty list "".
    QString text() const;
    void setText(const QString& text);
    QString commaText() const;
    void setCommaText(const QString& text);
    QString delimitedText() const;
    void setDelimitedText(const QString& text);
    QChar delimiter() const { return delimiter_; }
    void setDelimiter(QChar delimiter) { delimiter_ = delimiter; }
    QChar quoteChar() const { return quoteChar_; }
    void setQuoteChar(QChar quoteChar) { quoteChar_ = quoteChar; }
    // Strict: only the delimiter separates items, and blanks no longer force quotes.
    bool strictDelimiter() const { return strictDelimiter_; }
    void setStrictDelimiter(bool strict) { strictDelimiter_ = strict; }

    // Name of an item without "=" is empty; value(name) of a missing name is empty.
    QString name(int index) const;
    QString value(const QString& name) const;
    QString valueFromIndex(int index) const;
    // An empty value removes the entry.
    void setValue(const QString& name, const QString& value);
    int indexOfName(const QString& name) const;

    bool caseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool caseSensitive);
    bool sorted() const { return sorted_; }
    void setSorted(bool sorted);
    Duplicates duplicates() const { return duplicates_; }
    void setDuplicates(Duplicates duplicates) { duplicates_ = duplicates; }
    // Binary search, meaningful on a sorted list: the index of the item or where it would go.
    bool find(const QString& s, int& index) const;
    void sort();

    const Notify& onChange() const { return onChange_; }
    void setOnChange(Notify handler) { onChange_ = std::move(handler); }
    const Notify& onChanging() const { return onChanging_; }
    void setOnChanging(Notify handler) { onChanging_ = std::move(handler); }
    // Inside a bracket the list announces at most one change: OnChanging before its first change
    // and OnChange at the outermost endUpdate, and neither when nothing changed.
    void beginUpdate();
    void endUpdate();

private:
    static QString formatDelimited(const QStringList& items, QChar delimiter, QChar quote, bool strict);
    void parseDelimited(const QString& text, QChar delimiter, QChar quote, bool strict);
    int compare(const QString& a, const QString& b) const;
    void checkIndex(int index, int limit) const;
    void checkUnsorted() const;
    void insertItem(int index, const QString& s);
    void changing();
    void changed();

    QStringList items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    Duplicates duplicates_ = Duplicates::Ignore;
    QChar delimiter_ = u',';
    QChar quoteChar_ = u'"';
    bool strictDelimiter_ = false;
    Notify onChange_;
    Notify onChanging_;
    int updateCount_ = 0;
    bool changedInUpdate_ = false;
};
