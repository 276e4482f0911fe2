/*
 * Implements a value that carries its own type and converts, compares and indexes by it. type_
 * decides which store is in use: num_ for numbers, dates and Booleans, text_, bytes_, or the array
 * that array_ owns. Conversions to numbers run through numberValue() and integerValue(), with
 * texts parsed separately, and comparisons are built on those same conversions. A conversion that
 * has no meaning raises instead of giving a default. fromQVariant() and toQVariant() carry values
 * across to Qt, arrays element by element.
 */
#include "platform/core/Variant.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"

#include <QDateTime>
#include <QVariantList>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// A Currency is a whole number of ten-thousandths, so 1.5 is held as 15000.
constexpr qint64 currencyScale = 10000;

template <typename T>
int threeWay(const T& a, const T& b)
{
    // Needs only "<". Values of which neither is less count as equal, which includes a NaN against
    // any number.
    return a < b ? -1 : (b < a ? 1 : 0);
}

[[noreturn]] void overflowError(const QString& from, const char* to)
{
    throw EVariantError(
        QStringLiteral("Desbordamiento al convertir un variant de tipo (%1) en tipo (%2)").arg(from, QLatin1String(to)));
}

[[noreturn]] void notAnArray(const QString& typeName)
{
    throw EVariantError(QStringLiteral("El variant de tipo (%1) no es una matriz").arg(typeName));
}

void checkBounds(int lowBound, int highBound)
{
    // A high bound one below the low bound is allowed and means an empty array. The 64-bit
    // arithmetic keeps lowBound - 1 from overflowing at INT_MIN.
    if (qint64(highBound) < qint64(lowBound) - 1)
        throw EVariantError(QStringLiteral("Límites de matriz variant no válidos: %1..%2").arg(lowBound).arg(highBound));
}

// Exact, unlike a detour through double: up to four decimals, trailing zeros dropped.
QString currencyText(::Currency value)
{
    const qint64 scaled = value.scaled();
    // Negating as unsigned also works for the lowest qint64, whose positive counterpart does not
    // fit the signed type.
    const quint64 magnitude = scaled < 0 ? 0 - quint64(scaled) : quint64(scaled);
    // The padding keeps leading zeros: a remainder of 5 is "0005", not "5". For -12050 the
    // remainder 2050 is trimmed to "205" and the whole part is 1, giving -1.205 with the
    // configured separator. A remainder of 0 trims away entirely, and the separator with it.
    QString fraction = QString::number(magnitude % currencyScale).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = QString::number(magnitude / currencyScale);
    if (!fraction.isEmpty())
        text += FormatSettings::instance().decimalSeparator + fraction;
    return scaled < 0 ? u'-' + text : text;
}

// Rounds to the nearest whole number with ties going to the even one, in integers so that no digit
// is lost. 2.5 is 25000: whole 2, rest 5000, and as 2 is even it stays 2. 3.5 becomes 4. Division
// truncates toward zero, so -1.5 gives whole -1 and rest -5000, and the step follows the sign of
// the rest to -2.
qint64 roundedCurrency(::Currency value)
{
    qint64 whole = value.scaled() / currencyScale;
    const qint64 rest = value.scaled() % currencyScale;
    const qint64 half = currencyScale / 2;
    if (std::llabs(rest) > half || (std::llabs(rest) == half && whole % 2 != 0))
        whole += rest < 0 ? -1 : 1;
    return whole;
}

bool textToBool(const QString& text)
{
    if (Text::sameText(text, QStringLiteral("True")))
        return true;
    if (Text::sameText(text, QStringLiteral("False")))
        return false;
    // Any other text must read as a number, where "0" is false and "2" is true.
    double number = 0;
    if (tryStrToFloat(text, number))
        return number != 0;
    throw EConvertError(QStringLiteral("'%1' no es un valor booleano válido").arg(text));
}

bool isDoubleKind(Variant::Type type)
{
    return type == Variant::Type::Double || type == Variant::Type::Date;
}

// Numbers of two kinds meet in the wider one; Empty counts as 0 and a true Boolean as -1.
int compareNumbers(const Variant& a, const Variant& b)
{
    // The order of the tests sets the common kind: Double or Date first, then Currency, then
    // Int64. A whole number too large for a Currency raises when it meets one. Since true is -1,
    // it sorts before false.
    if (isDoubleKind(a.type()) || isDoubleKind(b.type()))
        return threeWay(a.toDouble(), b.toDouble());
    if (a.type() == Variant::Type::Currency || b.type() == Variant::Type::Currency)
        return threeWay(a.toCurrency(), b.toCurrency());
    return threeWay(a.toInt64(), b.toInt64());
}

// Against a value that is not a text, the text is read as that value's kind; a text that does not
// read so raises, as on the original.
int compareText(const Variant& text, const Variant& other)
{
    // An Empty other reads as "", so it equals an empty text. The text comparison is
    // case-sensitive, and threeWay() reduces its result to -1, 0 or 1.
    if (other.isString() || other.isEmpty())
        return threeWay(text.toString().compare(other.toString()), 0);
    // Whole numbers and currencies are both met as Double, because the text is read as one.
    const Variant read = other.type() == Variant::Type::Boolean ? Variant(text.toBool())
                         : other.type() == Variant::Type::Date  ? Variant(text.toDateTime())
                                                                : Variant(text.toDouble());
    return compareNumbers(read, other);
}

// Empty may stand beside Bytes because toBytes() reads it as no bytes.
bool isBytesOrEmpty(const Variant& value)
{
    return value.type() == Variant::Type::Bytes || value.isEmpty();
}

} // namespace

Variant::Variant(bool value) : type_(Type::Boolean)
{
    num_.b = value;
}

// The three integer kinds share num_.i; only type_ remembers the width that was given.
Variant::Variant(qint16 value) : type_(Type::Smallint)
{
    num_.i = value;
}

Variant::Variant(int value) : type_(Type::Integer)
{
    num_.i = value;
}

Variant::Variant(qint64 value) : type_(Type::Int64)
{
    num_.i = value;
}

Variant::Variant(double value) : type_(Type::Double)
{
    num_.d = value;
}

Variant::Variant(::Currency value) : type_(Type::Currency)
{
    // The scaled amount is stored, not the value, so each reader has to go through
    // Currency::fromScaled().
    num_.i = value.scaled();
}

Variant::Variant(DateTime value) : type_(Type::Date)
{
    num_.d = value.toDouble();
}

Variant::Variant(const QString& value) : type_(Type::String), text_(value) {}

Variant::Variant(const char* value) : Variant(QString::fromUtf8(value)) {}

Variant::Variant(const char16_t* value) : Variant(QString::fromUtf16(value)) {}

// The array is cloned, nested arrays included, so a change to one variant's elements does not show
// in the other.
Variant::Variant(const Variant& other)
    : type_(other.type_),
      num_(other.num_),
      text_(other.text_),
      bytes_(other.bytes_),
      array_(other.array_ ? std::make_unique<VariantArray>(*other.array_) : nullptr)
{
}

Variant::Variant(Variant&& other) noexcept
{
    take(other);
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // The copy is complete before the old value is dropped. If copying throws, this variant is
        // unchanged, and the source may be an element of its own array.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The other may be an element of this variant's own array: its value is taken out before the
// old value goes.
Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        Variant taken(std::move(other));
        clear();
        take(taken);
    }
    return *this;
}

Variant::~Variant() = default;

// Moves the contents over and leaves the other Empty. Without the final clear() a moved-from
// variant would keep its type, and one of type Array would then have no array behind it.
void Variant::take(Variant& other) noexcept
{
    type_ = other.type_;
    num_ = other.num_;
    text_ = std::move(other.text_);
    bytes_ = std::move(other.bytes_);
    array_ = std::move(other.array_);
    other.clear();
}

void Variant::clear() noexcept
{
    type_ = Type::Empty;
    num_ = {};
    text_.clear();
    bytes_.clear();
    array_.reset();
}

Variant Variant::null()
{
    Variant value;
    value.type_ = Type::Null;
    return value;
}

Variant Variant::fromBytes(const QByteArray& bytes)
{
    Variant value;
    value.type_ = Type::Bytes;
    value.bytes_ = bytes;
    return value;
}

// The size is worked out in 64 bits: bounds 1..3 give three elements and 0..-1 gives none.
// arrayOf() starts every array at 0, so the low bound is set afterwards.
Variant Variant::createArray(int lowBound, int highBound)
{
    checkBounds(lowBound, highBound);
    Variant value = arrayOf(std::vector<Variant>(size_t(qint64(highBound) - lowBound + 1)));
    value.array_->lowBound = lowBound;
    return value;
}

Variant Variant::arrayOf(std::initializer_list<Variant> items)
{
    return arrayOf(std::vector<Variant>(items));
}

Variant Variant::arrayOf(std::vector<Variant> items)
{
    Variant value;
    value.type_ = Type::Array;
    value.array_ = std::make_unique<VariantArray>(VariantArray{0, std::move(items)});
    return value;
}

// These names go into the error messages, and a byte string is reported as an array of bytes.
QString Variant::typeName() const
{
    switch (type_) {
    case Type::Empty: return QStringLiteral("Empty");
    case Type::Null: return QStringLiteral("Null");
    case Type::Smallint: return QStringLiteral("Smallint");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::Int64: return QStringLiteral("Int64");
    case Type::Double: return QStringLiteral("Double");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::Date: return QStringLiteral("Date");
    case Type::Boolean: return QStringLiteral("Boolean");
    case Type::String: return QStringLiteral("String");
    case Type::Bytes: return QStringLiteral("Array Byte");
    case Type::Array: return QStringLiteral("Array Variant");
    }
    return QString();
}

bool Variant::isNumeric() const
{
    switch (type_) {
    case Type::Smallint:
    case Type::Integer:
    case Type::Int64:
    case Type::Double:
    case Type::Currency: return true;
    default: return false;
    }
}

// Unlike isNumeric(), this takes Boolean and leaves out Double and Currency.
bool Variant::isOrdinal() const
{
    switch (type_) {
    case Type::Smallint:
    case Type::Integer:
    case Type::Int64:
    case Type::Boolean: return true;
    default: return false;
    }
}

// Always throws, which is why the conversions can end a switch with it and return nothing after
// it.
void Variant::castError(const char* target) const
{
    throw EVariantTypeCastError(QStringLiteral("No se puede convertir un variant de tipo (%1) en tipo (%2)")
                                    .arg(typeName(), QLatin1String(target)));
}

// The shared path for values that are not texts; callers parse a String before coming here. Null,
// String, Bytes and Array raise, with the target name used only in the message.
double Variant::numberValue(const char* target) const
{
    switch (type_) {
    case Type::Empty: return 0;
    case Type::Smallint:
    case Type::Integer:
    case Type::Int64: return double(num_.i);
    case Type::Double:
    case Type::Date: return num_.d;
    case Type::Currency: return ::Currency::fromScaled(num_.i).toDouble();
    case Type::Boolean: return num_.b ? -1 : 0;
    default: castError(target);
    }
}

// Integers and currencies are handled without a double, which would lose digits above 2^53. A text
// must read as a whole number in its own right. Doubles, dates, Booleans and Empty go through
// numberValue() and are rounded half to even, so 2.5 gives 2 and true gives -1.
qint64 Variant::integerValue(const char* target) const
{
    switch (type_) {
    case Type::Smallint:
    case Type::Integer:
    case Type::Int64: return num_.i;
    case Type::Currency: return roundedCurrency(::Currency::fromScaled(num_.i));
    case Type::String: return strToInt64(text_);
    default: return roundHalfEven(numberValue(target));
    }
}

// Empty reads as "" but Null raises, as do Bytes and arrays; varToStr() is the way to read a Null
// as "".
QString Variant::toString() const
{
    switch (type_) {
    case Type::Empty: return QString();
    case Type::Smallint:
    case Type::Integer:
    case Type::Int64: return intToStr(num_.i);
    case Type::Double: return floatToStr(num_.d);
    case Type::Currency: return currencyText(::Currency::fromScaled(num_.i));
    case Type::Date: return dateTimeToStr(DateTime(num_.d));
    case Type::Boolean: return num_.b ? QStringLiteral("True") : QStringLiteral("False");
    case Type::String: return text_;
    default: castError("String");
    }
}

int Variant::toInt() const
{
    const qint64 value = integerValue("Integer");
    // The conversion is done in 64 bits first, so that 3000000000 is reported instead of wrapping
    // round.
    if (value < INT_MIN || value > INT_MAX)
        overflowError(typeName(), "Integer");
    return int(value);
}

qint64 Variant::toInt64() const
{
    return integerValue("Int64");
}

double Variant::toDouble() const
{
    return isString() ? strToFloat(text_) : numberValue("Double");
}

::Currency Variant::toCurrency() const
{
    switch (type_) {
    case Type::Currency: return ::Currency::fromScaled(num_.i);
    case Type::Smallint:
    case Type::Integer:
    case Type::Int64:
        // The limit is divided because an overflow must be found before the multiplication:
        // 922337203685477 still passes, one more raises.
        if (std::llabs(num_.i) > LLONG_MAX / currencyScale)
            overflowError(typeName(), "Currency");
        return ::Currency::fromScaled(num_.i * currencyScale);
    case Type::String: return ::Currency::fromDouble(strToFloat(text_));
    default: return ::Currency::fromDouble(numberValue("Currency"));
    }
}

// Any number other than zero is true, so 0.5 is true as well; Empty is false.
bool Variant::toBool() const
{
    return isString() ? textToBool(text_) : numberValue("Boolean") != 0;
}

DateTime Variant::toDateTime() const
{
    return isString() ? strToDateTime(text_) : DateTime(numberValue("Date"));
}

// A text is not converted to bytes but raises, since no encoding could be assumed for it.
QByteArray Variant::toBytes() const
{
    if (type_ == Type::Bytes)
        return bytes_;
    if (isEmpty())
        return QByteArray();
    castError("Array Byte");
}

// Also the guard for highBound(), at() and redim(), which call it before they touch array_.
int Variant::lowBound() const
{
    if (!isArray())
        notAnArray(typeName());
    return array_->lowBound;
}

// An empty array ends one below its low bound, so at() refuses every index.
int Variant::highBound() const
{
    return lowBound() + int(array_->items.size()) - 1;
}

const Variant& Variant::at(int index) const
{
    if (index < lowBound() || index > highBound())
        throw EVariantBadIndexError(QStringLiteral("Índice de matriz variant fuera de los límites: %1 (límites %2..%3)")
                                        .arg(index)
                                        .arg(lowBound())
                                        .arg(highBound()));
    // The low bound is taken off to reach the 0-based vector: with bounds 1..3, index 1 is
    // items[0].
    return array_->items[size_t(index - array_->lowBound)];
}

Variant& Variant::operator[](int index)
{
    // Reuses the checks of at(). The cast is legitimate because this method is called on a variant
    // that is not const. The reference lasts only until the array is resized or replaced.
    return const_cast<Variant&>(std::as_const(*this).at(index));
}

// Only the upper end moves: shrinking drops the last elements, growing adds default ones. Both
// checks come before the resize, so a refused call leaves the array as it was. References to
// elements may be invalid afterwards.
void Variant::redim(int high)
{
    const int low = lowBound();
    checkBounds(low, high);
    array_->items.resize(size_t(qint64(high) - low + 1));
}

bool Variant::operator==(const Variant& other) const
{
    // Null has to be settled here because compare() raises on it: two Nulls are equal, and Null
    // differs from everything else. Arrays still go on to compare() and raise, even against each
    // other.
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return compare(other) == 0;
}

// The order of the cases matters. Null, arrays and Bytes beside anything but Bytes or Empty are
// refused first, so the later steps see only texts, numbers, dates, Booleans and Empty. Two texts
// compare as texts, putting "10" before "9", while the text "10" against the Integer 9 is read as
// a number and comes out greater.
int Variant::compare(const Variant& other) const
{
    const bool bytes = type_ == Type::Bytes || other.type_ == Type::Bytes;
    if (isNull() || other.isNull() || isArray() || other.isArray() ||
        (bytes && !(isBytesOrEmpty(*this) && isBytesOrEmpty(other))))
        throw EVariantError(QStringLiteral("No se puede comparar un variant de tipo (%1) con uno de tipo (%2)")
                                .arg(typeName(), other.typeName()));
    if (bytes)
        return threeWay(toBytes(), other.toBytes());
    if (isString())
        return compareText(*this, other);
    // compareText() wants the text first, so the operands are swapped and the sign turned back.
    if (other.isString())
        return -compareText(other, *this);
    return compareNumbers(*this, other);
}

// Qt has no fixed-point type, so a currency crosses as a double; an array loses its low bound.
QVariant Variant::toQVariant() const
{
    switch (type_) {
    case Type::Empty: return QVariant();
    // A null pointer makes a QVariant that is valid and yet null, which fromQVariant() reads back
    // as Null and not as Empty.
    case Type::Null: return QVariant::fromValue(nullptr);
    case Type::Smallint: return QVariant::fromValue(qint16(num_.i));
    case Type::Integer: return QVariant(int(num_.i));
    case Type::Int64: return QVariant(qlonglong(num_.i));
    case Type::Double: return QVariant(num_.d);
    case Type::Currency: return QVariant(::Currency::fromScaled(num_.i).toDouble());
    case Type::Date: return QVariant(DateTime(num_.d).toQDateTime());
    case Type::Boolean: return QVariant(num_.b);
    case Type::String: return QVariant(text_);
    case Type::Bytes: return QVariant(bytes_);
    case Type::Array: {
        QVariantList items;
        for (const Variant& item : array_->items)
            items.append(item.toQVariant());
        return items;
    }
    }
    return QVariant();
}

// A valid QVariant without a value is how Qt SQL hands over a NULL column.
Variant Variant::fromQVariant(const QVariant& value)
{
    // Must come before the null test: an invalid QVariant also reports itself as null, and Empty
    // would turn into Null.
    if (!value.isValid())
        return Variant();
    if (value.isNull())
        return null();
    switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short: return Variant(qint16(value.toInt()));
    // Goes to Integer because an unsigned short reaches 65535, beyond a Smallint. The unsigned int
    // below moves up to Int64 for the same reason.
    case QMetaType::UShort:
    case QMetaType::Int: return Variant(value.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Variant(qint64(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Above the Int64 range the value becomes a Double, which keeps its size but not every
        // digit.
        if (value.toULongLong() > quint64(LLONG_MAX))
            return Variant(value.toDouble());
        return Variant(qint64(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return Variant(value.toDouble());
    // A date or time that Qt holds but calls invalid becomes Null, here and in the two cases
    // below.
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? Variant(DateTime::fromQDateTime(dateTime)) : null();
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? Variant(DateTime::fromQDate(date)) : null();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        // A time alone is a fraction of a day: 18:00 is 64800000 ms, which gives 0.75.
        return time.isValid() ? Variant(DateTime(time.msecsSinceStartOfDay() / 86400000.0)) : null();
    }
    case QMetaType::QChar:
    case QMetaType::QString: return Variant(value.toString());
    case QMetaType::QByteArray: return fromBytes(value.toByteArray());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        std::vector<Variant> items;
        // toList() also turns a string list into variants. Each item is converted by this same
        // method, so lists may be nested, and one item of an unsupported type makes the whole
        // conversion raise.
        for (const QVariant& item : value.toList())
            items.push_back(fromQVariant(item));
        return arrayOf(std::move(items));
    }
    default:
        throw EVariantTypeCastError(
            QStringLiteral("No se puede convertir un valor Qt de tipo (%1) en variant").arg(QLatin1String(value.typeName())));
    }
}

// Spares callers the error that toString() raises on Null. Bytes and arrays still raise.
QString varToStr(const Variant& value)
{
    return value.isEmptyOrNull() ? QString() : value.toString();
}

// As on the original, only Null takes the default: Empty still reads as "".
QString varToStrDef(const Variant& value, const QString& defaultText)
{
    return value.isNull() ? defaultText : value.toString();
}
