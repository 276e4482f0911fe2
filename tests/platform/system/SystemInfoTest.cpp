/*
 * Checks what SystemInfo reports about the machine in two ways. Where a result can be computed
 * from given input, as with the address order and the memory text, exact values are compared.
 * Where it depends on the machine running the tests, only properties that hold on any host are
 * checked, such as available space not exceeding the total.
 */
#include "platform/system/SystemInfo.h"

#include "platform/core/Exceptions.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Turns texts into addresses in the given order, which matters because the ordering under test
// depends on it.
QList<QHostAddress> addresses(std::initializer_list<const char*> texts)
{
    QList<QHostAddress> list;
    for (const char* text : texts)
        list << QHostAddress(QString::fromLatin1(text));
    return list;
}

struct OrderCase {
    const char* what;
    QList<QHostAddress> resolved;
    QList<QHostAddress> interfaces;
    QStringList expected;
};

TEST(SystemInfoTest, AnInterfaceAddressGoesFirstOnlyWhenTheNameResolvesToLoopback)
{
    const QList<QHostAddress> interfaces = addresses({"127.0.0.1", "::1", "fe80::1", "192.168.1.5", "10.0.0.2"});
    const OrderCase cases[] = {
        {"loopback only", addresses({"127.0.1.1"}), interfaces, {"192.168.1.5", "127.0.1.1"}},
        {"reachable first", addresses({"10.1.1.1", "127.0.0.1"}), interfaces, {"10.1.1.1", "127.0.0.1"}},
        {"reachable later", addresses({"127.0.0.1", "10.1.1.1"}), interfaces, {"127.0.0.1", "10.1.1.1"}},
        {"IPv6 is left out", addresses({"::1", "2001:db8::1", "10.1.1.1"}), interfaces, {"10.1.1.1"}},
        {"nothing resolved", {}, interfaces, {"192.168.1.5"}},
        {"no interface either", addresses({"127.0.1.1"}), addresses({"127.0.0.1", "::1"}), {"127.0.1.1"}},
        {"nothing at all", {}, {}, {}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(SystemInfo::orderIpv4Addresses(c.resolved, c.interfaces), c.expected) << c.what;
}

TEST(SystemInfoTest, LocalAddressesAreDottedIpv4Texts)
{
    // A machine without an IPv4 address may give an empty list; the loop then checks nothing and
    // the test passes.
    for (const QString& text : SystemInfo::localIpv4Addresses())
        EXPECT_EQ(QHostAddress(text).protocol(), QAbstractSocket::IPv4Protocol) << text.toStdString();
}

TEST(SystemInfoTest, ComputerNameComesFromTheEnvironmentOrTheUpperCasedHostName)
{
    {
        const ScopedEnvironment name("COMPUTERNAME", QByteArray("PUESTO-07"));
        EXPECT_EQ(SystemInfo::computerName(), QStringLiteral("PUESTO-07"));
    }
    {
        // An empty variable counts as absent, so the name falls back to the host name in upper
        // case, just as in the next block, where nullopt leaves the variable unset.
        const ScopedEnvironment empty("COMPUTERNAME", QByteArray(""));
        EXPECT_EQ(SystemInfo::computerName(), SystemInfo::hostName().toUpper());
    }
    {
        const ScopedEnvironment unset("COMPUTERNAME", std::nullopt);
        EXPECT_EQ(SystemInfo::computerName(), SystemInfo::hostName().toUpper());
    }
    EXPECT_FALSE(SystemInfo::hostName().isEmpty());
}

TEST(SystemInfoTest, AccountNameIsNeverEmpty)
{
    EXPECT_FALSE(SystemInfo::accountName().isEmpty());
}

TEST(SystemInfoTest, MemoryFiguresAreReadInBytes)
{
    // The text gives kB and the result is in bytes: 16318200 kB become 16709836800. MemAvailable
    // is preferred even though MemFree comes first.
    const SystemInfo::MemoryStatus full = SystemInfo::memoryStatusFrom("MemTotal:       16318200 kB\n"
                                                                       "MemFree:         1021480 kB\n"
                                                                       "MemAvailable:    9812344 kB\n"
                                                                       "Buffers:          512000 kB\n");
    EXPECT_EQ(full.totalPhysical, 16318200LL * 1024);
    EXPECT_EQ(full.availablePhysical, 9812344LL * 1024);

    // Without a MemAvailable line, MemFree takes its place: 512 kB give 524288 bytes.
    const SystemInfo::MemoryStatus old = SystemInfo::memoryStatusFrom("MemTotal: 2048 kB\nMemFree: 512 kB\n");
    EXPECT_EQ(old.availablePhysical, 512LL * 1024);

    // A total that is absent or not a number raises an error, so a caller cannot mistake it for a
    // machine with zero memory.
    EXPECT_THROW(SystemInfo::memoryStatusFrom("MemFree: 512 kB\n"), EInOutError);
    EXPECT_THROW(SystemInfo::memoryStatusFrom("MemTotal: lots\n"), EInOutError);

    const SystemInfo::MemoryStatus live = SystemInfo::memoryStatus();
    EXPECT_GT(live.totalPhysical, 0);
    EXPECT_GE(live.availablePhysical, 0);
    EXPECT_LE(live.availablePhysical, live.totalPhysical);
}

TEST(SystemInfoTest, DiskFiguresOfAFolderAndRefusalOfAMissingOne)
{
    const TempDir temp;
    const SystemInfo::DiskSpace space = SystemInfo::diskSpace(temp.path());
    EXPECT_GT(space.total, 0);
    EXPECT_GE(space.available, 0);
    EXPECT_LE(space.available, space.total);
    // The parent folder exists, but its disk is not reported in place of the missing path.
    EXPECT_THROW(SystemInfo::diskSpace(temp.file(QStringLiteral("missing/folder"))), EInOutError);
}

} // namespace
