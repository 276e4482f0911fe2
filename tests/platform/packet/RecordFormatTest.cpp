#include "platform/core/Exceptions.h"
#include "platform/packet/DataPacket.h"

#include <gtest/gtest.h>

namespace {

const std::vector<FieldType> AllTypes{
    FieldType::String, FieldType::FixedChar, FieldType::WideString, FieldType::Smallint, FieldType::Integer,
    FieldType::Largeint, FieldType::Boolean, FieldType::Float, FieldType::Currency, FieldType::BCD,
    FieldType::Date, FieldType::Time, FieldType::DateTime, FieldType::Memo, FieldType::Blob, FieldType::Graphic,
};

std::vector<Variant> sampleRow()
{
    return {
        Variant(QStringLiteral("Año añadido")),
        Variant(QStringLiteral("AB  ")),
        Variant(QStringLiteral("Ωμέγα €")),
        Variant(qint16(-32768)),
        Variant(2147483647),
        Variant(qint64(9007199254740993LL)),
        Variant(true),
        Variant(1234.5678),
        Variant(0.1),
        Variant(Currency::fromScaled(123456789)),
        Variant(DateTime(45000.0)),
        Variant(DateTime(0.75)),
        Variant(DateTime(45000.5)),
        Variant(QStringLiteral("línea 1\r\nlínea 2")),
        Variant::fromBytes(QByteArray("\x00\x01\xff", 3)),
        Variant::fromBytes(QByteArray(1000, '\x7f')),
    };
}

TEST(RecordFormatTest, PackedRowGivesBackEveryValueWithItsType)
{
    const RecordFormat format(AllTypes);
    const std::vector<Variant> values = sampleRow();
    const PackedRow row = format.pack(values);
    for (int column = 0; column < format.columnCount(); ++column) {
        const Variant stored = format.value(row, column);
        SCOPED_TRACE(column);
        EXPECT_FALSE(format.isNull(row, column));
        EXPECT_EQ(stored.type(), RecordFormat::coerce(values[size_t(column)], AllTypes[size_t(column)]).type());
        if (stored.type() == Variant::Type::Bytes)
            EXPECT_EQ(stored.toBytes(), values[size_t(column)].toBytes());
        else
            EXPECT_TRUE(stored == RecordFormat::coerce(values[size_t(column)], AllTypes[size_t(column)]));
    }
}

TEST(RecordFormatTest, NullAndEmptyAreStoredAsNullAndEmptyTextsStayTexts)
{
    const RecordFormat format({FieldType::String, FieldType::Integer, FieldType::Memo, FieldType::String});
    const PackedRow row = format.pack({Variant::null(), Variant(), Variant(QString()), Variant(QStringLiteral("x"))});
    EXPECT_TRUE(format.isNull(row, 0));
    EXPECT_TRUE(format.value(row, 1).isNull());
    EXPECT_FALSE(format.isNull(row, 2));
    EXPECT_EQ(format.value(row, 2).toString(), QString());
    EXPECT_EQ(format.value(row, 3).toString(), QStringLiteral("x"));
}

TEST(RecordFormatTest, ValuesOfOtherTypesAreConvertedToTheColumnType)
{
    const RecordFormat format({FieldType::Smallint, FieldType::Float, FieldType::String, FieldType::BCD});
    const PackedRow row = format.pack({Variant(7), Variant(3), Variant(42), Variant(1.25)});
    EXPECT_EQ(format.value(row, 0).type(), Variant::Type::Smallint);
    EXPECT_EQ(format.value(row, 1).type(), Variant::Type::Double);
    EXPECT_EQ(format.value(row, 2).toString(), QStringLiteral("42"));
    EXPECT_EQ(format.value(row, 3).toCurrency().scaled(), 12500);
}

TEST(DataPacketTest, KeyFieldsComeFromTheFlagsAndNamesMatchWithoutCase)
{
    PacketField company{QStringLiteral("COD_EMPR"), FieldType::Smallint, 0, true, InUpdate | InWhere | InKey};
    PacketField number{QStringLiteral("RMT_REGI"), FieldType::Integer, 0, true, InUpdate | InWhere | InKey};
    PacketField name{QStringLiteral("NOM_EMPL"), FieldType::String, 40};
    DataPacket packet({company, name, number});
    EXPECT_EQ(packet.keyFields(), (QStringList{QStringLiteral("COD_EMPR"), QStringLiteral("RMT_REGI")}));
    EXPECT_EQ(packet.fieldIndex(QStringLiteral("nom_empl")), 1);
    EXPECT_EQ(packet.fieldIndex(QStringLiteral("OTRO")), -1);
    packet.appendRow({Variant(1), Variant(QStringLiteral("Ana")), Variant(7)});
    EXPECT_EQ(packet.value(0, 1).toString(), QStringLiteral("Ana"));
    EXPECT_THROW(packet.appendRow({Variant(1)}), EDatabaseError);
}

} // namespace
