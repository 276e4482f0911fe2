#include "framework/data/UGWEncripta.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(UGWEncriptaTest, StagesReverseComplementAndReadGroupsBackwards)
{
    EXPECT_EQ(InvertirCadena(QString()), QString());
    EXPECT_EQ(InvertirCadena(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(InvertirCadena(QStringLiteral("abcñ")), QStringLiteral("ñcba"));

    EXPECT_EQ(ComplementarDigitos(QString()), QString());
    EXPECT_EQ(ComplementarDigitos(QStringLiteral("0123456789")), QStringLiteral("9876543210"));

    EXPECT_EQ(DigitosACaracteres(QStringLiteral("560")), QStringLiteral("A"));
    EXPECT_EQ(DigitosACaracteres(QStringLiteral("560001")), QStringLiteral("Ad"));
}

struct DecodeCase {
    const char* stored;
    QString text;
};

// The stored values are worked out by hand from the stages, not by the encoder, so an encoder and a
// decoder that are wrong in the same way still fail here.
TEST(UGWEncriptaTest, DesencriptarCadenaGivesOneCharacterPerWholeGroup)
{
    const DecodeCase cases[] = {
        {"", QString()},
        {"934", QStringLiteral("A")},
        {"901934", QStringLiteral("Ab")},
        // 3k + 1 digits: the digit that ends up last after the reversal is dropped.
        {"5934", QStringLiteral("A")},
        {"5", QString()},
        // 3k + 2 digits: the last two make a character of their own ("78" read backwards is 87, "W").
        {"12934", QStringLiteral("AW")},
        {"12", QStringLiteral("W")},
        // A group reading 0 is a character inside the text, not its end.
        {"934999934", QStringLiteral("A") + QChar(0) + QStringLiteral("A")},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(DesencriptarCadena(QString::fromLatin1(c.stored)), c.text) << c.stored;
}

TEST(UGWEncriptaTest, NonDigitsRaiseAConversionErrorNamingThem)
{
    try {
        DesencriptarCadena(QStringLiteral("93x"));
        FAIL() << "a letter was taken for a digit";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'x'"))) << e.what();
    }
    EXPECT_THROW(ComplementarDigitos(QStringLiteral("12 ")), EConvertError);
    EXPECT_THROW(ComplementarDigitos(QStringLiteral("١٢٣")), EConvertError);  // digits of another script
    EXPECT_THROW(DigitosACaracteres(QStringLiteral("56-")), EConvertError);
    EXPECT_THROW(DigitosACaracteres(QStringLiteral("+12")), EConvertError);
}

TEST(UGWEncriptaTest, EncriptarCadenaIsTheInverseForCodesUpTo999)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("A"),
        QStringLiteral("ftp.servidor.local"),
        QStringLiteral("Contraseña Ñandú 2024!"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QString(QChar(999)),
    };
    for (const QString& text : texts) {
        const QString stored = EncriptarCadena(text);
        EXPECT_EQ(stored.size(), 3 * text.size());
        EXPECT_EQ(DesencriptarCadena(stored), text) << stored.toStdString();
    }
    EXPECT_EQ(EncriptarCadena(QStringLiteral("Ab")), QStringLiteral("901934"));
}

TEST(UGWEncriptaTest, EncriptarCadenaRefusesCharactersAbove999)
{
    EXPECT_THROW(EncriptarCadena(QStringLiteral("precio 10€")), EConvertError);
    EXPECT_THROW(EncriptarCadena(QString(QChar(1000))), EConvertError);
}

} // namespace
