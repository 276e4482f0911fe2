#pragma once

#include "platform/packet/PacketField.h"
#include "platform/packet/RecordFormat.h"
#include "platform/packet/RecordReceiver.h"
#include "platform/packet/RowBlock.h"

#include <QStringList>
#include <vector>

// What a provider returns, held in one piece: the columns (with the key flags of the table's primary
// key), the rows packed in the storage format the client keeps them in, and the table the rows were
// read from, so that one provider can serve several datasets and still know where their changes go.
// As a receiver it collects what a provider streams; sendTo streams it on the same way.
class DataPacket : public RecordReceiver {
public:
    DataPacket() = default;
    explicit DataPacket(std::vector<PacketField> fields);

    const std::vector<PacketField>& fields() const { return fields_; }
    const RecordFormat& format() const { return format_; }
    // Case-blind, as the suite names columns in any case; -1 when absent.
    int fieldIndex(const QString& name) const;
    QStringList keyFields() const;

    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name) { tableName_ = name; }

    int rowCount() const { return int(rows_.size()); }
    void reserve(int rows) { rows_.reserve(size_t(rows)); }
    // One value per column, in column order.
    void appendRow(const std::vector<Variant>& values);
    // A row already packed in this packet's format, as another dataset of the same columns holds it.
    void appendRow(const std::uint8_t* row);
    const std::uint8_t* row(int row) const;
    Variant value(int row, int column) const { return format_.value(this->row(row), column); }

    // Hands the columns and the rows to receiver, as a provider would.
    void sendTo(RecordReceiver& receiver) const;

    void begin(const std::vector<PacketField>& fields, const QString& tableName) override;
    // Raises EConvertError, keeping none of its rows, for a block that is not of this packet's format.
    void receive(const RowBlock& block) override;

private:
    struct RowAt {
        std::uint32_t block;
        std::uint32_t offset;
    };

    // The rows appended one by one become a block of their own, so that blocks keep their order.
    void closeTail();

    std::vector<PacketField> fields_;
    RecordFormat format_;
    QString tableName_;
    std::vector<RowBlock> blocks_;
    // Rows appended one by one since the last block; a row of the tail is block blocks_.size().
    QByteArray tail_;
    int tailRows_ = 0;
    std::vector<RowAt> rows_;
};
