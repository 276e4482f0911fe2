/*
 * Checks deriving, salting and comparing password hashes, without a session or a database. The
 * iteration counts stay between 1 and 10, which keeps the derivations quick.
 */
#include "server/session/PasswordHash.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

TEST(PasswordHashTest, DerivesPbkdf2HmacSha256)
{
    // The published test vector of PBKDF2-HMAC-SHA256: "password", salt "salt", one iteration.
    EXPECT_EQ(PasswordHash::derive(QStringLiteral("password"), QByteArrayLiteral("salt"), 1).toHex(),
              QByteArrayLiteral("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
}

TEST(PasswordHashTest, SaltsAreFreshAndChangeTheHash)
{
    const QByteArray first = PasswordHash::newSalt();
    const QByteArray second = PasswordHash::newSalt();
    EXPECT_EQ(first.size(), PasswordHash::saltSize);
    EXPECT_NE(first, second);
    // Secret and iteration count are equal on both sides, so only the salt can make the hashes
    // differ.
    EXPECT_NE(PasswordHash::derive(QStringLiteral("clave"), first, 10), PasswordHash::derive(QStringLiteral("clave"), second, 10));
}

TEST(PasswordHashTest, MatchesOnlyTheSameBytes)
{
    const QByteArray hash = PasswordHash::derive(QStringLiteral("clave"), QByteArrayLiteral("sal"), 5);
    QByteArray nearMiss = hash;
    // Flips the lowest bit of the last byte, so a comparison that stops early would miss the
    // difference.
    nearMiss[nearMiss.size() - 1] = char(nearMiss.back() ^ 1);
    EXPECT_TRUE(PasswordHash::matches(hash, PasswordHash::derive(QStringLiteral("clave"), QByteArrayLiteral("sal"), 5)));
    EXPECT_FALSE(PasswordHash::matches(hash, nearMiss));
    // A correct first half is not enough: 16 of the 32 bytes must not match.
    EXPECT_FALSE(PasswordHash::matches(hash, hash.left(16)));
    EXPECT_FALSE(PasswordHash::matches(hash, PasswordHash::derive(QStringLiteral("clave"), QByteArrayLiteral("sal"), 6)));
}

TEST(PasswordHashTest, RefusesANonPositiveIterationCount)
{
    EXPECT_THROW(PasswordHash::derive(QStringLiteral("clave"), QByteArrayLiteral("sal"), 0), Exception);
}
