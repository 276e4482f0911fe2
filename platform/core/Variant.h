#pragma once

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <vector>

class Variant;

// A one-dimensional array of variants with its own bounds (lower bound 0 unless stated).
struct VariantArray {
    int lowBound = 0;
    std::vector<Variant> items;
};

// The suite's variant: Empty (unassigned) and Null are different values, integers keep their width,
// and conversions and comparisons follow the original platform, e.g. '5' = 5, Null to text raises.
// Arrays have value semantics: copying a variant copies its array.
class Variant {
public:
    enum class Type { Empty, Null, Smallint, Integer, Int64, Double, Currency, Date, Boolean, String, Bytes, Array };

    Variant() = default;
    Variant(bool value);
    Variant(qint16 value);
    Variant(int value);
    Variant(qint64 value);
    Variant(double value);
    Variant(::Currency value);
    Variant(DateTime value);
    Variant(const QString& value);
    Variant(const char* value);
    Variant(const char16_t* value);
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    static Variant null();
    static Variant fromBytes(const QByteArray& bytes);
    // VarArrayCreate([low, high]): every element Empty.
    static Variant createArray(int lowBound, int highBound);
    // VarArrayOf: lower bound 0.
    static Variant arrayOf(std::initializer_list<Variant> items);
    static Variant arrayOf(std::vector<Variant> items);

    Type type() const { return type_; }
    // The original platform's type name, used in conversion messages: "Null", "String", "Integer", ...
    QString typeName() const;
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNull() const { return type_ == Type::Null; }
    bool isEmptyOrNull() const { return type_ == Type::Empty || type_ == Type::Null; }
    bool isArray() const { return type_ == Type::Array; }
    bool isNumeric() const;   // integer kinds, double, currency
    bool isOrdinal() const;   // integer kinds and Boolean
    bool isString() const { return type_ == Type::String; }

    // Conversions as the original platform makes them. Null raises EVariantTypeCastError for every
    // target; Empty becomes 0, "", False or 30/12/1899. A text that does not read as the target
    // raises EConvertError naming the text; numbers read with the process-wide format settings.
    // A true Boolean is -1 as a number, and doubles, dates and currencies become integers by
    // rounding halves to even.
    QString toString() const;
    int toInt() const;
    qint64 toInt64() const;
    double toDouble() const;
    ::Currency toCurrency() const;
    bool toBool() const;
    DateTime toDateTime() const;
    QByteArray toBytes() const;

    // Array access; a bad index raises EVariantBadIndexError, a non-array EVariantError.
    int lowBound() const;
    int highBound() const;
    int count() const { return highBound() - lowBound() + 1; }
    const Variant& at(int index) const;
    Variant& operator[](int index);
    const Variant& operator[](int index) const { return at(index); }
    // VarArrayRedim: keeps the low bound and the elements that still fit.
    void redim(int highBound);

    // Comparison as the original platform's variant operators: Null equals only Null; Empty equals
    // Empty, 0, False and ""; a text against a number, a Boolean or a date is read as one (raising
    // EConvertError when it does not read so); texts compare case-sensitively, code unit by code
    // unit. Arrays, and byte strings against anything but byte strings and Empty, raise EVariantError.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }
    // -1, 0 or 1; raises EVariantError also when one side is Null.
    int compare(const Variant& other) const;

    // At the Qt boundary only.
    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant& value);

private:
    // Moves the other's value here and leaves it Empty; this variant must hold no value yet.
    void take(Variant& other) noexcept;
    void clear() noexcept;
    [[noreturn]] void castError(const char* target) const;
    // The value of the kinds that are numbers at heart (Empty and Boolean included); any other
    // kind raises the cast error to `target`.
    double numberValue(const char* target) const;
    qint64 integerValue(const char* target) const;

    Type type_ = Type::Empty;
    union {
        bool b;
        qint64 i;
        double d;
    } num_{};
    QString text_;
    QByteArray bytes_;
    std::unique_ptr<VariantArray> array_;
};

// VarToStr: Null and Empty give "", everything else toString().
QString varToStr(const Variant& value);
// VarToStrDef.
QString varToStrDef(const Variant& value, const QString& defaultText);
