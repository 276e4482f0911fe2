#include "platform/packet/RecordFormat.h"

#include <cstring>

namespace {

constexpr std::uint32_t WideFlag = 0x80000000u;

std::uint32_t fixedWidth(FieldType type)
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

bool isBinary(FieldType type)
{
    return type == FieldType::Blob || type == FieldType::Graphic;
}

bool fitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

template <typename T>
void put(std::uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T get(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Bytes a variable column needs, and whether its text must stay UTF-16.
std::uint32_t variableSize(FieldType type, const Variant& value, bool& wide)
{
    wide = false;
    if (isBinary(type))
        return std::uint32_t(value.toBytes().size());
    const QString text = value.toString();
    wide = !fitsLatin1(text);
    return std::uint32_t(text.size()) * (wide ? 2 : 1);
}

void writeVariable(std::uint8_t* at, FieldType type, const Variant& value, bool wide)
{
    if (isBinary(type)) {
        const QByteArray bytes = value.toBytes();
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        return;
    }
    const QString text = value.toString();
    if (wide) {
        std::memcpy(at, text.constData(), size_t(text.size()) * 2);
        return;
    }
    for (QChar c : text)
        *at++ = std::uint8_t(c.unicode());
}

} // namespace

RecordFormat::RecordFormat(const std::vector<FieldType>& types)
{
    nullBytes_ = std::uint32_t((types.size() + 7) / 8);
    for (FieldType type : types) {
        if (isVariableSize(type)) {
            columns_.push_back({type, varCount_++, true});
        } else {
            columns_.push_back({type, fixedSize_, false});
            fixedSize_ += fixedWidth(type);
        }
    }
}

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

PackedRow RecordFormat::pack(const std::vector<Variant>& values) const
{
    std::uint32_t varBytes = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        bool wide = false;
        if (columns_[c].variable && !values[c].isEmptyOrNull())
            varBytes += variableSize(columns_[c].type, values[c], wide);
    }
    PackedRow row(varStart() + varBytes);
    std::uint8_t* bytes = row.data();
    std::uint32_t end = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const Column& column = columns_[c];
        const Variant& value = values[c];
        const bool null = value.isEmptyOrNull();
        if (null)
            bytes[c / 8] |= std::uint8_t(1u << (c % 8));
        if (!column.variable) {
            if (!null)
                writeFixed(bytes + fixedStart() + column.place, column.type, value);
            continue;
        }
        bool wide = false;
        if (!null) {
            const std::uint32_t size = variableSize(column.type, value, wide);
            writeVariable(bytes + varStart() + end, column.type, value, wide);
            end += size;
        }
        put<std::uint32_t>(bytes + tableStart() + 4 * column.place, end | (wide ? WideFlag : 0));
    }
    return row;
}

void RecordFormat::writeFixed(std::uint8_t* at, FieldType type, const Variant& value) const
{
    switch (type) {
    case FieldType::Boolean:
        *at = value.toBool() ? 1 : 0;
        break;
    case FieldType::Smallint:
        put<qint16>(at, qint16(value.toInt()));
        break;
    case FieldType::Integer:
        put<qint32>(at, value.toInt());
        break;
    case FieldType::Largeint:
        put<qint64>(at, value.toInt64());
        break;
    case FieldType::BCD:
        put<qint64>(at, value.toCurrency().scaled());
        break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        put<double>(at, value.toDateTime().toDouble());
        break;
    default:
        put<double>(at, value.toDouble());
        break;
    }
}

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

std::uint32_t RecordFormat::varEnd(const PackedRow& row, std::uint32_t index) const
{
    return get<std::uint32_t>(row.data() + tableStart() + 4 * index);
}

Variant RecordFormat::readVariable(const PackedRow& row, const Column& column) const
{
    const std::uint32_t start = column.place == 0 ? 0 : varEnd(row, column.place - 1) & ~WideFlag;
    const std::uint32_t entry = varEnd(row, column.place);
    const std::uint32_t size = (entry & ~WideFlag) - start;
    const auto* at = row.data() + varStart() + start;
    if (isBinary(column.type))
        return Variant::fromBytes(QByteArray(reinterpret_cast<const char*>(at), qsizetype(size)));
    if ((entry & WideFlag) == 0)
        return Variant(QString::fromLatin1(reinterpret_cast<const char*>(at), qsizetype(size)));
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), at, size);
    return Variant(text);
}

bool RecordFormat::isNull(const PackedRow& row, int column) const
{
    return (row.data()[column / 8] & (1u << (column % 8))) != 0;
}

Variant RecordFormat::value(const PackedRow& row, int column) const
{
    if (isNull(row, column))
        return Variant::null();
    const Column& c = columns_[size_t(column)];
    return c.variable ? readVariable(row, c) : readFixed(row.data() + fixedStart() + c.place, c.type);
}
