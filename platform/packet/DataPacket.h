#pragma once

#include "platform/packet/PacketField.h"
#include "platform/packet/RecordFormat.h"

#include <QStringList>
#include <vector>

// What a provider returns: the columns (with the key flags of the table's primary key), the rows
// packed in the storage format the client keeps them in, and the table the rows were read from, so
// that one provider can serve several datasets and still know where their changes go.
class DataPacket {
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
    void appendRow(PackedRow row) { rows_.push_back(std::move(row)); }
    Variant value(int row, int column) const { return format_.value(rows_[size_t(row)], column); }
    std::vector<PackedRow> takeRows() { return std::move(rows_); }

private:
    std::vector<PacketField> fields_;
    RecordFormat format_;
    QString tableName_;
    std::vector<PackedRow> rows_;
};
