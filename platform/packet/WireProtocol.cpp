#include "platform/packet/WireProtocol.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/PacketCodec.h"
#include "platform/packet/RemoteServer.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

const QString idKey = QStringLiteral("id");
const QString methodKey = QStringLiteral("method");
const QString argsKey = QStringLiteral("args");
const QString resultKey = QStringLiteral("result");
const QString errorKey = QStringLiteral("error");
const QString getRecordsMethod = QStringLiteral("getRecords");
const QString applyUpdatesMethod = QStringLiteral("applyUpdates");
const QString invokeMethod = QStringLiteral("invoke");

[[noreturn]] void malformed(const QString& what)
{
    throw EProtocolError(QStringLiteral("Trama no válida: %1").arg(what));
}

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
        return decode();
    } catch (const EProtocolError&) {
        throw;
    } catch (const EConvertError& error) {
        malformed(error.message());
    }
}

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

// A decoded request, ready to be run once the whole frame has been read without fault.
struct Call {
    qint64 id = 0;
    std::function<QByteArray()> run;
};

Call decodeCall(RemoteServer& server, const QByteArray& payload)
{
    const QCborMap request = mapOf(payload);
    const QCborValue idValue = request.value(idKey);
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
        return {id, [&server, id, provider, commandText, params = std::move(params)] {
                    const QByteArray packet = PacketCodec::encodePacket(server.getRecords(provider, commandText, params));
                    return reply(id, [&](QCborStreamWriter& writer) { writer.append(packet); });
                }};
    }
    if (method == applyUpdatesMethod) {
        expectArgs(3);
        const QString provider = textOf(args[0], QStringLiteral("proveedor"));
        auto delta = decoded<Delta>([&] { return PacketCodec::decodeDelta(args[1]); });
        if (!args[2].isInteger())
            malformed(QStringLiteral("máximo de errores"));
        const int maxErrors = int(std::clamp<qint64>(args[2].toInteger(), -1, std::numeric_limits<int>::max()));
        return {id, [&server, id, provider, delta = std::move(delta), maxErrors] {
                    return replyValue(id, PacketCodec::toCbor(server.applyUpdates(provider, delta, maxErrors)));
                }};
    }
    if (method == invokeMethod) {
        expectArgs(2);
        const QString name = textOf(args[0], QStringLiteral("nombre del método"));
        auto callArgs = decoded<std::vector<Variant>>([&] { return variantsOf(args[1]); });
        return {id, [&server, id, name, callArgs = std::move(callArgs)]() mutable {
                    const Variant result = server.invoke(name, callArgs);
                    return reply(
                        id,
                        [&](QCborStreamWriter& writer) {
                            PacketCodec::toCbor(result).toCbor(writer);
                            writer.append(argsKey);
                            variantsToCbor(callArgs).toCborValue().toCbor(writer);
                        },
                        3);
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

DataPacket WireProtocol::getRecordsReply(qint64 id, const QByteArray& reply)
{
    const QCborValue result = resultOf(id, mapOf(reply));
    if (!result.isByteArray())
        malformed(QStringLiteral("el resultado no es un paquete"));
    return decoded<DataPacket>([&] { return PacketCodec::decodePacket(result.toByteArray()); });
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
    if (written.size() != args.size())
        malformed(QStringLiteral("la respuesta no devuelve todos los argumentos"));
    Variant value = decoded<Variant>([&] { return PacketCodec::decodeVariant(result); });
    args = std::move(written);
    return value;
}

QByteArray WireProtocol::serve(RemoteServer& server, const QByteArray& request, qsizetype replyLimit)
{
    const Call call = decodeCall(server, request);
    try {
        QByteArray answer = call.run();
        if (answer.size() > replyLimit)
            return errorReply(call.id, QStringLiteral("La respuesta de %1 bytes supera el límite de trama de %2 bytes")
                                           .arg(answer.size())
                                           .arg(replyLimit));
        return answer;
    } catch (const Exception& error) {
        return errorReply(call.id, error.message());
    } catch (const std::exception& error) {
        return errorReply(call.id, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return errorReply(call.id, QStringLiteral("Error desconocido en el servidor"));
    }
}

QByteArray WireProtocol::errorReply(qint64 id, const QString& message)
{
    return QCborMap{{idKey, id}, {errorKey, message}}.toCborValue().toCbor();
}
