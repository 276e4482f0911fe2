/*
 * Maps a declared column type to the field type used in data packets. The switch has no default,
 * so a compiler can warn when a new ColumnType is left out; the final String only serves values
 * outside the enumeration.
 */
#include "server/engine/SchemaColumn.h"

FieldType SchemaColumn::fieldType() const
{
    switch (type) {
    case ColumnType::Char: return FieldType::FixedChar;
    case ColumnType::Varchar: return FieldType::String;
    case ColumnType::Smallint: return FieldType::Smallint;
    case ColumnType::Integer: return FieldType::Integer;
    case ColumnType::Bigint: return FieldType::Largeint;
    case ColumnType::Float: return FieldType::Float;
    case ColumnType::Numeric: return FieldType::BCD;
    case ColumnType::Date: return FieldType::Date;
    case ColumnType::DateTime: return FieldType::DateTime;
    case ColumnType::Memo: return FieldType::Memo;
    case ColumnType::Blob: return FieldType::Blob;
    }
    return FieldType::String;
}
