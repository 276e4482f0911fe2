#pragma once

#include "platform/packet/DeltaRow.h"
#include "platform/packet/PacketField.h"

#include <QString>
#include <vector>

// The changes of a client dataset, in the order they were first made, for the table its packet
// named. The server checks the table against its own schema before it writes anything.
struct Delta {
    QString tableName;
    std::vector<PacketField> fields;
    std::vector<DeltaRow> rows;
};
