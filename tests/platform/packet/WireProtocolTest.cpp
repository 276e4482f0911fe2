#include "platform/packet/WireProtocol.h"

#include "platform/packet/EProtocolError.h"
#include "tests/platform/packet/FakeRemoteServer.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

namespace {

constexpr qsizetype Limit = 1 << 20;

class WireProtocolTest : public ::testing::Test {
protected:
    QByteArray serve(const QByteArray& request) { return WireProtocol::serve(server, request, Limit); }

    FakeRemoteServer server;
};

TEST_F(WireProtocolTest, GetRecordsCarriesStatementParamsAndPacket)
{
    const std::vector<RemoteParam> params{{QStringLiteral("P_COD_EMPR"), FieldType::Integer, ParamType::Input, Variant(7)}};
    const QByteArray reply = serve(WireProtocol::getRecordsRequest(3, QStringLiteral("DtsPTemporal"),
                                                                   QStringLiteral("SELECT * FROM GN_EMPRE"), params));
    const DataPacket packet = WireProtocol::getRecordsReply(3, reply);

    EXPECT_EQ(server.lastProvider, QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(server.lastCommandText, QStringLiteral("SELECT * FROM GN_EMPRE"));
    ASSERT_EQ(server.lastParams.size(), 1u);
    EXPECT_EQ(server.lastParams[0].name, QStringLiteral("P_COD_EMPR"));
    EXPECT_EQ(server.lastParams[0].value.type(), Variant::Type::Integer);
    EXPECT_EQ(server.lastParams[0].value.toInt(), 7);
    EXPECT_EQ(packet.fields(), FakeRemoteServer::samplePacket().fields());
    EXPECT_EQ(packet.tableName(), QStringLiteral("GN_EMPRE"));
    ASSERT_EQ(packet.rowCount(), 2);
    EXPECT_EQ(packet.value(0, 1).toString(), QStringLiteral("Vorlix Demo S.A."));
    EXPECT_TRUE(packet.value(1, 1).isNull());
}

TEST_F(WireProtocolTest, ApplyUpdatesCarriesDeltaAndErrors)
{
    Delta delta;
    delta.tableName = QStringLiteral("GN_EMPRE");
    delta.fields = FakeRemoteServer::samplePacket().fields();
    delta.rows.push_back({UpdateKind::Modify, {Variant(qint16(1)), Variant(QStringLiteral("antes"))},
                          {Variant(), Variant(QStringLiteral("después"))}});
    const ApplyResult result = WireProtocol::applyUpdatesReply(
        9, serve(WireProtocol::applyUpdatesRequest(9, QStringLiteral("DtsGnEmpre"), delta, 0)));

    EXPECT_EQ(server.lastMaxErrors, 0);
    EXPECT_EQ(server.lastDelta.tableName, QStringLiteral("GN_EMPRE"));
    ASSERT_EQ(server.lastDelta.rows.size(), 1u);
    EXPECT_TRUE(server.lastDelta.rows[0].newValues[0].isEmpty());
    EXPECT_EQ(server.lastDelta.rows[0].newValues[1].toString(), QStringLiteral("después"));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message, QStringLiteral("El registro cambió en el servidor"));
    EXPECT_FALSE(result.rolledBack);
}

TEST_F(WireProtocolTest, InvokeWritesBackByReferenceArguments)
{
    std::vector<Variant> args{Variant::arrayOf({Variant(QStringLiteral("SELECT 1")), Variant(5)}), Variant(), Variant()};
    const Variant result = WireProtocol::invokeReply(
        4, serve(WireProtocol::invokeRequest(4, QStringLiteral("EjecutarSQL"), args)), args);

    EXPECT_EQ(server.lastMethod, QStringLiteral("EjecutarSQL"));
    EXPECT_EQ(result.toInt(), 3);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_TRUE(args[0].isArray());
    EXPECT_EQ(args[1].toString(), QStringLiteral("escrito por el servidor"));
    EXPECT_TRUE(args[2].isEmpty());
}

TEST_F(WireProtocolTest, ServerFailureBecomesErrorWithItsText)
{
    std::vector<Variant> args;
    try {
        WireProtocol::invokeReply(5, serve(WireProtocol::invokeRequest(5, QStringLiteral("Falla"), args)), args);
        FAIL() << "no error";
    } catch (const EProtocolError&) {
        FAIL() << "a refused call is no protocol fault";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Método no permitido: Falla"));
    }
    EXPECT_THROW(WireProtocol::getRecordsReply(6, serve(WireProtocol::getRecordsRequest(6, QStringLiteral("Falla"), {}, {}))),
                 EOleError);
}

TEST_F(WireProtocolTest, ReplyOverTheLimitBecomesError)
{
    const QByteArray reply = WireProtocol::serve(server, WireProtocol::getRecordsRequest(2, QStringLiteral("DtsGnEmpre"), {}, {}), 16);
    try {
        WireProtocol::getRecordsReply(2, reply);
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("supera el límite de trama de 16 bytes"))) << error.what();
    }
}

QByteArray cbor(const QCborValue& value)
{
    return value.toCbor();
}

TEST_F(WireProtocolTest, RequestsOutsideTheProtocolAreRefusedBeforeAnyCall)
{
    const QCborArray goodArgs{QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), QCborArray()};
    const struct {
        const char* what;
        QByteArray request;
    } cases[] = {
        {"not CBOR", QByteArray("\xff\x00garbage", 9)},
        {"truncated CBOR", WireProtocol::invokeRequest(1, QStringLiteral("Eco"), {Variant(1)}).chopped(2)},
        {"not a map", cbor(QCborArray{1, 2})},
        {"no id", cbor(QCborMap{{QStringLiteral("method"), QStringLiteral("getRecords")}, {QStringLiteral("args"), goodArgs}})},
        {"id zero", cbor(QCborMap{{QStringLiteral("id"), 0}, {QStringLiteral("method"), QStringLiteral("getRecords")}, {QStringLiteral("args"), goodArgs}})},
        {"unknown method", cbor(QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("drop")}, {QStringLiteral("args"), goodArgs}})},
        {"args not array", cbor(QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("getRecords")}, {QStringLiteral("args"), 5}})},
        {"wrong arg count", cbor(QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("getRecords")}, {QStringLiteral("args"), QCborArray{QStringLiteral("x")}}})},
        {"provider not text", cbor(QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("getRecords")}, {QStringLiteral("args"), QCborArray{1, QStringLiteral("x"), QCborArray()}}})},
        {"bad delta", cbor(QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("applyUpdates")}, {QStringLiteral("args"), QCborArray{QStringLiteral("p"), QCborArray{1}, 0}}})},
        {"bad variant", cbor(QCborMap{{QStringLiteral("id"), 1}, {QStringLiteral("method"), QStringLiteral("invoke")}, {QStringLiteral("args"), QCborArray{QStringLiteral("Eco"), QCborArray{QCborValue(QCborTag(0x56580009), 1)}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.lastMethod.clear();
        server.lastProvider.clear();
        EXPECT_THROW(serve(c.request), EProtocolError);
        EXPECT_TRUE(server.lastMethod.isEmpty());
        EXPECT_TRUE(server.lastProvider.isEmpty());
    }
}

TEST_F(WireProtocolTest, ReplyToAnotherRequestIsAProtocolFault)
{
    std::vector<Variant> args;
    const QByteArray reply = serve(WireProtocol::invokeRequest(7, QStringLiteral("Eco"), args));
    EXPECT_THROW(WireProtocol::invokeReply(8, reply, args), EProtocolError);
    EXPECT_THROW(WireProtocol::getRecordsReply(7, reply), EProtocolError);
}

TEST_F(WireProtocolTest, ErrorForAnUnreadableFrameCarriesIdZero)
{
    try {
        WireProtocol::applyUpdatesReply(12, WireProtocol::errorReply(0, QStringLiteral("Trama no válida: x")));
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Trama no válida: x"));
    }
}

} // namespace
