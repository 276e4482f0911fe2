#pragma once

#include "platform/packet/ApplyResult.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/Delta.h"
#include "platform/packet/RemoteParam.h"

#include <QCborValue>
#include <vector>

// The wire form of what the client and the server exchange, but for the rows of a packet, which
// travel packed as they are stored (see WireProtocol). Variants keep Empty apart from Null
// (undefined and null), their integer width and their currency, date and array types (private
// tags). Anything that does not decode exactly as written raises EConvertError, so a malformed frame
// is refused before it is used.
class PacketCodec {
public:
    static QCborValue toCbor(const Variant& value);
    static Variant decodeVariant(const QCborValue& value);

    // The head of a packet: its table and columns. Decoded, it is a packet without rows.
    static QCborValue toCbor(const std::vector<PacketField>& fields, const QString& tableName);
    static DataPacket decodeHeader(const QCborValue& value);

    static QCborValue toCbor(const Delta& delta);
    static Delta decodeDelta(const QCborValue& value);

    static QCborValue toCbor(const ApplyResult& result);
    static ApplyResult decodeApplyResult(const QCborValue& value);

    static QCborValue toCbor(const std::vector<RemoteParam>& params);
    static std::vector<RemoteParam> decodeParams(const QCborValue& value);
};
