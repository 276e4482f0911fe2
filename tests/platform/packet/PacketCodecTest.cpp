/*
 * Sends variants, packets, deltas, apply results and parameters through their wire form and checks
 * that they come back with the same kinds and values. Single values and structures are turned into
 * real CBOR bytes and parsed again, while a packet's rows travel outside CBOR as raw blocks after
 * its head. Malformed input must raise EConvertError, and a refused block must leave the packet as
 * it was.
 */
#include "platform/packet/PacketCodec.h"

#include "platform/core/Exceptions.h"

#include <QCborArray>
#include <gtest/gtest.h>

namespace {

// Stricter than comparing values, because the types must match first: a Smallint -5 and an Integer
// -5 are not identical. Arrays need equal bounds, and their elements are compared by the same rule
// at any depth.
bool identical(const Variant& a, const Variant& b)
{
    if (a.type() != b.type())
        return false;
    if (a.isArray()) {
        if (a.lowBound() != b.lowBound() || a.highBound() != b.highBound())
            return false;
        for (int i = a.lowBound(); i <= a.highBound(); ++i)
            if (!identical(a.at(i), b.at(i)))
                return false;
        return true;
    }
    // The types are already known to match, so an empty value never passes for a null one here,
    // and there is no content left to compare.
    if (a.isEmptyOrNull())
        return true;
    if (a.type() == Variant::Type::Bytes)
        return a.toBytes() == b.toBytes();
    return a == b;
}

Variant roundTrip(const Variant& value)
{
    // Goes down to bytes and back instead of handing over the CBOR value, so a kind that is lost
    // in serialization shows up too.
    const QByteArray bytes = PacketCodec::toCbor(value).toCbor();
    return PacketCodec::decodeVariant(QCborValue::fromCbor(bytes));
}

TEST(PacketCodecTest, VariantsKeepTheirKind)
{
    // Starts at 1 and holds a null and a nested array, so the bounds, the null and the recursion
    // all have to survive.
    Variant array = Variant::createArray(1, 3);
    array[1] = Variant(QStringLiteral("uno"));
    array[2] = Variant::null();
    array[3] = Variant::arrayOf({Variant(qint16(2)), Variant()});
    // The value -5 appears in three integer widths, which only the kind tells apart. The shift by
    // 40 gives a number beyond 32 bits, and 2.0 is a double that could come back as an integer if
    // its kind were not carried.
    const std::vector<Variant> cases{
        Variant(),
        Variant::null(),
        Variant(true),
        Variant(qint16(-5)),
        Variant(-5),
        Variant(qint64(-5)),
        Variant(qint64(1) << 40),
        Variant(2.0),
        Variant(Currency::fromScaled(-15000)),
        Variant(DateTime::encodeDateTime(2024, 2, 29, 13, 45, 10)),
        Variant(QString()),
        Variant(QStringLiteral("Señor ñandú")),
        Variant::fromBytes(QByteArray("\x00\xff", 2)),
        array,
    };
    for (const Variant& value : cases) {
        SCOPED_TRACE(value.typeName().toStdString());
        EXPECT_TRUE(identical(roundTrip(value), value));
    }
}

DataPacket samplePacket()
{
    DataPacket packet({
        {QStringLiteral("COD_EMPR"), FieldType::Smallint, 0, true, InUpdate | InWhere | InKey},
        {QStringLiteral("RMT_REGI"), FieldType::Largeint, 0, true, InUpdate | InWhere | InKey},
        {QStringLiteral("NOM_EMPL"), FieldType::String, 40},
        {QStringLiteral("FEC_PROC"), FieldType::DateTime},
        {QStringLiteral("SUE_BASI"), FieldType::Float},
        {QStringLiteral("VAL_BCD"), FieldType::BCD},
        {QStringLiteral("IND_ACTI"), FieldType::Boolean},
        {QStringLiteral("OBS_ERVA"), FieldType::Memo},
        {QStringLiteral("BMP_REPO"), FieldType::Graphic},
    });
    packet.setTableName(QStringLiteral("NM_ZLVNT"));
    // The key 1 << 35 does not fit in 32 bits. The 300 zero bytes would expose a length kept in
    // one byte or a copy that stops at the first NUL.
    packet.appendRow({Variant(1), Variant(qint64(1) << 35), Variant(QStringLiteral("Peña")),
                      Variant(DateTime::encodeDateTime(2023, 12, 31, 23, 59, 59)), Variant(1500000.25),
                      Variant(Currency::fromScaled(5)), Variant(false), Variant(QStringLiteral("a\r\nb")),
                      Variant::fromBytes(QByteArray(300, '\0'))});
    // Every column that is not part of the key is null, so each of those types is tested both with
    // a value and without one.
    packet.appendRow({Variant(2), Variant(qint64(2)), Variant::null(), Variant::null(), Variant::null(),
                      Variant::null(), Variant::null(), Variant::null(), Variant::null()});
    return packet;
}

// The packet as the wire carries it: its head through CBOR, its rows as the bytes of their blocks.
DataPacket carried(const DataPacket& packet)
{
    class Carrier : public RecordReceiver {
    public:
        void begin(const std::vector<PacketField>& fields, const QString& tableName) override
        {
            // Must run before receive: it replaces the packet with one that knows the columns,
            // which the rows need in order to be read.
            arrived = PacketCodec::decodeHeader(QCborValue::fromCbor(PacketCodec::toCbor(fields, tableName).toCbor()));
        }
        void receive(const RowBlock& block) override
        {
            // Copies the rows into bytes of their own, as a receiver at the other end of a
            // connection would hold them.
            const QByteArray bytes(reinterpret_cast<const char*>(block.rows()), block.size());
            arrived.receive(RowBlock(bytes, 0, block.rowCount()));
        }
        DataPacket arrived;
    } carrier;
    packet.sendTo(carrier);
    return carrier.arrived;
}

TEST(PacketCodecTest, PacketRoundTripKeepsColumnsRowsAndNulls)
{
    const DataPacket packet = samplePacket();
    const DataPacket decoded = carried(packet);
    EXPECT_EQ(decoded.tableName(), QStringLiteral("NM_ZLVNT"));
    EXPECT_EQ(decoded.fields(), packet.fields());
    // Stops the test if rows are missing, since the loops below read both by index.
    ASSERT_EQ(decoded.rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < int(packet.fields().size()); ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            EXPECT_TRUE(identical(decoded.value(row, column), packet.value(row, column)));
        }
}

TEST(PacketCodecTest, EmptyPacketStillDescribesItsColumns)
{
    // A packet without rows still has to announce its columns, so the receiving side can build an
    // empty data set of the right shape.
    DataPacket packet({{QStringLiteral("A"), FieldType::Integer}});
    const DataPacket decoded = carried(packet);
    EXPECT_EQ(decoded.rowCount(), 0);
    EXPECT_EQ(decoded.fields(), packet.fields());
}

TEST(PacketCodecTest, MalformedHeadsAndBlocksAreRefused)
{
    const QCborArray column{QStringLiteral("A"), qint64(FieldType::Integer), 0, false, 0};
    // A good head is the marker "VXP2", the table name and the list of columns. The entries fail
    // in turn by being undefined, being a plain string, carrying another marker, lacking the
    // columns, having a number as table name, using field type 99, and describing a column by its
    // name alone.
    const std::vector<QCborValue> heads{
        QCborValue(),
        QCborValue(QStringLiteral("otra cosa")),
        QCborArray{QStringLiteral("VXP1"), QStringLiteral("T"), QCborArray{column}},
        QCborArray{QStringLiteral("VXP2"), QStringLiteral("T")},
        QCborArray{QStringLiteral("VXP2"), 7, QCborArray{column}},
        QCborArray{QStringLiteral("VXP2"), QStringLiteral("T"), QCborArray{QCborArray{QStringLiteral("A"), 99, 0, false, 0}}},
        QCborArray{QStringLiteral("VXP2"), QStringLiteral("T"), QCborArray{QCborArray{QStringLiteral("A")}}},
    };
    for (size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(PacketCodec::decodeHeader(heads[i]), EConvertError);
    }
    // The same column in a well-formed head is accepted, so the refusals above are not caused by
    // the column itself.
    DataPacket packet = PacketCodec::decodeHeader(QCborArray{QStringLiteral("VXP2"), QStringLiteral("T"), QCborArray{column}});
    // A row of this single Integer column takes six bytes, the last four being the value with its
    // low byte first. This block is one byte short and must add nothing; the whole row sent next
    // is accepted and reads as 7, so the refusal did not spoil the packet.
    EXPECT_THROW(packet.receive(RowBlock(QByteArray("\x00\x00\x07\x00\x00", 5), 0, 1)), EConvertError);
    EXPECT_EQ(packet.rowCount(), 0);
    packet.receive(RowBlock(QByteArray("\x00\x00\x07\x00\x00\x00", 6), 0, 1));
    EXPECT_EQ(packet.value(0, 0).toInt(), 7);
}

TEST(PacketCodecTest, DeltaRoundTripKeepsKindsAndUnchangedColumns)
{
    Delta delta;
    delta.tableName = QStringLiteral("NM_PDDJE");
    delta.fields = {{QStringLiteral("RMT_REGI"), FieldType::Integer, 0, true, InUpdate | InWhere | InKey},
                    {QStringLiteral("OBS_ERVA"), FieldType::Memo}};
    delta.rows.push_back({UpdateKind::Insert, {Variant(), Variant()}, {Variant(1), Variant(QStringLiteral("x"))}});
    // In the new values an empty Variant means the column is unchanged, while a null means it is
    // set to null. Here column 0 keeps its 2 and column 1 goes from "y" to null, so the two must
    // not be confused on the way.
    delta.rows.push_back({UpdateKind::Modify, {Variant(2), Variant(QStringLiteral("y"))}, {Variant(), Variant::null()}});
    // A deleted row carries only its old values; the new ones stay an empty list after decoding.
    delta.rows.push_back({UpdateKind::Delete, {Variant(3), Variant::null()}, {}});
    const Delta decoded = PacketCodec::decodeDelta(QCborValue::fromCbor(PacketCodec::toCbor(delta).toCbor()));
    EXPECT_EQ(decoded.tableName, delta.tableName);
    EXPECT_EQ(decoded.fields, delta.fields);
    ASSERT_EQ(decoded.rows.size(), 3u);
    EXPECT_EQ(decoded.rows[1].kind, UpdateKind::Modify);
    EXPECT_FALSE(decoded.rows[1].isChanged(0));
    EXPECT_TRUE(decoded.rows[1].isChanged(1));
    EXPECT_TRUE(decoded.rows[1].value(1).isNull());
    EXPECT_EQ(decoded.rows[2].kind, UpdateKind::Delete);
    EXPECT_TRUE(decoded.rows[2].newValues.empty());

    QCborArray bad = PacketCodec::toCbor(delta).toArray();
    // Replaces the rows with one whose value lists hold one entry and none, although the delta has
    // two columns.
    bad[2] = QCborArray{QCborArray{0, QCborArray{1}, QCborArray{}}};
    EXPECT_THROW(PacketCodec::decodeDelta(bad), EConvertError);
}

TEST(PacketCodecTest, ApplyResultAndParamsRoundTrip)
{
    ApplyResult result;
    result.rolledBack = true;
    result.errors.push_back({1, QStringLiteral("El registro cambió"), {Variant(5), Variant()}});
    const ApplyResult decodedResult = PacketCodec::decodeApplyResult(QCborValue::fromCbor(PacketCodec::toCbor(result).toCbor()));
    EXPECT_TRUE(decodedResult.rolledBack);
    ASSERT_EQ(decodedResult.errors.size(), 1u);
    EXPECT_EQ(decodedResult.errors[0].row, 1);
    EXPECT_EQ(decodedResult.errors[0].message, QStringLiteral("El registro cambió"));
    // The second current value must come back empty, not null.
    EXPECT_TRUE(decodedResult.errors[0].currentValues[1].isEmpty());

    // The null parameter has no value to infer a type from, so its DateTime type has to travel
    // beside it.
    const std::vector<RemoteParam> params{{QStringLiteral("P_COD_EMPR"), FieldType::Smallint, ParamType::Input, Variant(qint16(3))},
                                          {QStringLiteral("P_FEC"), FieldType::DateTime, ParamType::Input, Variant::null()}};
    const auto decodedParams = PacketCodec::decodeParams(QCborValue::fromCbor(PacketCodec::toCbor(params).toCbor()));
    ASSERT_EQ(decodedParams.size(), 2u);
    EXPECT_EQ(decodedParams[0].name, QStringLiteral("P_COD_EMPR"));
    EXPECT_EQ(decodedParams[0].value.type(), Variant::Type::Smallint);
    EXPECT_EQ(decodedParams[1].dataType, FieldType::DateTime);
    EXPECT_TRUE(decodedParams[1].value.isNull());
}

} // namespace
