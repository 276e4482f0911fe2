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
