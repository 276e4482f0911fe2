/*
 * Gives one column of a dataset its typed and textual faces; the value itself stays in the
 * dataset, and reads and writes both go through it. Entered text runs from setText through
 * setAsString to setValue, unless a handler takes it over. Shown text runs the other way, from
 * displayText or text through formattedText and unformattedText to plainText, each step handling
 * what the one before left. Conversion and validation of a proposed value are separate steps that
 * do not store anything.
 */
#include "platform/db/Field.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/DataSet.h"
#include "platform/db/ScopeExit.h"
#include "platform/packet/RecordFormat.h"

#include <array>
#include <limits>
#include <utility>

namespace {

// Each class of the original field hierarchy with its parent.
constexpr std::array<std::pair<const char*, const char*>, 17> ClassParents{{
    {"TStringField", "TField"},
    {"TWideStringField", "TStringField"},
    {"TNumericField", "TField"},
    {"TIntegerField", "TNumericField"},
    {"TSmallintField", "TIntegerField"},
    {"TLargeintField", "TNumericField"},
    {"TFloatField", "TNumericField"},
    {"TCurrencyField", "TFloatField"},
    {"TBCDField", "TNumericField"},
    {"TDateTimeField", "TField"},
    {"TDateField", "TDateTimeField"},
    {"TTimeField", "TDateTimeField"},
    {"TBooleanField", "TField"},
    {"TBlobField", "TField"},
    {"TMemoField", "TBlobField"},
    {"TGraphicField", "TBlobField"},
    {"TField", ""},
}};

// The match is exact and case-sensitive. TField has an empty parent and an unknown name yields an
// empty string too, so either one ends the climb in inheritsFrom.
QString parentClass(const QString& name)
{
    for (const auto& [child, parent] : ClassParents)
        if (name == QLatin1String(child))
            return QLatin1String(parent);
    return {};
}

} // namespace

// Only the Currency type starts with currency_ set.
Field::Field(const QString& fieldName, FieldType dataType, int size, FieldKind kind)
    : fieldName_(fieldName), dataType_(dataType), size_(size), fieldKind_(kind), currency_(dataType == FieldType::Currency)
{
}

QString Field::className() const
{
    switch (dataType_) {
    case FieldType::String:
    case FieldType::FixedChar:
        return QStringLiteral("TStringField");
    case FieldType::WideString:
        return QStringLiteral("TWideStringField");
    case FieldType::Smallint:
        return QStringLiteral("TSmallintField");
    case FieldType::Integer:
        return QStringLiteral("TIntegerField");
    case FieldType::Largeint:
        return QStringLiteral("TLargeintField");
    case FieldType::Float:
        return QStringLiteral("TFloatField");
    case FieldType::Currency:
        return QStringLiteral("TCurrencyField");
    case FieldType::BCD:
        return QStringLiteral("TBCDField");
    case FieldType::Date:
        return QStringLiteral("TDateField");
    case FieldType::Time:
        return QStringLiteral("TTimeField");
    case FieldType::DateTime:
        return QStringLiteral("TDateTimeField");
    case FieldType::Boolean:
        return QStringLiteral("TBooleanField");
    case FieldType::Memo:
        return QStringLiteral("TMemoField");
    case FieldType::Blob:
        return QStringLiteral("TBlobField");
    case FieldType::Graphic:
        return QStringLiteral("TGraphicField");
    case FieldType::Unknown:
        break;
    }
    return QStringLiteral("TField");
}

// Climbs from the field's own class to the root. A Smallint field answers true for TSmallintField,
// TIntegerField, TNumericField and TField, in any letter case, and false for TFloatField.
bool Field::inheritsFrom(const QString& className) const
{
    for (QString name = this->className(); !name.isEmpty(); name = parentClass(name))
        if (name.compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Field::isBlob() const
{
    return dataType_ == FieldType::Memo || FieldTypes::isBinary(dataType_);
}

// Memo is left out although it holds text; convert and setAsString add it themselves where it must
// behave like a string.
bool Field::isString() const
{
    return dataType_ == FieldType::String || dataType_ == FieldType::FixedChar || dataType_ == FieldType::WideString;
}

QString Field::displayName() const
{
    return displayLabel_.isEmpty() ? fieldName_ : displayLabel_;
}

int Field::displayWidth() const
{
    // Zero or less means that no width was set, and the type decides.
    if (displayWidth_ > 0)
        return displayWidth_;
    switch (dataType_) {
    case FieldType::Smallint:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::Largeint:
        return 15;
    case FieldType::DateTime:
        return 18;
    case FieldType::Boolean:
        return 5;
    default:
        // A string of size 30 is 30 wide; a string without a size gets 10, like the types not
        // listed above.
        return isString() && size_ > 0 ? size_ : 10;
    }
}

DataSet* Field::lookupDataSet() const
{
    return lookupDataSet_;
}

void Field::setLookupDataSet(DataSet* dataSet)
{
    lookupDataSet_ = dataSet;
}

// ---- values

Variant Field::value() const
{
    // Without a dataset the field reads as Null, so the typed getters give their zero values,
    // whereas setValue throws.
    return dataSet_ ? dataSet_->fieldValue(*this) : Variant::null();
}

void Field::setValue(const Variant& value)
{
    if (!dataSet_)
        throw EDatabaseError(QStringLiteral("El campo '%1' no tiene conjunto de datos").arg(displayName()));
    dataSet_->setFieldValue(*this, value);
}

Variant Field::oldValue() const
{
    return dataSet_ ? dataSet_->fieldOldValue(*this) : Variant::null();
}

// Turns a proposed value into one of the field's type. Empty and Null both become Null before
// anything else, so the later steps always have a real value to work on.
Variant Field::convert(const Variant& value) const
{
    if (value.isEmptyOrNull())
        return Variant::null();
    const bool text = isString() || dataType_ == FieldType::Memo;
    // Empty text counts as no value in string and memo fields.
    if (text && value.isString() && value.toString().isEmpty())
        return Variant::null();
    if (dataType_ == FieldType::Smallint || dataType_ == FieldType::Integer) {
        // The range is checked on 64 bits, before the value is coerced to the narrower type: 40000
        // in a Smallint field throws because the limit is 32767. Largeint has no check here.
        const qint64 number = value.toInt64();
        const qint64 low = dataType_ == FieldType::Smallint ? std::numeric_limits<qint16>::min() : std::numeric_limits<int>::min();
        const qint64 high = dataType_ == FieldType::Smallint ? std::numeric_limits<qint16>::max() : std::numeric_limits<int>::max();
        if (number < low || number > high)
            throw EDatabaseError(QStringLiteral("%1 no es un valor válido para el campo '%2'. El rango permitido es de %3 a %4")
                                     .arg(number)
                                     .arg(displayName())
                                     .arg(low)
                                     .arg(high));
    }
    Variant converted = RecordFormat::coerce(value, dataType_);
    // Text that is too long is cut without an error: with size 5, "abcdefg" becomes "abcde". Size
    // 0 means no limit.
    if (isString() && size_ > 0 && converted.toString().size() > size_)
        converted = Variant(converted.toString().left(size_));
    return converted;
}

// Runs the handler with the proposed value set aside in proposed_. A handler refuses the value by
// throwing, since nothing here catches the exception and it reaches the caller.
void Field::validate(const Variant& proposed)
{
    if (!onValidate_)
        return;
    validating_ = true;
    proposed_ = proposed;
    // Restores the flag and drops the proposed value however the handler ends, so a refused value
    // does not linger.
    const ScopeExit restore([this] {
        validating_ = false;
        proposed_ = Variant();
    });
    onValidate_(*this);
}

QString Field::asString() const
{
    return plainText(dataType_, value());
}

void Field::setAsString(const QString& text)
{
    // Text fields take the string as it is, even when empty; for the other types empty text clears
    // the field.
    if (isString() || dataType_ == FieldType::Memo) {
        setValue(text);
        return;
    }
    if (text.isEmpty()) {
        clear();
        return;
    }
    switch (dataType_) {
    case FieldType::Boolean:
        // Any leading part of the word will do, in any case: "t" and "TR" give true, "fal" gives
        // false, "yes" throws. Empty text would match True, but it has already been handled above.
        if (QStringLiteral("True").startsWith(text, Qt::CaseInsensitive))
            setValue(true);
        else if (QStringLiteral("False").startsWith(text, Qt::CaseInsensitive))
            setValue(false);
        else
            throw EDatabaseError(QStringLiteral("'%1' no es un valor lógico válido para el campo '%2'").arg(text, displayName()));
        return;
    case FieldType::Blob:
    case FieldType::Graphic:
        // One byte per character, the reverse of the Latin-1 reading in plainText, so bytes
        // survive a round trip through text.
        setValue(Variant::fromBytes(text.toLatin1()));
        return;
    case FieldType::Date:
        setValue(strToDate(text));
        return;
    case FieldType::Time:
        setValue(strToTime(text));
        return;
    case FieldType::DateTime:
        setValue(strToDateTime(text));
        return;
    default:
        // Integers are parsed as 64 bits, because a double would lose digits beyond 2^53.
        setValue(FieldTypes::isInteger(dataType_) ? Variant(strToInt64(text)) : Variant(strToFloat(text)));
        return;
    }
}

// This getter and those below read the value once and turn Null into the type's zero, so a caller
// who must tell Null from 0 or false has to look at value().
int Field::asInteger() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0 : v.toInt();
}

qint64 Field::asLargeInt() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0 : v.toInt64();
}

double Field::asFloat() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? 0.0 : v.toDouble();
}

::Currency Field::asCurrency() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? ::Currency() : v.toCurrency();
}

DateTime Field::asDateTime() const
{
    const Variant v = value();
    return v.isEmptyOrNull() ? DateTime() : v.toDateTime();
}

bool Field::asBoolean() const
{
    const Variant v = value();
    return !v.isEmptyOrNull() && v.toBool();
}

// ---- texts

QString Field::displayText() const
{
    if (!onGetText_)
        return formattedText(true);
    // The handler replaces the formatting altogether and starts from an empty string; if it leaves
    // that untouched, the field shows nothing.
    QString text;
    onGetText_(const_cast<Field&>(*this), text, true);
    return text;
}

// The text for editing: the same path as displayText with the flag false, which picks the edit
// format and opens up memo contents.
QString Field::text() const
{
    if (!onGetText_)
        return formattedText(false);
    QString text;
    onGetText_(const_cast<Field&>(*this), text, false);
    return text;
}

// With a handler set, nothing is stored here; storing the value is left to the handler.
void Field::setText(const QString& text)
{
    if (onSetText_)
        onSetText_(*this, text);
    else
        setAsString(text);
}

// Judges one character without its position, so "1-2" passes character by character, and parsing
// the whole is left to setAsString. BCD refuses the exponent letter that Float and Currency
// accept.
bool Field::isValidChar(QChar character) const
{
    const bool numberPart = character.isDigit() || character == u'+' || character == u'-';
    switch (dataType_) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint:
        return numberPart;
    case FieldType::BCD:
        return numberPart || character == FormatSettings::instance().decimalSeparator;
    case FieldType::Float:
    case FieldType::Currency:
        return numberPart || character == FormatSettings::instance().decimalSeparator || character == u'E' ||
               character == u'e';
    default:
        return true;
    }
}

QString Field::formattedText(bool display) const
{
    const Variant v = value();
    if (!v.isEmptyOrNull() && FieldTypes::isNumeric(dataType_)) {
        // While editing, the display format steps in when there is no edit format. With "0.00" as
        // display format and no edit format, 1.5 is formatted by "0.00" in both cases.
        const QString& format = display || editFormat_.isEmpty() ? displayFormat_ : editFormat_;
        if (!format.isEmpty())
            return formatFloat(format, v.toDouble());
    }
    // Dates and times use their format only for display; editing gets the plain form from
    // plainText.
    if (!v.isEmptyOrNull() && FieldTypes::isTemporal(dataType_) && display && !displayFormat_.isEmpty())
        return formatDateTime(displayFormat_, v.toDateTime());
    return unformattedText(dataType_, v, display);
}

QString Field::unformattedText(FieldType type, const Variant& value, bool display)
{
    // Binary contents are never shown, only a marker: "(blob)" when empty, "(BLOB)" when there is
    // data. A memo has the marker only for display, and its real text when edited.
    if ((type == FieldType::Memo && display) || FieldTypes::isBinary(type)) {
        const QString name = type == FieldType::Memo ? QStringLiteral("Memo")
                             : type == FieldType::Blob ? QStringLiteral("Blob")
                                                       : QStringLiteral("Graphic");
        return QLatin1Char('(') + (value.isEmptyOrNull() ? name.toLower() : name.toUpper()) + QLatin1Char(')');
    }
    return plainText(type, value);
}

// Text without formats or handlers, which asString uses directly. Null becomes an empty string,
// whatever the type.
QString Field::plainText(FieldType type, const Variant& value)
{
    if (value.isEmptyOrNull())
        return {};
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return dateToStr(value.toDateTime());
    case FieldType::Time:
        return timeToStr(value.toDateTime());
    case FieldType::DateTime:
        return dateTimeToStr(value.toDateTime());
    case FieldType::Blob:
    case FieldType::Graphic:
        return QString::fromLatin1(value.toBytes());
    default:
        // Integer types are tested before the numeric ones so that they print from 64 bits and
        // keep every digit.
        if (FieldTypes::isInteger(type))
            return intToStr(value.toInt64());
        if (FieldTypes::isNumeric(type))
            return floatToStr(value.toDouble());
        return value.toString();
    }
}
