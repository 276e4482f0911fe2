/*
 * Keeps no server between calls and passes the caller's own receiver and args along by reference;
 * nothing is caught, so whatever target_() or the server behind it raises reaches the caller.
 */
#include "platform/remote/ForwardingRemoteServer.h"

void ForwardingRemoteServer::streamRecords(const QString& provider, const QString& commandText,
                                           const std::vector<RemoteParam>& params, RecordReceiver& receiver)
{
    target_().streamRecords(provider, commandText, params, receiver);
}

ApplyResult ForwardingRemoteServer::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    return target_().applyUpdates(provider, delta, maxErrors);
}

Variant ForwardingRemoteServer::invoke(const QString& method, std::vector<Variant>& args)
{
    return target_().invoke(method, args);
}
