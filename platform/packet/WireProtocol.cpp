/*
 * Builds and reads the transport's CBOR payloads and answers requests on the server side. A client
 * sends what a request builder returns and gives the answer to the matching reader, where a broken
 * map ends as EProtocolError and the server's own error text as EOleError. On the server side,
 * serve has decodeCall read the whole request into a Call and only then runs it, with ReplyFrames
 * holding the result to the frame limit. Rows take their own path: StreamedRecords goes through
 * begin, receive for each block and end, and recordsHead, recordsRows and recordsEnd read those
 * frames.
 */
#include "platform/packet/WireProtocol.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/PacketCodec.h"
#include "platform/packet/RemoteServer.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

const QString idKey = QStringLiteral("id");
const QString methodKey = QStringLiteral("method");
const QString argsKey = QStringLiteral("args");
const QString resultKey = QStringLiteral("result");
const QString errorKey = QStringLiteral("error");
const QString endKey = QStringLiteral("end");
const QString getRecordsMethod = QStringLiteral("getRecords");
const QString applyUpdatesMethod = QStringLiteral("applyUpdates");
const QString invokeMethod = QStringLiteral("invoke");

// Declared noreturn because decoded and decodeCall end in a call to it on paths that have no value
// to return.
[[noreturn]] void malformed(const QString& what)
{
    throw EProtocolError(QStringLiteral("Trama no válida: %1").arg(what));
}

// The arguments are positional: decodeCall checks their count and reads them by index, so a
// builder that changes its order or count needs the same change there.
QByteArray request(qint64 id, const QString& method, const QCborArray& args)
{
    return QCborMap{{idKey, id}, {methodKey, method}, {argsKey, args}}.toCborValue().toCbor();
}

QCborArray variantsToCbor(const std::vector<Variant>& values)
{
    QCborArray array;
    for (const Variant& value : values)
        array.append(PacketCodec::toCbor(value));
    return array;
}

std::vector<Variant> variantsOf(const QCborValue& value)
{
    if (!value.isArray())
        malformed(QStringLiteral("los argumentos no son un arreglo"));
    std::vector<Variant> values;
    for (const QCborValue& item : value.toArray())
        values.push_back(PacketCodec::decodeVariant(item));
    return values;
}

QCborMap mapOf(const QByteArray& payload)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError)
        // Qt's own description is English; the position is what helps.
        malformed(QStringLiteral("CBOR ilegible en el byte %1").arg(error.offset));
    if (!value.isMap())
        malformed(QStringLiteral("no es un mapa CBOR"));
    return value.toMap();
}

QString textOf(const QCborValue& value, const QString& what)
{
    if (!value.isString())
        malformed(what);
    return value.toString();
}

// The result of a reply once its id is checked and its error, if any, raised.
QCborValue resultOf(qint64 id, const QCborMap& reply)
{
    const QCborValue replyId = reply.value(idKey);
    if (!replyId.isInteger())
        malformed(QStringLiteral("respuesta sin identificador"));
    // The error is looked at before the id must match, since id 0 marks an error about a frame the
    // server could not read. For request 7, an error with id 7 or 0 raises its text, while one
    // with id 8 is malformed; a result must carry 7 itself.
    if (reply.contains(errorKey)) {
        if (replyId.toInteger() != id && replyId.toInteger() != 0)
            malformed(QStringLiteral("respuesta a otra petición"));
        throw EOleError(textOf(reply.value(errorKey), QStringLiteral("texto de error")));
    }
    if (replyId.toInteger() != id)
        malformed(QStringLiteral("respuesta a otra petición"));
    if (!reply.contains(resultKey))
        malformed(QStringLiteral("respuesta sin resultado"));
    return reply.value(resultKey);
}

// The codec speaks EConvertError for what it cannot read; on the wire that is a broken frame.
template <typename Result>
Result decoded(const std::function<Result()>& decode)
{
    try {
        // A decode that goes through variantsOf can raise EProtocolError by itself; that one
        // passes on as it is, without a second prefix on its text.
        return decode();
    } catch (const EProtocolError&) {
        throw;
    } catch (const EConvertError& error) {
        malformed(error.message());
    }
}

// The map states its number of pairs up front: entries is 2 for id and result, and a writeResult
// that appends more pairs needs a higher count, as invoke passes 3 for its args. writeResult must
// first write the value that belongs to the result key. A CBOR map of stated length has no closing
// byte.
QByteArray reply(qint64 id, const std::function<void(QCborStreamWriter&)>& writeResult, int entries = 2)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    writer.startMap(quint64(entries));
    writer.append(idKey);
    writer.append(id);
    writer.append(resultKey);
    writeResult(writer);
    return bytes;
}

QByteArray replyValue(qint64 id, const QCborValue& result)
{
    return reply(id, [&](QCborStreamWriter& writer) { result.toCbor(writer); });
}

// The frames of one reply, each held within the frame limit.
class ReplyFrames {
public:
    ReplyFrames(qint64 id, qsizetype frameLimit, const WireProtocol::FrameWriter& write)
        : id_(id), frameLimit_(frameLimit), write_(write)
    {
    }

    qint64 id() const { return id_; }
    qsizetype frameLimit() const { return frameLimit_; }
    void send(const QByteArray& head, const QByteArray& body = QByteArray()) const
    {
        // Head and body count together, and the check comes before the write, so a refused frame
        // leaves nothing on the connection and an error frame can still follow. With a limit of
        // 100, a head of 13 and a body of 88 make 101 and are refused.
        const qsizetype size = head.size() + body.size();
        if (size > frameLimit_)
            throw EOleError(QStringLiteral("La respuesta de %1 bytes supera el límite de trama de %2 bytes")
                                .arg(size)
                                .arg(frameLimit_));
        write_(head, body);
    }

private:
    qint64 id_;
    qsizetype frameLimit_;
    // A reference, so the writer must outlive this object; serve keeps both for the length of one
    // call.
    const WireProtocol::FrameWriter& write_;
};

// A getRecords reply as the server's rows come: the head, a frame per block, the end. A block too
// large for one frame goes in pieces of whole rows; a row too large for any frame ends the reply.
class StreamedRecords : public RecordReceiver {
public:
    // The head of a rows frame takes its share of the limit: 1000 bytes per frame leave 987 for
    // rows.
    explicit StreamedRecords(const ReplyFrames& frames)
        : frames_(frames), rowsLimit_(frames.frameLimit() - WireProtocol::RowsHeadSize)
    {
    }

    void begin(const std::vector<PacketField>& fields, const QString& tableName) override
    {
        // This packet without rows is kept for its format, by which receive measures each row, so
        // begin has to come before the first block.
        head_ = DataPacket(fields);
        frames_.send(replyValue(frames_.id(), PacketCodec::toCbor(fields, tableName)));
    }
    void receive(const RowBlock& block) override
    {
        // A block that fits goes out in one frame, even when it has no rows. The bytes ahead of
        // its start are cut off only when there are some.
        if (block.size() <= rowsLimit_)
            return send(block.start() == 0 ? block.bytes() : block.bytes().mid(block.start()), block.rowCount());
        qsizetype start = 0;
        qsizetype end = 0;
        int rows = 0;
        block.forEachRow(head_.format(), [&](const std::uint8_t* row) {
            const qsizetype size = head_.format().rowSize(row);
            // Pieces sent before this row stay sent; the exception makes serve end the reply with
            // an error frame after them.
            if (size > rowsLimit_)
                throw EOleError(QStringLiteral("Una fila de %1 bytes no cabe en una trama de %2 bytes").arg(size).arg(rowsLimit_));
            // Closes the piece before the row that would overflow it. With a limit of 100 and rows
            // of 40, 50 and 30 bytes, the third would make 120, so bytes 0 to 90 go out as 2 rows
            // and the send after the loop takes bytes 90 to 120 as 1 row. A piece closed here has
            // at least one row, because a single row over the limit has already been refused.
            if (end - start + size > rowsLimit_) {
                send(piece(block, start, end), rows);
                start = end;
                rows = 0;
            }
            end += size;
            ++rows;
        });
        send(piece(block, start, end), rows);
    }
    void end() const { frames_.send(QCborMap{{idKey, frames_.id()}, {endKey, rows_}}.toCborValue().toCbor()); }

private:
    static QByteArray piece(const RowBlock& block, qsizetype from, qsizetype to)
    {
        return block.bytes().mid(block.start() + from, to - from);
    }
    void send(const QByteArray& rows, int count)
    {
        frames_.send(WireProtocol::rowsHead(frames_.id(), count), rows);
        // Counted after the frame is written, so the total in the end frame covers only rows that
        // went out.
        rows_ += count;
    }

    const ReplyFrames& frames_;
    qsizetype rowsLimit_;
    DataPacket head_;
    qint64 rows_ = 0;
};

// A decoded request, ready to be run once the whole frame has been read without fault.
struct Call {
    qint64 id = 0;
    std::function<void(RemoteServer&, const ReplyFrames&)> run;
};

// Checks and decodes every argument before returning, so a bad request fails with no call made on
// the server. The returned function owns copies of the decoded values, since it runs after the
// locals here are gone.
Call decodeCall(const QByteArray& payload)
{
    const QCborMap request = mapOf(payload);
    const QCborValue idValue = request.value(idKey);
    // Zero is refused because an error with id 0 stands for a frame that could not be read.
    if (!idValue.isInteger() || idValue.toInteger() <= 0)
        malformed(QStringLiteral("petición sin identificador"));
    const qint64 id = idValue.toInteger();
    const QString method = textOf(request.value(methodKey), QStringLiteral("petición sin método"));
    const QCborValue argsValue = request.value(argsKey);
    if (!argsValue.isArray())
        malformed(QStringLiteral("petición sin argumentos"));
    const QCborArray args = argsValue.toArray();
    const auto expectArgs = [&](qsizetype count) {
        if (args.size() != count)
            malformed(QStringLiteral("%1 espera %2 argumentos").arg(method).arg(count));
    };

    if (method == getRecordsMethod) {
        expectArgs(3);
        const QString provider = textOf(args[0], QStringLiteral("proveedor"));
        const QString commandText = textOf(args[1], QStringLiteral("texto de la sentencia"));
        auto params = decoded<std::vector<RemoteParam>>([&] { return PacketCodec::decodeParams(args[2]); });
        return {id, [provider, commandText, params = std::move(params)](RemoteServer& server, const ReplyFrames& frames) {
                    StreamedRecords records(frames);
                    server.streamRecords(provider, commandText, params, records);
                    records.end();
                }};
    }
    if (method == applyUpdatesMethod) {
        expectArgs(3);
        const QString provider = textOf(args[0], QStringLiteral("proveedor"));
        auto delta = decoded<Delta>([&] { return PacketCodec::decodeDelta(args[1]); });
        if (!args[2].isInteger())
            malformed(QStringLiteral("máximo de errores"));
        // Brings a 64-bit wire value into the range of int instead of letting the cast wrap: -5
        // becomes -1 and 5000000000 becomes 2147483647.
        const int maxErrors = int(std::clamp<qint64>(args[2].toInteger(), -1, std::numeric_limits<int>::max()));
        return {id, [provider, delta = std::move(delta), maxErrors](RemoteServer& server, const ReplyFrames& frames) {
                    frames.send(replyValue(frames.id(), PacketCodec::toCbor(server.applyUpdates(provider, delta, maxErrors))));
                }};
    }
    if (method == invokeMethod) {
        expectArgs(2);
        const QString name = textOf(args[0], QStringLiteral("nombre del método"));
        auto callArgs = decoded<std::vector<Variant>>([&] { return variantsOf(args[1]); });
        // The lambda is mutable because the call may write to its arguments, and the captured
        // callArgs are what goes back to the client.
        return {id, [name, callArgs = std::move(callArgs)](RemoteServer& server, const ReplyFrames& frames) mutable {
                    // The call finishes before the frame is begun, so callArgs are encoded with
                    // their final values and an exception leaves no half-written map.
                    const Variant result = server.invoke(name, callArgs);
                    frames.send(reply(
                        frames.id(),
                        [&](QCborStreamWriter& writer) {
                            PacketCodec::toCbor(result).toCbor(writer);
                            writer.append(argsKey);
                            variantsToCbor(callArgs).toCborValue().toCbor(writer);
                        },
                        3));
                }};
    }
    malformed(QStringLiteral("método de transporte desconocido \"%1\"").arg(method));
}

} // namespace

QByteArray WireProtocol::getRecordsRequest(qint64 id, const QString& provider, const QString& commandText,
                                           const std::vector<RemoteParam>& params)
{
    return request(id, getRecordsMethod, QCborArray{provider, commandText, PacketCodec::toCbor(params)});
}

QByteArray WireProtocol::applyUpdatesRequest(qint64 id, const QString& provider, const Delta& delta, int maxErrors)
{
    return request(id, applyUpdatesMethod, QCborArray{provider, PacketCodec::toCbor(delta), maxErrors});
}

QByteArray WireProtocol::invokeRequest(qint64 id, const QString& method, const std::vector<Variant>& args)
{
    return request(id, invokeMethod, QCborArray{method, variantsToCbor(args)});
}

ApplyResult WireProtocol::applyUpdatesReply(qint64 id, const QByteArray& reply)
{
    const QCborValue result = resultOf(id, mapOf(reply));
    return decoded<ApplyResult>([&] { return PacketCodec::decodeApplyResult(result); });
}

Variant WireProtocol::invokeReply(qint64 id, const QByteArray& reply, std::vector<Variant>& args)
{
    const QCborMap map = mapOf(reply);
    const QCborValue result = resultOf(id, map);
    std::vector<Variant> written = decoded<std::vector<Variant>>([&] { return variantsOf(map.value(argsKey)); });
    // The caller's arguments are replaced as a whole, so the counts must agree: a reply with 2 for
    // a call with 3 is refused.
    if (written.size() != args.size())
        malformed(QStringLiteral("la respuesta no devuelve todos los argumentos"));
    Variant value = decoded<Variant>([&] { return PacketCodec::decodeVariant(result); });
    // Assigned last, when both the arguments and the result have been decoded, so a reply that
    // fails leaves the caller's args as they were.
    args = std::move(written);
    return value;
}

void WireProtocol::serve(RemoteServer& server, const QByteArray& request, qsizetype frameLimit, const FrameWriter& write)
{
    // Outside the try block on purpose of order: a request that cannot be decoded raises to the
    // caller of serve and gets no error frame here.
    const Call call = decodeCall(request);
    const ReplyFrames frames(call.id, frameLimit, write);
    QString failure;
    try {
        call.run(server, frames);
        return;
    } catch (const EProtocolError&) {
        // The writer no longer reaches the client: nothing more can be said on this connection.
        throw;
    } catch (const Exception& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Error desconocido en el servidor");
    }
    // Goes straight to the writer, because the size check in ReplyFrames could raise again here
    // and the client would get no answer.
    write(errorReply(call.id, failure), QByteArray());
}

QByteArray WireProtocol::errorReply(qint64 id, const QString& message)
{
    return QCborMap{{idKey, id}, {errorKey, message}}.toCborValue().toCbor();
}

QByteArray WireProtocol::rowsHead(qint64 id, int rows)
{
    // Left uninitialized because the three writes below fill all 13 bytes: the mark at 0, the id
    // at 1 to 8, the row count at 9 to 12. For id 5 and 258 rows the count bytes are 00 00 01 02.
    QByteArray head(RowsHeadSize, Qt::Uninitialized);
    head[0] = RowsFrame;
    qToBigEndian(quint64(id), head.data() + 1);
    qToBigEndian(quint32(rows), head.data() + 9);
    return head;
}

DataPacket WireProtocol::recordsHead(qint64 id, const QByteArray& frame)
{
    const QCborValue result = resultOf(id, mapOf(frame));
    return decoded<DataPacket>([&] { return PacketCodec::decodeHeader(result); });
}

RowBlock WireProtocol::recordsRows(qint64 id, const QByteArray& frame)
{
    // The length is checked first, as the id and the count are read from fixed offsets below.
    if (frame.size() < RowsHeadSize || frame.front() != RowsFrame)
        throw EConvertError(QStringLiteral("Bloque de filas cortado antes de sus filas"));
    if (qint64(qFromBigEndian<quint64>(frame.constData() + 1)) != id)
        throw EConvertError(QStringLiteral("Bloque de filas de otra petición"));
    const quint32 rows = qFromBigEndian<quint32>(frame.constData() + 9);
    // Every row takes at least a byte, so that a count larger than the bytes is refused unread.
    if (qint64(rows) > frame.size() - RowsHeadSize)
        throw EConvertError(QStringLiteral("Bloque de filas cortado: anuncia %1 filas en %2 bytes")
                                .arg(rows)
                                .arg(frame.size() - RowsHeadSize));
    // The block gets the whole frame and the offset of its first row. A frame of 20 bytes has 7
    // for rows, so a count of 8 has been refused by now.
    return RowBlock(frame, RowsHeadSize, int(rows));
}

int WireProtocol::recordsEnd(qint64 id, const QByteArray& frame)
{
    const QCborMap map = mapOf(frame);
    const QCborValue replyId = map.value(idKey);
    // Reads the id itself instead of using resultOf, since an end frame has no result. Id 0 passes
    // here for the sake of an error frame only; without an error, the check below refuses it.
    if (!replyId.isInteger() || (replyId.toInteger() != id && replyId.toInteger() != 0))
        malformed(QStringLiteral("respuesta a otra petición"));
    if (map.contains(errorKey))
        throw EOleError(textOf(map.value(errorKey), QStringLiteral("texto de error")));
    const QCborValue rows = map.value(endKey);
    if (replyId.toInteger() != id || !rows.isInteger() || rows.toInteger() < 0
        || rows.toInteger() > std::numeric_limits<int>::max())
        malformed(QStringLiteral("fin de filas no válido"));
    return int(rows.toInteger());
}
