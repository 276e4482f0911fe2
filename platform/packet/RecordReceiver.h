#pragma once

#include "platform/packet/PacketField.h"
#include "platform/packet/RowBlock.h"

#include <QString>
#include <vector>

// Where the rows of a provider go as they are read: first what they are (the columns with their key
// flags, and the table they come from), then the rows, block by block, each packed in the format of
// those columns. A block is the receiver's to keep, and its rows are there to use as soon as it
// arrives, before the next one is read. When the reading fails half-way the call raises, and what
// the receiver holds is not a result.
class RecordReceiver {
public:
    virtual ~RecordReceiver() = default;

    virtual void begin(const std::vector<PacketField>& fields, const QString& tableName) = 0;
    virtual void receive(const RowBlock& block) = 0;
};
