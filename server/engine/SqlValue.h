#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/FieldType.h"

#include <QString>
#include <QVariant>

// Values at the boundary between the suite's variants and the Qt SQL drivers. Dates travel to both
// engines as the text 'YYYY-MM-DD HH:MM:SS' (whole seconds), the one date form SQLite stores and
// PostgreSQL reads for date and timestamp columns alike.
class SqlValue {
public:
    // Raises EOleError for a value no column can hold (an array).
    static QVariant toBinding(const Variant& value);
    // A value read from a column of the given type. Fixed-width texts lose their trailing blanks.
    static Variant fromResult(const QVariant& value, FieldType type);

    static QString isoText(DateTime value);
    // Raises EConvertError when the text is not an ISO date or date-time.
    static DateTime fromIsoText(const QString& text);
    // The same reading on the bytes an engine hands over; false where fromIsoText would raise.
    static bool tryIsoText(const char* text, qsizetype length, DateTime& value);
};
