/*
 * Builds packed rows in two steps. The setters hold the values of the current row by storage slot,
 * fixed-size ones as raw bits in fixed_ and variable ones appended to varBytes_, and mark the slot
 * in present_. endRow then knows the sizes, lays the row out at the end of block_ and clears the
 * marks. takeBlock hands over the ended rows and starts an empty block; values set but not yet
 * ended stay out of it and go to the next row.
 */
#include "platform/packet/RowWriter.h"

#include <cstring>
#include <limits>

namespace {

// The first block of a writer grows from this as rows come: most results are a few rows, and a
// block is kept by whoever receives it.
constexpr qsizetype FirstBlockBytes = 4 * 1024;

// An end can fall on any address, hence memcpy and no store through a wider pointer. The width
// must be able to hold the end: 300 written in one byte would read back as 44.
void putEnd(char* at, std::uint32_t end, std::uint32_t width)
{
    switch (width) {
    case 1: *at = char(end); break;
    case 2: {
        const auto value = std::uint16_t(end);
        std::memcpy(at, &value, 2);
        break;
    }
    default: std::memcpy(at, &end, 4); break;
    }
}

} // namespace

RowWriter::RowWriter(const RecordFormat& format, qsizetype blockBytes)
    : format_(format),
      blockBytes_(blockBytes),
      fixed_(size_t(format.columnCount())),
      varStart_(size_t(format.columnCount())),
      varSize_(size_t(format.columnCount())),
      present_(size_t(format.columnCount())),
      slotWidth_(size_t(format.columnCount()))
{
    // columns_ runs in column order while endRow walks the slots, so the widths are rearranged by
    // slot once here.
    for (const RecordFormat::Column& c : format.columns_)
        slotWidth_[c.slot] = c.width;
}

template <typename T>
void RowWriter::setFixed(const RecordFormat::Column& column, T value)
{
    // T must be as wide as the column. In little-endian order the value's bytes come first in
    // bits, so endRow can copy just the slot's width from there: a qint16 takes the first two
    // bytes and the zeros after them are left behind.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    fixed_[column.slot] = bits;
    present_[column.slot] = 1;
}

void RowWriter::setVariable(const RecordFormat::Column& column, const char* bytes, qsizetype size)
{
    // An offset is kept and not a pointer, because a later append may move the buffer. Setting
    // "abc" and then "de" gives starts 0 and 3, sizes 3 and 2.
    varStart_[column.slot] = std::uint32_t(varBytes_.size());
    varSize_[column.slot] = std::uint32_t(size);
    varBytes_.append(bytes, size);
    present_[column.slot] = 1;
}

void RowWriter::setBoolean(int index, bool value)
{
    const RecordFormat::Column& c = column(index);
    if (c.type != FieldType::Boolean)
        return setValue(index, Variant(value));
    setFixed<std::uint8_t>(c, value ? 1 : 0);
}

void RowWriter::setInteger(int index, qint64 value)
{
    const RecordFormat::Column& c = column(index);
    switch (c.type) {
    case FieldType::Boolean:
        return setFixed<std::uint8_t>(c, value != 0 ? 1 : 0);
    case FieldType::Smallint:
        // A value out of range leaves the switch for setValue, so that coerce decides what becomes
        // of it and nothing is cut off silently: 40000 does not fit a Smallint, whose largest
        // value is 32767.
        if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
            return setFixed(c, qint16(value));
        break;
    case FieldType::Integer:
        if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
            return setFixed(c, qint32(value));
        break;
    case FieldType::Largeint:
        return setFixed(c, value);
    case FieldType::Float:
    case FieldType::Currency:
        return setFixed(c, double(value));
    default:
        break;
    }
    setValue(index, Variant(value));
}

void RowWriter::setNumber(int index, double value)
{
    const RecordFormat::Column& c = column(index);
    if (c.type != FieldType::Float && c.type != FieldType::Currency)
        return setValue(index, Variant(value));
    setFixed(c, value);
}

void RowWriter::setDate(int index, double days)
{
    const RecordFormat::Column& c = column(index);
    if (!FieldTypes::isTemporal(c.type))
        return setValue(index, Variant(DateTime(days)));
    setFixed(c, days);
}

void RowWriter::setText(int index, const char* utf8, qsizetype size)
{
    const RecordFormat::Column& c = column(index);
    if (!FieldTypes::isText(c.type))
        return setValue(index, Variant(QString::fromUtf8(utf8, size)));
    setVariable(c, utf8, size);
}

void RowWriter::setBytes(int index, const char* bytes, qsizetype size)
{
    const RecordFormat::Column& c = column(index);
    if (!FieldTypes::isBinary(c.type))
        return setValue(index, Variant::fromBytes(QByteArray(bytes, size)));
    setVariable(c, bytes, size);
}

void RowWriter::setValue(int index, const Variant& value)
{
    const RecordFormat::Column& c = column(index);
    const Variant stored = RecordFormat::coerce(value, c.type);
    // The slot stays unmarked in present_, which endRow writes as a null bit.
    if (stored.isNull())
        return;
    switch (c.type) {
    case FieldType::Boolean:
        return setFixed<std::uint8_t>(c, stored.toBool() ? 1 : 0);
    case FieldType::Smallint:
        return setFixed(c, qint16(stored.toInt()));
    case FieldType::Integer:
        return setFixed(c, qint32(stored.toInt()));
    case FieldType::Largeint:
        return setFixed(c, stored.toInt64());
    case FieldType::BCD:
        return setFixed(c, stored.toCurrency().scaled());
    case FieldType::Float:
    case FieldType::Currency:
        return setFixed(c, stored.toDouble());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return setFixed(c, stored.toDateTime().toDouble());
    case FieldType::Blob:
    case FieldType::Graphic: {
        const QByteArray bytes = stored.toBytes();
        return setVariable(c, bytes.constData(), bytes.size());
    }
    default: {
        const QByteArray utf8 = stored.toString().toUtf8();
        return setVariable(c, utf8.constData(), utf8.size());
    }
    }
}

std::uint32_t RowWriter::endRow()
{
    const int slots = format_.columnCount();
    const int fixedSlots = format_.fixedSlots_;
    std::uint32_t fixedSize = 0;
    std::uint32_t varCount = 0;
    std::uint32_t varSize = 0;
    for (int slot = 0; slot < slots; ++slot) {
        if (!present_[size_t(slot)])
            continue;
        if (slot < fixedSlots) {
            fixedSize += slotWidth_[size_t(slot)];
        } else {
            ++varCount;
            varSize += varSize_[size_t(slot)];
        }
    }
    // The ends grow from slot to slot and the last one equals varSize, so the total alone decides
    // the width. The row's first byte holds the power of two, not the width: 255 bytes give code 0
    // and one-byte ends, 256 give code 1 and two-byte ends, 65536 give code 2 and four-byte ends.
    const std::uint32_t widthCode = varSize <= 0xff ? 0 : varSize <= 0xffff ? 1 : 2;
    const std::uint32_t endWidth = 1u << widthCode;
    const std::uint32_t maskBytes = format_.maskBytes_;
    // With a one-byte mask, an Integer and the texts "abc" and "de" take 1 + 1 + 4 + 2 * 1 + 5 =
    // 13 bytes.
    const std::uint32_t rowSize = 1 + maskBytes + fixedSize + varCount * endWidth + varSize;

    if (!grown_ && block_.capacity() < FirstBlockBytes)
        block_.reserve(FirstBlockBytes);
    const qsizetype at = block_.size();
    block_.resize(at + qsizetype(rowSize));
    // Taken after the resize, which may move the buffer.
    char* out = block_.data() + at;
    out[0] = char(widthCode);
    char* mask = out + 1;
    // The loop below only turns bits on, so the mask has to start at zero.
    std::memset(mask, 0, maskBytes);
    char* fixed = mask + maskBytes;
    char* ends = fixed + fixedSize;
    char* variable = ends + varCount * endWidth;
    std::uint32_t end = 0;
    for (int slot = 0; slot < slots; ++slot) {
        if (!present_[size_t(slot)]) {
            // Slot 10, for one, is bit 2 of byte 1.
            mask[slot / 8] = char(mask[slot / 8] | (1 << (slot % 8)));
            continue;
        }
        if (slot < fixedSlots) {
            std::memcpy(fixed, &fixed_[size_t(slot)], slotWidth_[size_t(slot)]);
            fixed += slotWidth_[size_t(slot)];
            continue;
        }
        // Written in storage order, whatever order the columns were set in.
        std::memcpy(variable + end, varBytes_.constData() + varStart_[size_t(slot)], varSize_[size_t(slot)]);
        // Added before it is written, as an end marks where the value stops: "abc" and "de" store
        // 3 and 5, and an empty text repeats the end before it.
        end += varSize_[size_t(slot)];
        putEnd(ends, end, endWidth);
        ends += endWidth;
    }
    // Clearing the marks is enough for the fixed values, since an unmarked slot is not read;
    // varBytes_ is emptied so that offsets start again at 0.
    std::fill(present_.begin(), present_.end(), std::uint8_t(0));
    varBytes_.resize(0);
    ++rows_;
    return rowSize;
}

RowBlock RowWriter::takeBlock()
{
    // A block that stopped short of the room it was given is trimmed: its holder may keep it long.
    if (block_.capacity() - block_.size() > 4096)
        block_.squeeze();
    RowBlock block(std::move(block_), 0, rows_);
    block_ = QByteArray();
    // A block at least half full suggests a long result, so the next one gets its room at once.
    // The extra eighth is for the row that crosses the limit, as blockFull turns true only after
    // that row is in: by default 256 KiB plus 32 KiB.
    if (rows_ > 0 && block.size() >= blockBytes_ / 2) {
        grown_ = true;
        block_.reserve(blockBytes_ + blockBytes_ / 8);
    }
    rows_ = 0;
    return block;
}
