#pragma once

#include <QString>
#include <QStringList>

// What a criterion of a number or date row may hold as its operand. The database is handed only
// values that read as their column's type; anything else would be taken as more SQL.
class QbeLiteral {
public:
    QbeLiteral() = delete;

    // Digits with an optional sign and "." decimals, as SQL writes numbers.
    static bool isNumber(const QString& text);
    // A real calendar date written in the given format: "yyyy", "yy", "m", "mm", "mmm" (the short
    // month names), "mmmm", "d", "dd", "/" for the process date separator, other characters as
    // they stand. Letters of the format and month names are matched without regard to case.
    static bool isDate(const QString& text, const QString& format);
    // The date read in any of the formats.
    static bool isDate(const QString& text, const QStringList& formats);
    // A column name, or a table or alias, a dot and a column name.
    static bool isColumnReference(const QString& text);
};
