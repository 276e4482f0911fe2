/*
 * Checks how values become the literals that are pasted into SQL text: quoted strings, plain
 * integers, doubles, and variants that take the form of the type they hold. The fixture sets a
 * comma as decimal separator and a point for thousands, so a conversion that followed the user's
 * settings would give visibly different text. Dates are the exception and do follow the short date
 * format. Values with no SQL form raise EConvertError.
 */
#include "platform/core/SqlLiteral.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Statements must not depend on the user's number and date formats, so every case runs under a
// format that differs from the literal syntax.
class SqlLiteralTest : public testing::Test {
protected:
    // Only the separators change; the short date format stays at its default, which the date cases
    // rely on.
    void SetUp() override
    {
        FormatSettings& fs = FormatSettings::instance();
        fs.decimalSeparator = u',';
        fs.thousandSeparator = u'.';
    }
    void TearDown() override { FormatSettings::instance().reset(); }
};

TEST_F(SqlLiteralTest, TextsAreQuotedWithInnerQuotesDoubled)
{
    // A null QString gives an empty text literal, not NULL. Only an empty or null Variant becomes
    // NULL.
    EXPECT_EQ(SqlLiteral::text(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlLiteral::text(QStringLiteral("Designación")), QStringLiteral("'Designación'"));
    // The four inner quotes become eight, so the text cannot close its own literal and add a
    // condition to the statement.
    EXPECT_EQ(SqlLiteral::text(QStringLiteral("x' OR '1'='1")), QStringLiteral("'x'' OR ''1''=''1'"));
}

TEST_F(SqlLiteralTest, IntegersArePlainDigits)
{
    EXPECT_EQ(SqlLiteral::number(qint64(0)), QStringLiteral("0"));
    EXPECT_EQ(SqlLiteral::number(qint64(-1234567)), QStringLiteral("-1234567"));
    EXPECT_EQ(SqlLiteral::number(std::numeric_limits<qint64>::max()), QStringLiteral("9223372036854775807"));
    // The smallest qint64 has no positive counterpart, so an implementation that negates first and
    // then writes digits would overflow here.
    EXPECT_EQ(SqlLiteral::number(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}

TEST_F(SqlLiteralTest, DoublesUseAPointNoGroupingAndNoExponentForOrdinaryValues)
{
    // Digits are the shortest that give the same double, so 0.1 does not show its binary tail.
    // Small and large values are written out in full, 1e-7 as 0.0000001 and 1e20 with all its
    // zeros, while 1e300 keeps its exponent.
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234.5"},
        {0.1, "0.1"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {100000.0, "100000"},
        {1e15, "1000000000000000"},
        {123456789.123, "123456789.123"},
        {1e-7, "0.0000001"},
        {1e20, "100000000000000000000"},
        {1e300, "1e+300"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SqlLiteral::number(value), QString::fromLatin1(expected)) << value;
}

TEST_F(SqlLiteralTest, DoublesWithoutASqlFormAreRefused)
{
    EXPECT_THROW(SqlLiteral::number(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(SqlLiteral::number(std::numeric_limits<double>::infinity()), EConvertError);
    EXPECT_THROW(SqlLiteral::number(-std::numeric_limits<double>::infinity()), EConvertError);
}

TEST_F(SqlLiteralTest, VariantsBecomeTheLiteralOfTheirType)
{
    // Currency counts in ten-thousandths: 125000 is 12.5, 30000 is 3 with no trailing zeros, and
    // -1 is -0.0001, where the sign must survive a whole part of zero. Booleans become 1 and 0.
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), "NULL"},
        {Variant::null(), "NULL"},
        {Variant(qint16(-7)), "-7"},
        {Variant(42), "42"},
        {Variant(qint64(10000000000)), "10000000000"},
        {Variant(true), "1"},
        {Variant(false), "0"},
        {Variant(1234.5), "1234.5"},
        {Variant(Currency::fromScaled(125000)), "12.5"},
        {Variant(Currency::fromScaled(30000)), "3"},
        {Variant(Currency::fromScaled(-1)), "-0.0001"},
        {Variant(Currency::fromScaled(std::numeric_limits<qint64>::min())), "-922337203685477.5808"},
        {Variant(QStringLiteral("O'Neil")), "'O''Neil'"},
        {Variant(DateTime::encodeDate(2024, 3, 5)), "'05/03/2024'"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SqlLiteral::of(value), QString::fromLatin1(expected)) << expected;
}

TEST_F(SqlLiteralTest, DatesFollowTheShortDateFormatInForceAndKeepTheirTime)
{
    // Built before the format changes, which shows that the format is read when the literal is
    // made. At midnight the time is left out; any other time follows the date.
    const Variant day(DateTime::encodeDate(2024, 3, 5));
    FormatSettings::instance().shortDateFormat = QStringLiteral("yyyy/mm/dd");
    EXPECT_EQ(SqlLiteral::of(day), QStringLiteral("'2024/03/05'"));

    EXPECT_EQ(SqlLiteral::of(Variant(DateTime::encodeDateTime(2024, 3, 5, 14, 30, 0))),
              QStringLiteral("'2024/03/05 14:30:00'"));
}

TEST_F(SqlLiteralTest, BytesAndArraysHaveNoLiteral)
{
    EXPECT_THROW(SqlLiteral::of(Variant::fromBytes("\x01\x02")), EConvertError);
    EXPECT_THROW(SqlLiteral::of(Variant::arrayOf({1, 2})), EConvertError);
}

} // namespace
