#pragma once

#include "platform/packet/RemoteServer.h"

#include <functional>

// A server that stays put while the one behind it comes and goes: every call goes to whatever
// target() returns at that moment, so a holder of this object never reaches a transport that a
// reconnect has already freed.
class ForwardingRemoteServer : public RemoteServer {
public:
    using Target = std::function<RemoteServer&()>;

    explicit ForwardingRemoteServer(Target target) : target_(std::move(target)) {}

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override;
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override;
    Variant invoke(const QString& method, std::vector<Variant>& args) override;

private:
    Target target_;
};
