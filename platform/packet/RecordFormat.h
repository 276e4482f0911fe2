#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/FieldType.h"
#include "platform/packet/PackedRow.h"

#include <cstdint>
#include <vector>

// The layout of a packed row: a null bitmap, a fixed area holding every fixed-size column at its own
// offset, a table of end offsets for the variable columns, and their bytes. Texts that fit Latin-1
// are kept one byte per character (the suite's Spanish data always does), others as UTF-16; the
// top bit of a column's end offset tells which.
class RecordFormat {
public:
    RecordFormat() = default;
    explicit RecordFormat(const std::vector<FieldType>& types);

    int columnCount() const { return int(columns_.size()); }
    FieldType columnType(int column) const { return columns_[size_t(column)].type; }

    // values holds one variant per column, of any type that converts to the column's type; Null and
    // Empty are stored as null. A value that does not convert raises the conversion's error.
    PackedRow pack(const std::vector<Variant>& values) const;
    Variant value(const PackedRow& row, int column) const;
    bool isNull(const PackedRow& row, int column) const;

    // The variant a column of this type holds for value: Null for Null and Empty, otherwise the
    // converted value (qint16 for small integers, Currency for BCD, double for currency columns...).
    static Variant coerce(const Variant& value, FieldType type);
    static bool isVariableSize(FieldType type);

private:
    struct Column {
        FieldType type;
        std::uint32_t place;   // offset in the fixed area, or index in the offset table
        bool variable;
    };

    std::uint32_t fixedStart() const { return nullBytes_; }
    std::uint32_t tableStart() const { return nullBytes_ + fixedSize_; }
    std::uint32_t varStart() const { return tableStart() + 4 * varCount_; }
    std::uint32_t varEnd(const PackedRow& row, std::uint32_t index) const;
    void writeFixed(std::uint8_t* at, FieldType type, const Variant& value) const;
    Variant readFixed(const std::uint8_t* at, FieldType type) const;
    Variant readVariable(const PackedRow& row, const Column& column) const;

    std::vector<Column> columns_;
    std::uint32_t nullBytes_ = 0;
    std::uint32_t fixedSize_ = 0;
    std::uint32_t varCount_ = 0;
};
