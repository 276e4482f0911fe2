#include "platform/core/Exceptions.h"
#include "server/engine/DatabaseUrl.h"
#include "tests/server/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseUrlTest, ReadsAPostgresAddressWithoutPassword)
{
    const DatabaseUrl url = DatabaseUrl::parse(QStringLiteral("postgresql://vorlix@db-host:5433/nomina"));
    EXPECT_EQ(url.engine, SqlEngine::Postgres);
    EXPECT_EQ(url.user, QStringLiteral("vorlix"));
    EXPECT_EQ(url.host, QStringLiteral("db-host"));
    EXPECT_EQ(url.port, 5433);
    EXPECT_EQ(url.database, QStringLiteral("nomina"));
    EXPECT_EQ(DatabaseUrl::parse(QStringLiteral("/tmp/server.db")).engine, SqlEngine::Sqlite);
}

TEST(DatabaseUrlTest, RefusesAPasswordInTheAddressWithoutRepeatingIt)
{
    try {
        DatabaseUrl::parse(QStringLiteral("postgresql://vorlix:Secreta9@db-host/nomina"));
        FAIL() << "the password was accepted";
    } catch (const EOleError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("PGPASSWORD"))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("~/.pgpass"))) << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("Secreta9"))) << error.what();
    }
}

TEST(DatabaseUrlTest, RequiresAVerifiedCertificateBeyondThisMachine)
{
    const struct {
        const char* url;
        const char* options;
    } cases[] = {
        {"postgresql://u@127.0.0.1/db", ""},
        {"postgresql://u@127.0.0.2:5433/db", ""},
        {"postgresql://u@LocalHost/db", ""},
        {"postgresql://u@[::1]/db", ""},
        {"postgresql://u@db-host/db", "sslmode=verify-full"},
        {"postgresql://u@10.0.0.5/db", "sslmode=verify-full"},
        {"postgresql://u@[2001:db8::1]/db", "sslmode=verify-full"},
        {"postgresql://u@localhost.example.com/db", "sslmode=verify-full"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseUrl::parse(QString::fromUtf8(c.url)).connectOptions(), QString::fromUtf8(c.options)) << c.url;
}

} // namespace
