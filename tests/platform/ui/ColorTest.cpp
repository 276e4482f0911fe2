/*
 * Checks the conversions between TColor integers, Qt colours and texts, and the colour kept by a
 * control. A plain TColor holds its channels as blue, green, red from the high byte down, while a
 * system colour is a negative number that stands for a palette entry and is looked up at
 * conversion. Tables of cases run through parameterised tests, most of them in both directions,
 * and the single tests cover special values and other spellings.
 */
#include "platform/ui/Color.h"

#include "platform/core/Exceptions.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

struct RgbCase {
    TColor color;
    QColor expected;
};

class ColorToQt : public ::testing::TestWithParam<RgbCase> {};

// 12287023 is 0xBB7C2F: the lowest byte 2F is red, 7C is green and BB is blue, which gives
// QColor(0x2F, 0x7C, 0xBB). Converting back must yield the same integer.
TEST_P(ColorToQt, ReadsBlueGreenRed)
{
    EXPECT_EQ(Color::toQColor(GetParam().color), GetParam().expected);
    EXPECT_EQ(Color::fromQColor(GetParam().expected), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Colors, ColorToQt,
                         ::testing::Values(RgbCase{clRed, QColor(255, 0, 0)}, RgbCase{clBlue, QColor(0, 0, 255)},
                                           RgbCase{clLime, QColor(0, 255, 0)}, RgbCase{clGreen, QColor(0, 128, 0)},
                                           RgbCase{clNavy, QColor(0, 0, 128)}, RgbCase{clWhite, QColor(255, 255, 255)},
                                           RgbCase{0xE9E9E9, QColor(0xE9, 0xE9, 0xE9)},
                                           RgbCase{12287023, QColor(0x2F, 0x7C, 0xBB)},
                                           RgbCase{16744448, QColor(0x00, 0x80, 0xFF)}));

// Names the palette group and role that a system colour must be read from; the group matters for
// disabled text and inactive captions.
struct SystemCase {
    TColor color;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

class SystemColors : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemColors, ComeFromThePalette)
{
    QPalette palette;
    // Puts an unusual colour into this one entry, so a lookup in a different role or group is very
    // unlikely to match.
    palette.setColor(GetParam().group, GetParam().role, QColor(1, 2, 3));
    EXPECT_TRUE(Color::isSystemColor(GetParam().color));
    // System colours have the highest of 32 bits set, which makes the signed value negative.
    EXPECT_LT(GetParam().color, 0);
    EXPECT_EQ(Color::toQColor(GetParam().color, palette), QColor(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Palette, SystemColors,
                         ::testing::Values(SystemCase{clWindow, QPalette::Active, QPalette::Base},
                                           SystemCase{clWindowText, QPalette::Active, QPalette::Text},
                                           SystemCase{clBtnFace, QPalette::Active, QPalette::Button},
                                           SystemCase{clHighlight, QPalette::Active, QPalette::Highlight},
                                           SystemCase{clInfoBk, QPalette::Active, QPalette::ToolTipBase},
                                           SystemCase{clGrayText, QPalette::Disabled, QPalette::Text},
                                           SystemCase{clInactiveCaption, QPalette::Inactive, QPalette::Highlight}));

TEST(ColorTest, SpecialValues)
{
    EXPECT_EQ(clWindow, TColor(0x80000005));
    EXPECT_EQ(clInfoBk, TColor(0x80000018));
    EXPECT_FALSE(Color::isSystemColor(clNone));
    EXPECT_FALSE(Color::isSystemColor(clDefault));
    // The two special values stay distinguishable after conversion: clNone becomes a fully
    // transparent colour, clDefault an invalid one.
    EXPECT_EQ(Color::toQColor(clNone).alpha(), 0);
    EXPECT_FALSE(Color::toQColor(clDefault).isValid());
    EXPECT_EQ(Color::toRgb(clRed), clRed);
    // Without a palette argument, a system colour is resolved through the application's palette,
    // while clRed above passes unchanged.
    EXPECT_EQ(Color::toRgb(clWindow), Color::fromQColor(QApplication::palette().color(QPalette::Base)));
}

struct TextCase {
    TColor color;
    const char* text;
};

class ColorText : public ::testing::TestWithParam<TextCase> {};

// Writing prefers a name where there is one. Other values become "$" and eight hexadecimal digits,
// so 16744448 gives "$00FF8000", and reading that text returns the same number.
TEST_P(ColorText, RoundTrips)
{
    EXPECT_EQ(Color::toString(GetParam().color), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(Color::fromString(QString::fromLatin1(GetParam().text)), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Texts, ColorText,
                         ::testing::Values(TextCase{16514043, "$00FBFBFB"}, TextCase{16744448, "$00FF8000"},
                                           TextCase{clInfoBk, "clInfoBk"}, TextCase{clHighlight, "clHighlight"},
                                           TextCase{clRed, "clRed"}, TextCase{clSilver, "clSilver"},
                                           TextCase{clNone, "clNone"}, TextCase{0x00123456, "$00123456"}));

TEST(ColorTest, ReadingAcceptsOtherSpellings)
{
    EXPECT_EQ(Color::fromString(QStringLiteral("clinfobk")), clInfoBk);
    // An alias is accepted on reading only: this value is written back as "clSilver".
    EXPECT_EQ(Color::fromString(QStringLiteral("clLtGray")), clSilver);
    EXPECT_EQ(Color::fromString(QStringLiteral("$80000018")), clInfoBk);
    // Surrounding blanks are ignored, and decimal 255 is 0x0000FF, the red byte alone.
    EXPECT_EQ(Color::fromString(QStringLiteral(" 255 ")), clRed);
    // The signed decimal form of 0x80000005: -2147483648 plus 5.
    EXPECT_EQ(Color::fromString(QStringLiteral("-2147483643")), clWindow);
    EXPECT_THROW(Color::fromString(QStringLiteral("rojo")), EConvertError);
    // Needs 33 bits; cutting it to 32 would silently give black, so it is rejected.
    EXPECT_THROW(Color::fromString(QStringLiteral("$100000000")), EConvertError);
}

TEST(ColorTest, AControlKeepsItsColourAsTheInteger)
{
    QLineEdit edit;
    EXPECT_EQ(Color::controlColor(edit), clWindow);
    // The control remembers the system constant itself, so reading it gives clInfoBk and not the
    // colour it resolved to. Its palette receives the resolved colour for painting.
    Color::setControlColor(edit, clInfoBk);
    EXPECT_EQ(Color::controlColor(edit), clInfoBk);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette(&edit).color(QPalette::ToolTipBase));
    Color::setControlColor(edit, clRed);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 0, 0));
    // Withdraws the colour set before, after which the control reports clWindow as it did when
    // untouched.
    Color::setControlColor(edit, clDefault);
    EXPECT_EQ(Color::controlColor(edit), clWindow);
}

} // namespace
