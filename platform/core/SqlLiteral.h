#pragma once

#include "platform/core/Variant.h"

#include <QString>

// The one place where values become SQL literals for statements built as text: numbers as plain
// digits with a "." decimal point whatever the user's format, texts quoted with inner quotes doubled.
class SqlLiteral {
public:
    static QString text(const QString& value);
    static QString number(qint64 value);
    static QString number(double value);
    // Null and Empty become NULL; dates become quoted texts in the process-wide short date format,
    // which is what the suite's statements compare date columns with.
    static QString of(const Variant& value);
};
