#pragma once

#include "platform/packet/ApplyResult.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/Delta.h"
#include "platform/packet/RecordReceiver.h"
#include "platform/packet/RemoteParam.h"

#include <QString>
#include <vector>

// The application server as its clients see it, whatever carries the calls. A failed call raises
// EOleError with the server's text.
class RemoteServer {
public:
    virtual ~RemoteServer() = default;

    // The rows of the provider's statement (or of commandText, for a provider that accepts one),
    // handed to receiver as the server reads them; a statement without rows still describes its
    // columns. A failure half-way raises once the rows sent so far are behind it.
    virtual void streamRecords(const QString& provider, const QString& commandText,
                               const std::vector<RemoteParam>& params, RecordReceiver& receiver) = 0;
    // maxErrors: -1 applies every row it can; otherwise the apply stops and is rolled back as soon as
    // more than maxErrors rows have failed.
    virtual ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) = 0;
    // Late-bound method call; the method may write back into args, which pass by reference.
    virtual Variant invoke(const QString& method, std::vector<Variant>& args) = 0;

    // The same rows collected in one packet.
    DataPacket getRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params)
    {
        DataPacket packet;
        streamRecords(provider, commandText, params, packet);
        return packet;
    }
};
