/*
 * Runs requests through WireProtocol::serve against a fake server in memory, with no socket, and
 * hands the resulting frames to the client-side readers. Calls such as invoke and applyUpdates are
 * answered in one frame, while a getRecords reply is a stream: a head, frames of rows and an end,
 * which RecordsReply takes one by one and passes to a RecordReceiver. The id given to a request
 * must be the one its reader expects. Errors come in two kinds that the tests keep apart:
 * EOleError for a call or reply that failed, and EProtocolError for frames that break the protocol
 * itself.
 */
#include "platform/packet/WireProtocol.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/RecordsReply.h"
#include "tests/platform/packet/FakeRemoteServer.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

namespace {

// 1 MiB, 1048576 bytes: ample for the replies here, so only the test that passes its own limit
// runs into it.
constexpr qsizetype Limit = 1 << 20;

// What a receiver was handed, in the order it came.
class Arrivals : public RecordReceiver {
public:
    void begin(const std::vector<PacketField>& fields, const QString& tableName) override
    {
        // The packet takes the call before it is logged, so a call that throws leaves no entry.
        packet.begin(fields, tableName);
        log << QStringLiteral("begin");
    }
    void receive(const RowBlock& block) override
    {
        packet.receive(block);
        log << QStringLiteral("rows %1").arg(block.rowCount());
    }

    DataPacket packet;
    QStringList log;
};

class WireProtocolTest : public ::testing::Test {
protected:
    // The frames of the reply, in order.
    QList<QByteArray> frames(const QByteArray& request, qsizetype limit = Limit)
    {
        // serve hands a frame over in two parts, head and body; joined they are what the client
        // reads as one frame. An exception from serve passes through to the test.
        QList<QByteArray> written;
        WireProtocol::serve(server, request, limit,
                            [&](const QByteArray& head, const QByteArray& body) { written.append(head + body); });
        return written;
    }
    // The reply of a call answered in one frame.
    QByteArray serve(const QByteArray& request)
    {
        const QList<QByteArray> written = frames(request);
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form. If there is no frame, value(0) yields an empty array instead of reading out of
        // range.
        EXPECT_EQ(written.size(), 1);
        return written.value(0);
    }
    // Reads the frames of a getRecords reply into receiver as the client does; raises what ends it.
    static void read(qint64 id, const QList<QByteArray>& reply, RecordReceiver& receiver)
    {
        // take answers true only for the frame that ends the reply, so an early or a missing end
        // fails here. When the reply ends in an error, take throws and the rows already handed
        // over stay in the receiver.
        RecordsReply stream(id, receiver);
        for (qsizetype i = 0; i < reply.size(); ++i)
            EXPECT_EQ(stream.take(reply[i]), i == reply.size() - 1) << "frame " << i;
    }
    // Sends no statement and no parameters; the provider's name alone selects what the fake server
    // answers.
    DataPacket records(qint64 id, const QString& provider, qsizetype limit = Limit)
    {
        DataPacket packet;
        read(id, frames(WireProtocol::getRecordsRequest(id, provider, {}, {}), limit), packet);
        return packet;
    }

    FakeRemoteServer server;
};

TEST_F(WireProtocolTest, GetRecordsCarriesStatementParamsAndPacket)
{
    const std::vector<RemoteParam> params{{QStringLiteral("P_COD_EMPR"), FieldType::Integer, ParamType::Input, Variant(7)}};
    DataPacket packet;
    read(3, frames(WireProtocol::getRecordsRequest(3, QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM GN_EMPRE"),
                                                   params)),
         packet);

    EXPECT_EQ(server.lastProvider, QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(server.lastCommandText, QStringLiteral("SELECT * FROM GN_EMPRE"));
    ASSERT_EQ(server.lastParams.size(), 1u);
    EXPECT_EQ(server.lastParams[0].name, QStringLiteral("P_COD_EMPR"));
    // The parameter's type has to survive the trip as well as its value, or the server would bind
    // something else than the client declared.
    EXPECT_EQ(server.lastParams[0].value.type(), Variant::Type::Integer);
    EXPECT_EQ(server.lastParams[0].value.toInt(), 7);
    EXPECT_EQ(packet.fields(), FakeRemoteServer::samplePacket().fields());
    EXPECT_EQ(packet.tableName(), QStringLiteral("GN_EMPRE"));
    ASSERT_EQ(packet.rowCount(), 2);
    EXPECT_EQ(packet.value(0, 1).toString(), QStringLiteral("Vorlix Demo S.A."));
    // A null in a row must arrive as null and not as an empty text.
    EXPECT_TRUE(packet.value(1, 1).isNull());
}

TEST_F(WireProtocolTest, ApplyUpdatesCarriesDeltaAndErrors)
{
    Delta delta;
    delta.tableName = QStringLiteral("GN_EMPRE");
    delta.fields = FakeRemoteServer::samplePacket().fields();
    // The first new value is left unassigned while its old value is 1. It must reach the server
    // still unassigned, since turning it into a null or a number would change what the delta says
    // about that column.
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
    // The same vector is used twice: its values go out with the request, then invokeReply writes
    // the server's values over them. Here the fake server changes the second argument, while the
    // nested array and the unassigned third one must come back with their kinds intact.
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
        // This handler stands before the one for EOleError so that a protocol error cannot be
        // taken for a refused call, even if one type derives from the other.
        FAIL() << "a refused call is no protocol fault";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Método no permitido: Falla"));
    }
    // The same refusal has to work for a streamed reply, which is read by RecordsReply and not by
    // invokeReply.
    EXPECT_THROW(records(6, QStringLiteral("Falla")), EOleError);
}

TEST_F(WireProtocolTest, FrameOverTheLimitBecomesError)
{
    try {
        records(2, QStringLiteral("DtsGnEmpre"), 16);
        FAIL() << "no error";
    } catch (const EOleError& error) {
        // The message is itself longer than 16 bytes and still arrives, so the limit that stops
        // the rows does not stop the error that reports it.
        EXPECT_TRUE(error.message().contains(QStringLiteral("supera el límite de trama de 16 bytes"))) << error.what();
    }
}

TEST_F(WireProtocolTest, RowsOfManyBlocksStreamFrameByFrameAndReadBackEqual)
{
    const QList<QByteArray> reply = frames(WireProtocol::getRecordsRequest(4, QStringLiteral("Muchos"), {}, {}));
    // The head, more than one block of rows, the end.
    ASSERT_GT(reply.size(), 3);
    // Skips the head at 0 and the end at the last position. A block may run over SmallBlock by up
    // to 64 bytes, and the frame adds its own head.
    for (qsizetype i = 1; i + 1 < reply.size(); ++i)
        EXPECT_LE(reply[i].size(), FakeRemoteServer::SmallBlock + 64 + WireProtocol::RowsHeadSize);
    Arrivals arrivals;
    RecordsReply stream(4, arrivals);
    EXPECT_FALSE(stream.take(reply[0]));
    EXPECT_FALSE(stream.take(reply[1]));
    // The first rows are there before the rest have been read.
    ASSERT_GT(arrivals.packet.rowCount(), 0);
    EXPECT_EQ(arrivals.packet.value(0, 1).toString(), QStringLiteral("Empresa número 0"));
    for (qsizetype i = 2; i < reply.size(); ++i)
        EXPECT_EQ(stream.take(reply[i]), i == reply.size() - 1);
    ASSERT_EQ(arrivals.packet.rowCount(), FakeRemoteServer::ManyRows);
    // Rows carry their own number, so a block that was lost, repeated or swapped would show at
    // once.
    for (int row = 0; row < FakeRemoteServer::ManyRows; ++row) {
        EXPECT_EQ(arrivals.packet.value(row, 0).toInt(), row);
        EXPECT_EQ(arrivals.packet.value(row, 1).toString(), QStringLiteral("Empresa número %1").arg(row));
    }
    // The receiver hears of the head and of the row frames, but not of the end: a reply of 5
    // frames gives one "begin" and three "rows", 4 entries.
    EXPECT_EQ(arrivals.log.size(), reply.size() - 1);
}

TEST_F(WireProtocolTest, DamagedBlockEndsOnlyItsReply)
{
    // The row count is stated apart from the bytes, which lets a case claim a count that its bytes
    // do not bear out.
    const auto rowsFrame = [](qint64 id, int rows, const QByteArray& bytes) { return WireProtocol::rowsHead(id, rows) + bytes; };
    const QByteArray good = FakeRemoteServer::sampleRows(FakeRemoteServer::samplePacket());
    // Keeps only the head of a real reply; the frames after it are built by hand.
    const QList<QByteArray> head = frames(WireProtocol::getRecordsRequest(5, QStringLiteral("DtsGnEmpre"), {}, {})).mid(0, 1);
    // Claims 4 rows, as many as the two good blocks around the damaged one hold together.
    const QByteArray end = QCborMap{{QStringLiteral("id"), 5}, {QStringLiteral("end"), 4}}.toCborValue().toCbor();
    const struct {
        const char* what;
        QByteArray frame;
    } cases[] = {
        {"a row of garbage", rowsFrame(5, 2, good.left(good.size() - 4) + QByteArray(4, '\xff'))},
        {"rows cut short", rowsFrame(5, 2, good.chopped(3))},
        {"bytes past the rows", rowsFrame(5, 2, good + QByteArray(1, '\0'))},
        {"more rows than bytes", rowsFrame(5, 90, good)},
        {"a head cut short", rowsFrame(5, 2, good).left(7)},
        {"rows of another request", rowsFrame(6, 2, good)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arrivals arrivals;
        RecordsReply reply(5, arrivals);
        // take must not throw on the damaged frame, nor on the good one after it. The reader goes
        // on swallowing frames until the end, because leaving them unread would make the next
        // reply on the same connection start in the middle of this one. The error is kept and
        // raised when the end arrives.
        for (const QByteArray& frame : head + QList<QByteArray>{rowsFrame(5, 2, good), c.frame, rowsFrame(5, 2, good)})
            EXPECT_FALSE(reply.take(frame));
        try {
            reply.take(end);
            ADD_FAILURE() << "no error";
        } catch (const EProtocolError&) {
            ADD_FAILURE() << "a damaged block is no fault of the connection";
        } catch (const EOleError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("La respuesta del servidor llegó dañada"))) << error.what();
        }
        // Nothing from the damaged block on reached the receiver.
        EXPECT_EQ(arrivals.log, (QStringList{QStringLiteral("begin"), QStringLiteral("rows 2")}));
        // Goes through a new RecordsReply, since the damage belongs to the reader of one reply.
        EXPECT_EQ(records(7, QStringLiteral("DtsGnEmpre")).rowCount(), 2) << "the next reply reads as ever";
    }
}

TEST_F(WireProtocolTest, FailureHalfWayEndsTheReplyWithTheServersText)
{
    Arrivals arrivals;
    try {
        // Here the last frame carries the failure instead of an end, so take raises the server's
        // text as it is, without the wording used for a damaged reply.
        read(8, frames(WireProtocol::getRecordsRequest(8, QStringLiteral("Mitad"), {}, {})), arrivals);
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("La consulta se detuvo a mitad"));
    }
    EXPECT_EQ(arrivals.packet.rowCount(), 10) << "the rows sent before the failure arrived";
}

TEST_F(WireProtocolTest, ReplyClaimingMoreRowsThanItSentIsDamaged)
{
    QList<QByteArray> reply = frames(WireProtocol::getRecordsRequest(9, QStringLiteral("DtsGnEmpre"), {}, {}));
    // The true end is replaced by one that claims 3 rows after 2 were sent. Without this
    // comparison a lost block would pass for a shorter result.
    reply.last() = QCborMap{{QStringLiteral("id"), 9}, {QStringLiteral("end"), 3}}.toCborValue().toCbor();
    DataPacket packet;
    try {
        read(9, reply, packet);
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("llegaron 2 filas de las 3 enviadas"))) << error.what();
    }
}

QByteArray cbor(const QCborValue& value)
{
    // Taking a QCborValue lets the table below pass arrays and maps alike, as both convert to it.
    return value.toCbor();
}

TEST_F(WireProtocolTest, RequestsOutsideTheProtocolAreRefusedBeforeAnyCall)
{
    // Arguments that would be accepted, so that a case using them is refused for its id or method
    // and for nothing else.
    const QCborArray goodArgs{QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1"), QCborArray()};
    // The cases go from the outside in: bytes that do not parse, then a wrong envelope, then wrong
    // arguments, down to a single value under a tag that is no variant. The first needs its length
    // of 9 spelled out because its second byte is zero.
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
        // The server is shared by the cases, so its records are cleared first; finding them empty
        // afterwards then proves that no call was made for this request.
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
    // An answer with another id means that the two sides are out of step, so it is a protocol
    // error. This differs from a row frame with a foreign id inside a running reply, which only
    // damages that reply.
    EXPECT_THROW(WireProtocol::invokeReply(8, reply, args), EProtocolError);
    DataPacket packet;
    EXPECT_THROW(RecordsReply(7, packet).take(reply), EProtocolError);
}

TEST_F(WireProtocolTest, ErrorForAnUnreadableFrameCarriesIdZero)
{
    try {
        // A request that could not be read has no id to send back, so its error goes out with 0.
        // The reader waiting for 12 must accept that and raise the text, whereas another non-zero
        // id would be a protocol error.
        WireProtocol::applyUpdatesReply(12, WireProtocol::errorReply(0, QStringLiteral("Trama no válida: x")));
        FAIL() << "no error";
    } catch (const EOleError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Trama no válida: x"));
    }
}

} // namespace
