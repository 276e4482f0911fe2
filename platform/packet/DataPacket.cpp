/*
 * Holds rows in two places: finished blocks, and an open tail that gathers rows appended one by
 * one. An index notes for each row its block number and byte offset, so a row is found by number
 * without walking the packed bytes. Closing the tail turns it into the next block, and a received
 * block is added whole behind it, so blocks_ and rows_ stay in the same order. sendTo walks the
 * blocks and then the tail, which gives a receiver the rows in index order.
 */
#include "platform/packet/DataPacket.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/RowWriter.h"

DataPacket::DataPacket(std::vector<PacketField> fields) : fields_(std::move(fields)), format_(RecordFormat::of(fields_)) {}

int DataPacket::fieldIndex(const QString& name) const
{
    // With two columns of the same name the first one wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList DataPacket::keyFields() const
{
    QStringList keys;
    for (const PacketField& field : fields_)
        if (field.inKey())
            keys << field.name;
    return keys;
}

void DataPacket::appendRow(const std::vector<Variant>& values)
{
    // pack() reads one value per column without checking the count, so a short row has to be
    // stopped here.
    if (values.size() != fields_.size())
        throw EDatabaseError(QStringLiteral("La fila tiene %1 valores y el paquete %2 columnas")
                                 .arg(values.size())
                                 .arg(fields_.size()));
    // The packed row is a temporary that lives until the end of this statement; its bytes have
    // been copied into the tail by then.
    appendRow(format_.pack(values).data());
}

void DataPacket::appendRow(const std::uint8_t* row)
{
    // The tail is indexed as the block it will become, so closing it leaves the entries valid.
    // With two blocks closed and 300 bytes in the tail, the new row is {2, 300}. This must come
    // before the append, which moves the end of the tail.
    rows_.push_back({std::uint32_t(blocks_.size()), std::uint32_t(tail_.size())});
    tail_.append(reinterpret_cast<const char*>(row), qsizetype(format_.rowSize(row)));
    ++tailRows_;
    // Blocks of the size a provider writes, so that the packet streams on as the provider would.
    if (tail_.size() >= RowWriter::DefaultBlockBytes)
        closeTail();
}

// The row number is not checked and must lie within 0 and rowCount() - 1. A pointer into the tail
// holds only until the next append, which may move the bytes.
const std::uint8_t* DataPacket::row(int row) const
{
    const RowAt at = rows_[size_t(row)];
    const auto* base = at.block < blocks_.size() ? blocks_[at.block].rows()
                                                  : reinterpret_cast<const std::uint8_t*>(tail_.constData());
    return base + at.offset;
}

void DataPacket::closeTail()
{
    if (tailRows_ == 0)
        return;
    // Gives back spare capacity above an eighth of the content, since a closed block no longer
    // grows: 64000 bytes may keep a buffer of up to 72000.
    if (tail_.capacity() > tail_.size() + tail_.size() / 8)
        tail_.squeeze();
    blocks_.emplace_back(std::exchange(tail_, QByteArray()), 0, std::exchange(tailRows_, 0));
}

void DataPacket::sendTo(RecordReceiver& receiver) const
{
    receiver.begin(fields_, tableName_);
    for (const RowBlock& block : blocks_)
        receiver.receive(block);
    // The tail goes out as a block made for this call, because a const packet cannot close it.
    if (tailRows_ > 0)
        receiver.receive(RowBlock(tail_, 0, tailRows_));
}

void DataPacket::begin(const std::vector<PacketField>& fields, const QString& tableName)
{
    *this = DataPacket(fields);
    // Set after the assignment, which replaces the whole packet, its old rows and table name
    // included.
    tableName_ = tableName;
}

void DataPacket::receive(const RowBlock& block)
{
    // Rows in the tail already carry the number blocks_.size(), so the tail must take that number
    // before the received block does.
    closeTail();
    // Collected apart, so that an exception while the block is walked leaves rows_ and blocks_
    // without any part of it.
    std::vector<RowAt> rows;
    rows.reserve(size_t(block.rowCount()));
    const auto blockIndex = std::uint32_t(blocks_.size());
    block.forEachRow(format_, [&](const std::uint8_t* row) {
        rows.push_back({blockIndex, std::uint32_t(row - block.rows())});
    });
    blocks_.push_back(block);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
}
