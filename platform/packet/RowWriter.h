#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/RecordFormat.h"
#include "platform/packet/RowBlock.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

// Writes rows of a format one after the other into a block, straight from the values a database
// engine hands over, with no variant on the way. Each column of a row is set at most once, in any
// order; a column not set is null. A typed setter stores exactly what setValue would store for the
// same value as a variant, and falls back on it where the value is not of the column's own kind.
class RowWriter {
public:
    // How large a block grows before the writer's user takes it and starts the next.
    static constexpr qsizetype DefaultBlockBytes = 256 * 1024;

    explicit RowWriter(const RecordFormat& format, qsizetype blockBytes = DefaultBlockBytes);

    const RecordFormat& format() const { return format_; }

    void setBoolean(int column, bool value);
    void setInteger(int column, qint64 value);
    void setNumber(int column, double value);
    // A date-time as days since 30/12/1899 with the day's fraction.
    void setDate(int column, double days);
    void setText(int column, const char* utf8, qsizetype size);
    void setBytes(int column, const char* bytes, qsizetype size);
    // Any variant, converted to the column's type as RecordFormat::coerce converts it; Null and
    // Empty leave the column null.
    void setValue(int column, const Variant& value);

    // Ends the row: it goes to the block, and the next row starts with every column null. Returns
    // the row's size.
    std::uint32_t endRow();

    int blockRows() const { return rows_; }
    // The block has reached the size it was to grow to.
    bool blockFull() const { return block_.size() >= blockBytes_; }
    // The rows ended since the last take, as a block of their own.
    RowBlock takeBlock();

private:
    const RecordFormat::Column& column(int index) const { return format_.columns_[size_t(index)]; }
    template <typename T>
    void setFixed(const RecordFormat::Column& column, T value);
    void setVariable(const RecordFormat::Column& column, const char* bytes, qsizetype size);

    const RecordFormat& format_;
    qsizetype blockBytes_;
    // The row being written, by storage slot.
    std::vector<std::uint64_t> fixed_;
    std::vector<std::uint32_t> varStart_;
    std::vector<std::uint32_t> varSize_;
    std::vector<std::uint8_t> present_;
    std::vector<std::uint8_t> slotWidth_;
    QByteArray varBytes_;
    QByteArray block_;
    int rows_ = 0;
    bool grown_ = false;
};
