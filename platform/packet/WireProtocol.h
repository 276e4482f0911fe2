#pragma once

#include "platform/packet/ApplyResult.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/Delta.h"
#include "platform/packet/RemoteParam.h"
#include "platform/packet/RowBlock.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class RemoteServer;

// The payloads of the TCP transport, one per frame. A request is one CBOR map:
//   {"id": n, "method": "getRecords" | "applyUpdates" | "invoke", "args": [...]}
// with args [provider, command text, params], [provider, delta, max errors] or [method, [args]].
// The reply to applyUpdates and invoke is one map, {"id": n, "result": r} (invoke adds "args": the
// by-reference arguments as the call left them) or {"id": n, "error": text}. The reply to getRecords
// streams in several frames, so that its rows are neither held whole by the server nor waited for
// whole by the client:
//   {"id": n, "result": [mark, table, columns]}       the head
//   0x01, id (8 bytes), rows (4 bytes), packed rows   a block of rows, none or many (big-endian counts)
//   {"id": n, "end": rows}                            the rows sent in all
// where a failure ends the reply at any point with {"id": n, "error": text}. A block frame starts
// with a byte no CBOR map starts with. Ids start at 1; an error with id 0 answers a frame the server
// could not read, and the server closes the connection after it.
class WireProtocol {
public:
    // Writes one frame, its payload being head followed by body (body may be empty): a block of rows
    // travels as it was packed, behind a head of its own.
    using FrameWriter = std::function<void(const QByteArray& head, const QByteArray& body)>;

    static constexpr char RowsFrame = 0x01;
    static constexpr qsizetype RowsHeadSize = 13;

    static QByteArray getRecordsRequest(qint64 id, const QString& provider, const QString& commandText,
                                        const std::vector<RemoteParam>& params);
    static QByteArray applyUpdatesRequest(qint64 id, const QString& provider, const Delta& delta, int maxErrors);
    static QByteArray invokeRequest(qint64 id, const QString& method, const std::vector<Variant>& args);

    // The result of the reply to request id. An error reply raises EOleError with the server's text;
    // a reply that does not decode, or answers another request, raises EProtocolError.
    static ApplyResult applyUpdatesReply(qint64 id, const QByteArray& reply);
    static Variant invokeReply(qint64 id, const QByteArray& reply, std::vector<Variant>& args);

    // The frames of a getRecords reply, which RecordsReply reads in turn. The head is a packet
    // without rows and raises as the replies above.
    static DataPacket recordsHead(qint64 id, const QByteArray& frame);
    static bool isRowsFrame(const QByteArray& frame) { return !frame.isEmpty() && frame.front() == RowsFrame; }
    // The block a rows frame carries, without a copy; EConvertError for a frame that is cut short or
    // belongs to another request. Whether its rows are well-formed is the block's to tell.
    static RowBlock recordsRows(qint64 id, const QByteArray& frame);
    // The rows the end frame says were sent; the server's text as EOleError for an error frame, and
    // EProtocolError for anything else.
    static int recordsEnd(qint64 id, const QByteArray& frame);

    // Answers one request by calling server, writing the reply's frames as they come. Whatever the
    // call raises becomes an error frame, and so does a frame larger than frameLimit; a request that
    // is not what this protocol defines raises EProtocolError before anything is called, and so does
    // a writer that can no longer reach the client.
    static void serve(RemoteServer& server, const QByteArray& request, qsizetype frameLimit, const FrameWriter& write);
    static QByteArray errorReply(qint64 id, const QString& message);
    // The head of a rows frame.
    static QByteArray rowsHead(qint64 id, int rows);
};
