/*
 * Turns values into text that can stand directly in an SQL statement. of chooses by the variant's
 * type and passes the value to text, number or one of two local helpers. Numbers are formatted
 * without any locale, while dates go through the shared date conversions. A value without a
 * literal form raises EConvertError.
 */
#include "platform/core/SqlLiteral.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>

namespace {

// Plain digits cover every value a statement of the suite carries; only magnitudes no column
// holds fall back to the exponent form, which both database dialects read as well.
constexpr double kLargestPlain = 1e21;
constexpr double kSmallestPlain = 1e-15;

// The scaled value counts ten-thousandths: -12050 splits into 1 and 2050, loses the trailing zero
// and gives -1.205.
QString currencyDigits(Currency value)
{
    const qint64 scaled = value.scaled();
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 magnitude = scaled < 0 ? 0 - quint64(scaled) : quint64(scaled);
    QString text = QString::number(magnitude / 10000);
    const quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // The padding keeps the leading zeros: a fraction of 50 is "0050", then "005"; unpadded it
        // would read as .5.
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return scaled < 0 ? u'-' + text : text;
}

QString dateLiteral(DateTime value)
{
    // A moment at exactly midnight is written as a date alone.
    const bool dateOnly = value.timePart().toDouble() == 0.0;
    return SqlLiteral::text(dateOnly ? dateToStr(value) : dateTimeToStr(value));
}

} // namespace

QString SqlLiteral::text(const QString& value)
{
    return Text::quotedStr(value);
}

QString SqlLiteral::number(qint64 value)
{
    return QString::number(value);
}

QString SqlLiteral::number(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("%1 no se puede escribir como número SQL").arg(value));
    const double magnitude = std::fabs(value);
    // Zero lies below the lower limit and needs its own test to stay plain.
    const bool plain = magnitude == 0.0 || (magnitude >= kSmallestPlain && magnitude < kLargestPlain);
    // The longest plain form is a sign, "0.", 14 zeros and 17 digits, 34 characters in all; wider
    // limits would need a larger buffer.
    char digits[64];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    return QString::fromLatin1(digits, result.ptr - digits);
}

QString SqlLiteral::of(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        return QStringLiteral("NULL");
    case Variant::Type::Smallint:
    case Variant::Type::Integer:
    case Variant::Type::Int64:
        return number(value.toInt64());
    case Variant::Type::Boolean:
        // The cast picks the overload, since a plain int would be ambiguous between qint64 and
        // double.
        return number(qint64(value.toBool() ? 1 : 0));
    case Variant::Type::Double:
        return number(value.toDouble());
    case Variant::Type::Currency:
        return currencyDigits(value.toCurrency());
    case Variant::Type::Date:
        return dateLiteral(value.toDateTime());
    case Variant::Type::String:
        return text(value.toString());
    case Variant::Type::Bytes:
    case Variant::Type::Array:
        break;
    }
    throw EConvertError(QStringLiteral("Un valor de tipo %1 no se puede escribir como literal SQL").arg(value.typeName()));
}
