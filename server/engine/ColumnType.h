#pragma once

// The column types of the schema files, one per spelling of the format.
enum class ColumnType { Char, Varchar, Smallint, Integer, Bigint, Float, Numeric, Date, DateTime, Memo, Blob };
