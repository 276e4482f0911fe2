/*
 * Keeps a statement parameter's value and data type together. The typed setters go through
 * setTyped, which replaces both, while setValue stores the variant unconverted. The getters
 * convert on reading and leave the stored value alone; for Null the numeric ones give zero, the
 * Boolean one False and the date ones a default DateTime.
 */
#include "platform/db/Param.h"

namespace {

FieldType typeOfVariant(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Smallint:
        return FieldType::Smallint;
    case Variant::Type::Integer:
        return FieldType::Integer;
    case Variant::Type::Int64:
        return FieldType::Largeint;
    case Variant::Type::Double:
        return FieldType::Float;
    case Variant::Type::Currency:
        return FieldType::Currency;
    // A variant date maps to DateTime; setAsDate is the setter that gives the Date type, after
    // cutting the time.
    case Variant::Type::Date:
        return FieldType::DateTime;
    case Variant::Type::Boolean:
        return FieldType::Boolean;
    case Variant::Type::String:
        return FieldType::String;
    case Variant::Type::Bytes:
        return FieldType::Blob;
    // Unknown keeps the parameter's type open, so a later setValue can still fix it.
    default:
        return FieldType::Unknown;
    }
}

} // namespace

Param::Param(QString name, FieldType dataType, ParamType paramType)
    : name_(std::move(name)), dataType_(dataType), paramType_(paramType)
{
}

void Param::setValue(const Variant& value)
{
    // The first value of a known type decides: after an Integer 5, assigning a text leaves the
    // type Integer although the value is now a String.
    if (dataType_ == FieldType::Unknown)
        dataType_ = typeOfVariant(value);
    value_ = value.isEmpty() ? Variant::null() : value;
}

void Param::setTyped(FieldType type, const Variant& value)
{
    dataType_ = type;
    value_ = value;
}

QString Param::asString() const { return varToStr(value_); }
void Param::setAsString(const QString& value) { setTyped(FieldType::String, value); }
// The int is narrowed to 16 bits, so 40000 reads as -25536.
qint16 Param::asSmallInt() const { return isNull() ? 0 : qint16(value_.toInt()); }
void Param::setAsSmallInt(qint16 value) { setTyped(FieldType::Smallint, value); }
int Param::asInteger() const { return isNull() ? 0 : value_.toInt(); }
void Param::setAsInteger(int value) { setTyped(FieldType::Integer, value); }
double Param::asFloat() const { return isNull() ? 0.0 : value_.toDouble(); }
void Param::setAsFloat(double value) { setTyped(FieldType::Float, value); }
::Currency Param::asCurrency() const { return isNull() ? ::Currency() : value_.toCurrency(); }
void Param::setAsCurrency(::Currency value) { setTyped(FieldType::Currency, value); }
bool Param::asBoolean() const { return !isNull() && value_.toBool(); }
void Param::setAsBoolean(bool value) { setTyped(FieldType::Boolean, value); }
DateTime Param::asDate() const { return asDateTime().datePart(); }
// The time is dropped before storing, so asDateTime also returns the bare date afterwards.
void Param::setAsDate(DateTime value) { setTyped(FieldType::Date, value.datePart()); }
DateTime Param::asDateTime() const { return isNull() ? DateTime() : value_.toDateTime(); }
void Param::setAsDateTime(DateTime value) { setTyped(FieldType::DateTime, value); }
