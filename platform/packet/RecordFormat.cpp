/*
 * Defines how a row is packed and reads it back. A row is a head byte, a mask with one null bit
 * per slot, the fixed-size values grouped by width, the end positions of the variable-size values,
 * and then their bytes. Nulls take no room beyond their bit, so a value is located by counting the
 * values present before it. Writing is left to RowWriter, which pack uses for a single row. Most
 * readers take the row to be well formed; checkedRowSize is the one that tests bytes against a
 * length.
 */
#include "platform/packet/RecordFormat.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/RowWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "packed rows are little-endian as they are stored");

namespace {

// Copies instead of casting the pointer, because values are packed without padding and may lie at
// any address.
template <typename T>
T get(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint32_t endAt(const std::uint8_t* at, std::uint32_t width)
{
    switch (width) {
    case 1: return *at;
    case 2: return get<std::uint16_t>(at);
    default: return get<std::uint32_t>(at);
    }
}

// This order decides the slots, and with them where each value lies, so changing it changes the
// stored form of a row.
constexpr std::array<std::uint8_t, 4> GroupWidths{8, 4, 2, 1};

} // namespace

RecordFormat RecordFormat::of(const std::vector<PacketField>& fields)
{
    std::vector<FieldType> types;
    types.reserve(fields.size());
    for (const PacketField& field : fields)
        types.push_back(field.dataType);
    return RecordFormat(types);
}

// Numbers the slots by width, widest first, then the variable-size columns; equal widths keep
// column order. For String, Integer, Date and Boolean, Date gets slot 0, Integer 1, Boolean 2 and
// String 3, with fixedSlots_ at 3.
RecordFormat::RecordFormat(const std::vector<FieldType>& types)
{
    // Slots are 16-bit numbers.
    if (types.size() > std::numeric_limits<std::uint16_t>::max())
        throw EDatabaseError(QStringLiteral("Un paquete no admite %1 columnas").arg(types.size()));
    columns_.reserve(types.size());
    // A width of 0 marks a variable-size column here and in value().
    for (FieldType type : types)
        columns_.push_back({type, 0, std::uint8_t(isVariableSize(type) ? 0 : fixedWidth(type))});
    std::uint16_t slot = 0;
    for (size_t g = 0; g < GroupWidths.size(); ++g) {
        groups_[g] = {slot, slot, GroupWidths[g]};
        for (Column& column : columns_)
            if (column.width == GroupWidths[g])
                column.slot = slot++;
        groups_[g].end = slot;
    }
    fixedSlots_ = slot;
    for (Column& column : columns_)
        if (column.width == 0)
            column.slot = slot++;
    // One bit per column, rounded up to whole bytes: nine columns need two.
    maskBytes_ = std::uint16_t((columns_.size() + 7) / 8);
}

// Only meaningful for types that isVariableSize denies; the others would also get 8 here.
int RecordFormat::fixedWidth(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
        return 1;
    case FieldType::Smallint:
        return 2;
    case FieldType::Integer:
        return 4;
    default:
        return 8;
    }
}

// Types not listed, Unknown among them, count as variable-size and are stored as text unless they
// are binary.
bool RecordFormat::isVariableSize(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return false;
    default:
        return true;
    }
}

Variant RecordFormat::coerce(const Variant& value, FieldType type)
{
    // A packed row has just one null bit, so Empty and Null become the same.
    if (value.isEmptyOrNull())
        return Variant::null();
    switch (type) {
    case FieldType::Boolean:
        return Variant(value.toBool());
    case FieldType::Smallint:
        return Variant(qint16(value.toInt()));
    case FieldType::Integer:
        return Variant(value.toInt());
    case FieldType::Largeint:
        return Variant(value.toInt64());
    case FieldType::Float:
    // A Currency column is kept as a double, while BCD takes the scaled Currency type; readFixed
    // mirrors this.
    case FieldType::Currency:
        return Variant(value.toDouble());
    case FieldType::BCD:
        return Variant(value.toCurrency());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Variant(value.toDateTime());
    case FieldType::Blob:
    case FieldType::Graphic:
        return Variant::fromBytes(value.toBytes());
    default:
        return Variant(value.toString());
    }
}

// Runs the values through a writer for one row, so a single row and the rows of a block share one
// layout. values must hold at least one entry per column, which is not checked here.
PackedRow RecordFormat::pack(const std::vector<Variant>& values) const
{
    RowWriter writer(*this);
    for (size_t column = 0; column < columns_.size(); ++column)
        writer.setValue(int(column), values[column]);
    writer.endRow();
    const RowBlock block = writer.takeBlock();
    PackedRow row(std::uint32_t(block.size()));
    std::memcpy(row.data(), block.rows(), size_t(block.size()));
    return row;
}

// ---- where things lie

int RecordFormat::nullsIn(const std::uint8_t* row, int from, int to) const
{
    // The mask follows the head byte.
    const std::uint8_t* mask = row + 1;
    int count = 0;
    while (from < to) {
        const int byte = from / 8;
        const int shift = from % 8;
        std::uint64_t word = 0;
        // Loads up to 64 mask bits at once but stops at the end of the mask, as the bytes behind
        // it belong to the values.
        std::memcpy(&word, mask + byte, size_t(std::min(8, maskBytes_ - byte)));
        word >>= shift;
        // From slot 3 to 100 the first pass covers 61 bits and the second, starting at slot 64,
        // the other 36. A full span of 64 skips the masking below, because shifting by 64 is
        // undefined.
        const int span = std::min(to - from, 64 - shift);
        if (span < 64)
            word &= (std::uint64_t(1) << span) - 1;
        count += std::popcount(word);
        from += span;
    }
    return count;
}

// Counts from the start of the fixed area. In the example of the constructor, with Date null and
// Integer present, Boolean lies at 8 * 0 + 4 * 1 = 4. Given fixedSlots_, it passes through all
// groups and returns the size of the area.
std::uint32_t RecordFormat::fixedOffset(const std::uint8_t* row, int slot) const
{
    std::uint32_t offset = 0;
    for (const Group& group : groups_) {
        if (slot < group.end)
            return offset + group.width * std::uint32_t(presentIn(row, group.first, slot));
        offset += group.width * std::uint32_t(presentIn(row, group.first, group.end));
    }
    return offset;
}

std::uint32_t RecordFormat::fixedAreaSize(const std::uint8_t* row) const
{
    return fixedOffset(row, fixedSlots_);
}

// Reads nothing beyond the head byte and the mask, which is why checkedRowSize can call it once
// those two are known to be there.
RecordFormat::Layout RecordFormat::layoutOf(const std::uint8_t* row) const
{
    Layout layout{};
    layout.fixedStart = 1 + maskBytes_;
    layout.endsStart = layout.fixedStart + fixedAreaSize(row);
    // The codes 0, 1 and 2 stand for end positions of 1, 2 and 4 bytes.
    layout.endWidth = std::uint32_t(1) << (row[0] & 3);
    layout.varCount = std::uint32_t(presentIn(row, fixedSlots_, int(columns_.size())));
    layout.varStart = layout.endsStart + layout.varCount * layout.endWidth;
    return layout;
}

std::uint32_t RecordFormat::rowSize(const std::uint8_t* row) const
{
    const Layout layout = layoutOf(row);
    if (layout.varCount == 0)
        return layout.varStart;
    // Ends are counted from varStart, so the last one is the length of all variable bytes
    // together.
    return layout.varStart + endAt(row + layout.endsStart + (layout.varCount - 1) * layout.endWidth, layout.endWidth);
}

// Answers 0 for bytes that do not form a whole row; a real row has at least its head byte, so the
// two cannot be confused.
std::uint32_t RecordFormat::checkedRowSize(const std::uint8_t* at, std::size_t available) const
{
    const std::size_t head = 1 + std::size_t(maskBytes_);
    // Codes above 2 have no end width that endAt can read.
    if (available < head || at[0] > 2)
        return 0;
    // Bits past the last column stay clear, so that a row reads one way only.
    if (columns_.size() % 8 != 0 && (at[maskBytes_] >> (columns_.size() % 8)) != 0)
        return 0;
    const Layout layout = layoutOf(at);
    // Must precede the loop, which reads the end positions that lie before varStart.
    if (layout.varStart > available)
        return 0;
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < layout.varCount; ++i) {
        const std::uint32_t end = endAt(at + layout.endsStart + i * layout.endWidth, layout.endWidth);
        // readVariable subtracts neighbouring ends, so they must not fall: 3, 3, 8 is valid with
        // an empty second value, 3, 2 is not.
        if (end < previous)
            return 0;
        previous = end;
    }
    // The subtraction cannot wrap, as varStart was found to fit above.
    if (std::size_t(previous) > available - layout.varStart)
        return 0;
    return layout.varStart + previous;
}

// ---- reading

bool RecordFormat::isNull(const std::uint8_t* row, int column) const
{
    const int slot = columns_[size_t(column)].slot;
    return (row[1 + slot / 8] & (1u << (slot % 8))) != 0;
}

Variant RecordFormat::value(const std::uint8_t* row, int column) const
{
    // Has to come first: a null has no bytes, and its computed place would be that of the next
    // value present.
    if (isNull(row, column))
        return Variant::null();
    const Column& c = columns_[size_t(column)];
    if (c.width != 0)
        return readFixed(row + 1 + maskBytes_ + fixedOffset(row, c.slot), c.type);
    return readVariable(row, layoutOf(row), c.slot, c.type);
}

// The types and widths here must agree with fixedWidth and coerce; Float and Currency take the
// default as doubles.
Variant RecordFormat::readFixed(const std::uint8_t* at, FieldType type) const
{
    switch (type) {
    case FieldType::Boolean:
        return Variant(*at != 0);
    case FieldType::Smallint:
        return Variant(get<qint16>(at));
    case FieldType::Integer:
        return Variant(int(get<qint32>(at)));
    case FieldType::Largeint:
        return Variant(get<qint64>(at));
    case FieldType::BCD:
        return Variant(Currency::fromScaled(get<qint64>(at)));
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Variant(DateTime(get<double>(at)));
    default:
        return Variant(get<double>(at));
    }
}

Variant RecordFormat::readVariable(const std::uint8_t* row, const Layout& layout, int slot, FieldType type) const
{
    // Nulls have no end position, so the index counts only the variable values present before this
    // slot. With ends 5, 5, 12, index 2 starts at 5 and is 7 bytes long.
    const std::uint32_t index = std::uint32_t(presentIn(row, fixedSlots_, slot));
    const std::uint8_t* ends = row + layout.endsStart;
    const std::uint32_t start = index == 0 ? 0 : endAt(ends + (index - 1) * layout.endWidth, layout.endWidth);
    const std::uint32_t end = endAt(ends + index * layout.endWidth, layout.endWidth);
    const auto* bytes = reinterpret_cast<const char*>(row + layout.varStart + start);
    // Both branches copy the bytes, so the variant does not depend on the row staying in memory.
    if (FieldTypes::isBinary(type))
        return Variant::fromBytes(QByteArray(bytes, qsizetype(end - start)));
    return Variant(QString::fromUtf8(bytes, qsizetype(end - start)));
}
