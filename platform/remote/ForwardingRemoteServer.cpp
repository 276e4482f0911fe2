#include "platform/remote/ForwardingRemoteServer.h"

DataPacket ForwardingRemoteServer::getRecords(const QString& provider, const QString& commandText,
                                              const std::vector<RemoteParam>& params)
{
    return target_().getRecords(provider, commandText, params);
}

ApplyResult ForwardingRemoteServer::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    return target_().applyUpdates(provider, delta, maxErrors);
}

Variant ForwardingRemoteServer::invoke(const QString& method, std::vector<Variant>& args)
{
    return target_().invoke(method, args);
}
