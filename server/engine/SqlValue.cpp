/*
 * Converts values between Variant and the QVariants that Qt's SQL drivers bind and return, with
 * dates bound as text in whole seconds. On the way in, toBinding sends a date through isoText. On
 * the way out, fromResult picks the conversion by the column's declared type, not by what the
 * driver happens to deliver. Text dates of a result pass through fromIsoText to tryIsoText, which
 * does the parsing. Nothing here keeps state between calls.
 */
#include "server/engine/SqlValue.h"

#include "platform/core/Exceptions.h"


namespace {

// Cuts only the plain space, so a final tab or line break stays; a text made of spaces alone
// becomes empty.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

// The drivers hand timestamps over as QDateTime whose fields are the wall-clock time the database
// stored; the time zone they attach says nothing about it, so no conversion may touch the fields.
DateTime fromDriverDateTime(const QDateTime& value)
{
    // Seconds are the finest part taken over: 10:15:30.900 comes out as 10:15:30.
    const QDate date = value.date();
    const QTime time = value.time();
    return DateTime::encodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

Variant dateFromResult(const QVariant& value)
{
    // The driver's type decides here, since a date column may arrive as a date, a timestamp or
    // text; text that is not a full ISO date raises EConvertError.
    switch (value.typeId()) {
    case QMetaType::QDateTime: return fromDriverDateTime(value.toDateTime());
    case QMetaType::QDate: return DateTime::fromQDate(value.toDate());
    default: return SqlValue::fromIsoText(value.toString());
    }
}

} // namespace

QVariant SqlValue::toBinding(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    // The null still carries a type, text, whatever column it is meant for.
    case Variant::Type::Null: return QVariant(QMetaType::fromType<QString>());
    case Variant::Type::Boolean: return QVariant(value.toBool() ? 1 : 0);
    case Variant::Type::Smallint:
    case Variant::Type::Integer:
    case Variant::Type::Int64: return QVariant(value.toInt64());
    case Variant::Type::Double:
    case Variant::Type::Currency: return QVariant(value.toDouble());
    case Variant::Type::Date: return QVariant(isoText(value.toDateTime()));
    case Variant::Type::String: return QVariant(value.toString());
    case Variant::Type::Bytes: return QVariant(value.toBytes());
    case Variant::Type::Array: break;
    }
    throw EOleError(QStringLiteral("Un arreglo no es un valor de parámetro válido"));
}

Variant SqlValue::fromResult(const QVariant& value, FieldType type)
{
    if (value.isNull())
        return Variant::null();
    switch (type) {
    case FieldType::FixedChar: return Variant(trimmedRight(value.toString()));
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: return Variant(value.toString());
    case FieldType::Date:
    case FieldType::DateTime: return dateFromResult(value);
    case FieldType::Blob:
    case FieldType::Graphic: return Variant::fromBytes(value.toByteArray());
    default: return Variant::fromQVariant(value);
    }
}

QString SqlValue::isoText(DateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    value.decodeDate(year, month, day);
    value.decodeTime(hour, minute, second, msec);
    // UTC has no daylight-saving gaps, so the added second carries plainly: 2024-12-31
    // 23:59:59.600 becomes 2025-01-01 00:00:00.
    QDateTime stamp(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    if (msec >= 500)
        stamp = stamp.addSecs(1);
    return stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Read by hand: every date of a packet passes here, and a pattern match per value is what made
// opening large tables slow.
bool SqlValue::tryIsoText(const char* text, qsizetype length, DateTime& value)
{
    // Checks no bounds itself, so the length test has to come first in the chain below.
    const auto number = [&](qsizetype at, qsizetype digits, int& result) {
        result = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            result = result * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The three lengths are date, date with minutes, and date with seconds. '2024-03-05 07:09' has
    // 16 characters, so second keeps its 0.
    bool ok = (length == 10 || length == 16 || length == 19) && number(0, 4, year) && text[4] == '-'
              && number(5, 2, month) && text[7] == '-' && number(8, 2, day);
    if (ok && length > 10) {
        ok = (text[10] == ' ' || text[10] == 'T') && number(11, 2, hour) && text[13] == ':' && number(14, 2, minute);
        if (ok && length > 16)
            ok = text[16] == ':' && number(17, 2, second);
    }
    DateTime date;
    DateTime time;
    // Digits alone would let month 13 through, so the encoders decide last. The caller's value is
    // written only after both succeed and is untouched on failure.
    if (!ok || !DateTime::tryEncodeDate(year, month, day, date) || !DateTime::tryEncodeTime(hour, minute, second, 0, time))
        return false;
    value = DateTime::combine(date, time);
    return true;
}

DateTime SqlValue::fromIsoText(const QString& text)
{
    DateTime value;
    const QByteArray latin = text.toLatin1();
    if (!tryIsoText(latin.constData(), latin.size(), value))
        throw EConvertError(QStringLiteral("'%1' no es una fecha almacenada válida").arg(text));
    return value;
}
