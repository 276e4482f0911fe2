/*
 * Packs rows into the compact record format and reads them back, checking values, types, nulls and
 * sizes. Values pass through RecordFormat::coerce on their way to a column, so expectations are
 * built with the same function rather than from the raw input. RowWriter is checked against
 * itself: its typed setters must leave the same bytes, or raise the same message, as setValue with
 * the equivalent variant. The last test covers DataPacket, which adds named fields and key flags
 * on top of such rows.
 */
#include "platform/core/Exceptions.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/RowWriter.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The position in this list ties a type to its value in sampleRow, so the two must keep the same
// order and length. The tests also rely on single positions: 13 has to stay the Memo.
const std::vector<FieldType> AllTypes{
    FieldType::String, FieldType::FixedChar, FieldType::WideString, FieldType::Smallint, FieldType::Integer,
    FieldType::Largeint, FieldType::Boolean, FieldType::Float, FieldType::Currency, FieldType::BCD,
    FieldType::Date, FieldType::Time, FieldType::DateTime, FieldType::Memo, FieldType::Blob, FieldType::Graphic,
};

std::vector<Variant> sampleRow()
{
    // Values sit at the edges where a wrong width or conversion shows: the lowest 16-bit and
    // highest 32-bit integers, and 9007199254740993, which is 2^53 + 1 and would lose its last
    // unit if it passed through a double. The texts mix one-, two- and three-byte UTF-8
    // characters. The three-byte blob is given its length because it starts with a zero byte.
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
        // The type expected is that of the coerced value, not of the one handed in: the Currency
        // column, for example, is given the double 0.1.
        EXPECT_EQ(stored.type(), RecordFormat::coerce(values[size_t(column)], AllTypes[size_t(column)]).type());
        if (stored.type() == Variant::Type::Bytes)
            EXPECT_EQ(stored.toBytes(), values[size_t(column)].toBytes());
        else
            EXPECT_TRUE(stored == RecordFormat::coerce(values[size_t(column)], AllTypes[size_t(column)]));
    }
}

TEST(RecordFormatTest, NullAndEmptyAreStoredAsNullAndEmptyTextsStayTexts)
{
    // The unassigned Variant() is stored as null just like Variant::null(), while a text built
    // from a null QString is still a text and must come back empty but not null.
    const RecordFormat format({FieldType::String, FieldType::Integer, FieldType::Memo, FieldType::String});
    const PackedRow row = format.pack({Variant::null(), Variant(), Variant(QString()), Variant(QStringLiteral("x"))});
    EXPECT_TRUE(format.isNull(row, 0));
    EXPECT_TRUE(format.value(row, 1).isNull());
    EXPECT_FALSE(format.isNull(row, 2));
    EXPECT_EQ(format.value(row, 2).toString(), QString());
    EXPECT_EQ(format.value(row, 3).toString(), QStringLiteral("x"));
}

// Nulls take no room but their bit, so every mix of present and null columns must read back as
// written, whatever the columns' sizes and however long the texts around them.
TEST(RecordFormatTest, EveryMixOfNullsEmptyTextsDatesAndMemosReadsBackAsWritten)
{
    const RecordFormat format(AllTypes);
    const std::vector<Variant> full = sampleRow();
    // 70000 characters is more than 65535, so a text end kept in 16 bits would wrap and the
    // columns behind it would read wrongly.
    const QString longMemo = QString(70000, u'ñ') + QStringLiteral("\r\nfin");
    // Six bits steer sixteen columns, a bit serving the columns whose number leaves the same
    // remainder by 6. Mask 2 sets bit 1 and so touches columns 1, 7 and 13: the number in 7
    // becomes null, while the texts in 1 and 13, being in odd columns, become empty texts. The
    // texts in 0 and 2 become null when their bits are set.
    for (int mask = 0; mask < 64; ++mask) {
        std::vector<Variant> values = full;
        for (size_t column = 0; column < values.size(); ++column)
            if ((mask >> (column % 6)) & 1)
                values[column] = values[column].isString() && column % 2 ? Variant(QString()) : Variant::null();
        // Done after the nulls are placed, so the long memo wins over them: with mask 3 column 13
        // was just emptied and now holds the long text, followed by a blob and a graphic whose
        // positions depend on it.
        if (mask % 3 == 0)
            values[13] = Variant(longMemo);
        const PackedRow row = format.pack(values);
        // rowSize must find the end of the row from its bytes alone. checkedRowSize is also told
        // how many bytes there are, and answers 0 when the row would run past them, so one byte
        // less is enough to refuse it.
        ASSERT_EQ(format.rowSize(row.data()), row.size());
        ASSERT_EQ(format.checkedRowSize(row.data(), row.size()), row.size());
        EXPECT_EQ(format.checkedRowSize(row.data(), row.size() - 1), 0u) << "a row cut short is refused";
        for (int column = 0; column < format.columnCount(); ++column) {
            SCOPED_TRACE(testing::Message() << "mask " << mask << ", column " << column);
            const Variant expected = RecordFormat::coerce(values[size_t(column)], AllTypes[size_t(column)]);
            const Variant stored = format.value(row, column);
            ASSERT_EQ(format.isNull(row, column), expected.isNull());
            ASSERT_EQ(stored.type(), expected.type());
            // A null pair needs no further comparison, since its null state and type have already
            // been matched.
            if (stored.type() == Variant::Type::Bytes)
                EXPECT_EQ(stored.toBytes(), expected.toBytes());
            else if (!stored.isNull())
                EXPECT_TRUE(stored == expected);
        }
    }
}

TEST(RecordFormatTest, NullsTakeNoRoomButTheirBit)
{
    const RecordFormat format({FieldType::DateTime, FieldType::DateTime, FieldType::String, FieldType::Float});
    const PackedRow empty = format.pack({Variant::null(), Variant::null(), Variant::null(), Variant::null()});
    const PackedRow one = format.pack({Variant(DateTime(45000.0)), Variant::null(), Variant(QStringLiteral("ab")), Variant::null()});
    // A width byte and the mask; then 8 bytes of the date, one end and the text's two bytes.
    EXPECT_EQ(empty.size(), 2u);
    // That makes 13 bytes. The null date and the null float add nothing, and the mask for four
    // columns still fits in one byte.
    EXPECT_EQ(one.size(), 2u + 8u + 1u + 2u);
}

// The row one write makes, or the error it raised.
QByteArray written(FieldType type, const std::function<void(RowWriter&)>& write)
{
    const RecordFormat format({type});
    RowWriter writer(format);
    // Only the setter stands inside the try, so an exception while the row is closed or taken is
    // not mistaken for a refused value. Returning the message as bytes lets the caller compare two
    // failures with the same equality it uses for two rows.
    try {
        write(writer);
    } catch (const Exception& error) {
        return error.message().toUtf8();
    }
    writer.endRow();
    return writer.takeBlock().bytes();
}

// The engines write rows with the typed setters; what lands must be what the variant of the same
// value would have made, conversions and their failures included.
TEST(RecordFormatTest, TypedWritesStoreWhatTheVariantWouldStore)
{
    // Several values do not fit their column on purpose: 40000 is above the 16-bit maximum of
    // 32767, and 1 << 40 needs more than 32 bits. Text lengths count UTF-8 bytes, not characters:
    // "año €" has 5 characters but takes 8 bytes, two for ñ and three for €. The blob needs its
    // length too, as it begins with a zero byte.
    const struct {
        FieldType type;
        std::function<void(RowWriter&)> typed;
        Variant value;
    } cases[] = {
        {FieldType::Smallint, [](RowWriter& w) { w.setInteger(0, -12); }, Variant(qint64(-12))},
        {FieldType::Smallint, [](RowWriter& w) { w.setInteger(0, 40000); }, Variant(qint64(40000))},
        {FieldType::Integer, [](RowWriter& w) { w.setInteger(0, 2000000000); }, Variant(qint64(2000000000))},
        {FieldType::Integer, [](RowWriter& w) { w.setInteger(0, qint64(1) << 40); }, Variant(qint64(1) << 40)},
        {FieldType::Largeint, [](RowWriter& w) { w.setInteger(0, qint64(1) << 40); }, Variant(qint64(1) << 40)},
        {FieldType::Boolean, [](RowWriter& w) { w.setInteger(0, 2); }, Variant(qint64(2))},
        {FieldType::Float, [](RowWriter& w) { w.setInteger(0, 7); }, Variant(qint64(7))},
        {FieldType::BCD, [](RowWriter& w) { w.setInteger(0, 7); }, Variant(qint64(7))},
        {FieldType::DateTime, [](RowWriter& w) { w.setInteger(0, 7); }, Variant(qint64(7))},
        {FieldType::String, [](RowWriter& w) { w.setInteger(0, 7); }, Variant(qint64(7))},
        {FieldType::Currency, [](RowWriter& w) { w.setNumber(0, 0.1); }, Variant(0.1)},
        {FieldType::Integer, [](RowWriter& w) { w.setNumber(0, 2.5); }, Variant(2.5)},
        {FieldType::Memo, [](RowWriter& w) { w.setNumber(0, 1.5); }, Variant(1.5)},
        {FieldType::Date, [](RowWriter& w) { w.setDate(0, 45000.25); }, Variant(DateTime(45000.25))},
        {FieldType::FixedChar, [](RowWriter& w) { w.setDate(0, 45000.25); }, Variant(DateTime(45000.25))},
        {FieldType::WideString, [](RowWriter& w) { w.setText(0, "año €", 8); }, Variant(QStringLiteral("año €"))},
        {FieldType::Date, [](RowWriter& w) { w.setText(0, "no es fecha", 11); }, Variant(QStringLiteral("no es fecha"))},
        {FieldType::Integer, [](RowWriter& w) { w.setText(0, "42", 2); }, Variant(QStringLiteral("42"))},
        {FieldType::Blob, [](RowWriter& w) { w.setBytes(0, "\0\1", 2); }, Variant::fromBytes(QByteArray("\0\1", 2))},
        {FieldType::Boolean, [](RowWriter& w) { w.setBoolean(0, true); }, Variant(true)},
        {FieldType::Integer, [](RowWriter& w) { w.setBoolean(0, true); }, Variant(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.value.typeName().toStdString());
        // Two separate writers run, one per route. A value that is refused passes as long as both
        // routes give the same message.
        EXPECT_EQ(written(c.type, c.typed), written(c.type, [&](RowWriter& w) { w.setValue(0, c.value); }));
    }
}

TEST(RecordFormatTest, ValuesOfOtherTypesAreConvertedToTheColumnType)
{
    const RecordFormat format({FieldType::Smallint, FieldType::Float, FieldType::String, FieldType::BCD});
    const PackedRow row = format.pack({Variant(7), Variant(3), Variant(42), Variant(1.25)});
    EXPECT_EQ(format.value(row, 0).type(), Variant::Type::Smallint);
    EXPECT_EQ(format.value(row, 1).type(), Variant::Type::Double);
    EXPECT_EQ(format.value(row, 2).toString(), QStringLiteral("42"));
    // The scaled form counts ten-thousandths: 1.25 x 10000 = 12500.
    EXPECT_EQ(format.value(row, 3).toCurrency().scaled(), 12500);
}

TEST(DataPacketTest, KeyFieldsComeFromTheFlagsAndNamesMatchWithoutCase)
{
    // The plain name column is placed between the two keys, so keyFields has to select by the
    // InKey flag and still keep column order.
    PacketField company{QStringLiteral("COD_EMPR"), FieldType::Smallint, 0, true, InUpdate | InWhere | InKey};
    PacketField number{QStringLiteral("RMT_REGI"), FieldType::Integer, 0, true, InUpdate | InWhere | InKey};
    PacketField name{QStringLiteral("NOM_EMPL"), FieldType::String, 40};
    DataPacket packet({company, name, number});
    EXPECT_EQ(packet.keyFields(), (QStringList{QStringLiteral("COD_EMPR"), QStringLiteral("RMT_REGI")}));
    EXPECT_EQ(packet.fieldIndex(QStringLiteral("nom_empl")), 1);
    EXPECT_EQ(packet.fieldIndex(QStringLiteral("OTRO")), -1);
    packet.appendRow({Variant(1), Variant(QStringLiteral("Ana")), Variant(7)});
    EXPECT_EQ(packet.value(0, 1).toString(), QStringLiteral("Ana"));
    // A row must bring one value per field; one value for three fields is refused.
    EXPECT_THROW(packet.appendRow({Variant(1)}), EDatabaseError);
}

} // namespace
