#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/FieldType.h"
#include "platform/packet/PackedRow.h"
#include "platform/packet/PacketField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The layout of a packed row, the one form rows take from the database to the grid: the provider
// writes it, the wire carries it and the dataset keeps it. A row holds only what is there:
//
//   1 byte       the width of the variable ends below: 1, 2 or 4 bytes
//   null mask    one bit per column (set: null), in storage order
//   fixed area   the values of the fixed-size columns that are not null, in storage order
//   ends         for each variable column that is not null, where its bytes end in the area below
//   variable     the bytes of those columns: texts in UTF-8, blobs as they are
//
// The storage order puts the fixed columns first, the 8-byte ones before the 4-, 2- and 1-byte ones,
// so that where a value lies follows from counting the set bits of the mask before it. Numbers are
// little-endian, the byte order of every machine the suite runs on.
class RecordFormat {
public:
    RecordFormat() = default;
    explicit RecordFormat(const std::vector<FieldType>& types);
    // The format of rows of these columns.
    static RecordFormat of(const std::vector<PacketField>& fields);

    int columnCount() const { return int(columns_.size()); }
    FieldType columnType(int column) const { return columns_[size_t(column)].type; }

    // values holds one variant per column, of any type that converts to the column's type; Null and
    // Empty are stored as null. A value that does not convert raises the conversion's error.
    PackedRow pack(const std::vector<Variant>& values) const;
    Variant value(const std::uint8_t* row, int column) const;
    Variant value(const PackedRow& row, int column) const { return value(row.data(), column); }
    bool isNull(const std::uint8_t* row, int column) const;
    bool isNull(const PackedRow& row, int column) const { return isNull(row.data(), column); }
    // The bytes of a row of this format.
    std::uint32_t rowSize(const std::uint8_t* row) const;
    // The size of the row that starts at `at` when a well-formed row of this format lies within the
    // `available` bytes there, else 0. Rows that arrive from elsewhere pass here before anything reads
    // them, so that no read of a value goes past its row.
    std::uint32_t checkedRowSize(const std::uint8_t* at, std::size_t available) const;

    // The variant a column of this type holds for value: Null for Null and Empty, otherwise the
    // converted value (qint16 for small integers, Currency for BCD, double for currency columns...).
    static Variant coerce(const Variant& value, FieldType type);
    static bool isVariableSize(FieldType type);
    // The bytes a value of a fixed-size type takes.
    static int fixedWidth(FieldType type);

private:
    friend class RowWriter;

    struct Column {
        FieldType type;
        std::uint16_t slot;    // place in the storage order
        std::uint8_t width;    // bytes of a fixed-size value; 0 for a variable one
    };
    // The fixed columns of one width: slots [first, end).
    struct Group {
        std::uint16_t first = 0;
        std::uint16_t end = 0;
        std::uint8_t width = 0;
    };
    // Where the parts of one row lie.
    struct Layout {
        std::uint32_t fixedStart;
        std::uint32_t endsStart;
        std::uint32_t varStart;
        std::uint32_t endWidth;
        std::uint32_t varCount;
    };

    int maskSize() const { return maskBytes_; }
    Layout layoutOf(const std::uint8_t* row) const;
    // Set bits of the row's null mask among the slots [from, to).
    int nullsIn(const std::uint8_t* row, int from, int to) const;
    int presentIn(const std::uint8_t* row, int from, int to) const { return (to - from) - nullsIn(row, from, to); }
    std::uint32_t fixedOffset(const std::uint8_t* row, int slot) const;
    std::uint32_t fixedAreaSize(const std::uint8_t* row) const;
    Variant readFixed(const std::uint8_t* at, FieldType type) const;
    Variant readVariable(const std::uint8_t* row, const Layout& layout, int slot, FieldType type) const;

    std::vector<Column> columns_;
    std::array<Group, 4> groups_{};
    std::uint16_t fixedSlots_ = 0;
    std::uint16_t maskBytes_ = 0;
};
