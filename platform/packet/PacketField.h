#pragma once

#include "platform/packet/FieldType.h"

#include <QString>

// How a column takes part in the statements the server builds from a delta.
enum ProviderFlag : unsigned {
    InUpdate = 1u << 0,
    InWhere = 1u << 1,
    InKey = 1u << 2,
};

// One column of a data packet or a delta as the server described it.
struct PacketField {
    QString name;
    FieldType dataType = FieldType::String;
    int size = 0;
    bool required = false;
    unsigned providerFlags = InUpdate | InWhere;

    bool inKey() const { return (providerFlags & InKey) != 0; }
    bool operator==(const PacketField&) const = default;
};
