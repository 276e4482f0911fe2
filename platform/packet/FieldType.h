#pragma once

// The data types a column, a field or a parameter can have. Unknown is the type of a parameter that
// was found in a statement but never declared; its value then travels with its own variant type.
enum class FieldType {
    Unknown,
    String,
    FixedChar,
    WideString,
    Smallint,
    Integer,
    Largeint,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Memo,
    Blob,
    Graphic,
};

// The kinds of types, as the packed rows, the fields and the controls treat them alike.
namespace FieldTypes {

constexpr bool isInteger(FieldType type)
{
    return type == FieldType::Smallint || type == FieldType::Integer || type == FieldType::Largeint;
}
constexpr bool isNumeric(FieldType type)
{
    return isInteger(type) || type == FieldType::Float || type == FieldType::Currency || type == FieldType::BCD;
}
constexpr bool isTemporal(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}
constexpr bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString
           || type == FieldType::Memo;
}
constexpr bool isBinary(FieldType type)
{
    return type == FieldType::Blob || type == FieldType::Graphic;
}

} // namespace FieldTypes
