#pragma once

#include "platform/packet/ApplyResult.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/Delta.h"
#include "platform/packet/RemoteParam.h"

#include <QByteArray>
#include <QString>
#include <vector>

class RemoteServer;

// The payloads of the TCP transport, one CBOR map per frame. A request is
//   {"id": n, "method": "getRecords" | "applyUpdates" | "invoke", "args": [...]}
// with args [provider, command text, params], [provider, delta, max errors] or [method, [args]];
// its reply is {"id": n, "result": r} (invoke adds "args": the by-reference arguments as the call
// left them) or {"id": n, "error": text}. Packets travel as the byte string of PacketCodec. Ids
// start at 1; an error with id 0 answers a frame the server could not read, and the server closes
// the connection after it.
class WireProtocol {
public:
    static QByteArray getRecordsRequest(qint64 id, const QString& provider, const QString& commandText,
                                        const std::vector<RemoteParam>& params);
    static QByteArray applyUpdatesRequest(qint64 id, const QString& provider, const Delta& delta, int maxErrors);
    static QByteArray invokeRequest(qint64 id, const QString& method, const std::vector<Variant>& args);

    // The result of the reply to request id. An error reply raises EOleError with the server's text;
    // a reply that does not decode, or answers another request, raises EProtocolError.
    static DataPacket getRecordsReply(qint64 id, const QByteArray& reply);
    static ApplyResult applyUpdatesReply(qint64 id, const QByteArray& reply);
    static Variant invokeReply(qint64 id, const QByteArray& reply, std::vector<Variant>& args);

    // Answers one request by calling server. Whatever the call raises becomes an error reply, and so
    // does a reply larger than replyLimit; a request that is not what this protocol defines raises
    // EProtocolError before anything is called.
    static QByteArray serve(RemoteServer& server, const QByteArray& request, qsizetype replyLimit);
    static QByteArray errorReply(qint64 id, const QString& message);
};
