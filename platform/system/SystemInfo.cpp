/*
 * Answers questions about the host through Qt, libc and /proc, holding no state between calls.
 * Lookups are kept apart from rules: localIpv4Addresses() feeds two address lists to
 * orderIpv4Addresses(), and memoryStatus() feeds the file's bytes to memoryStatusFrom(), so both
 * rules can run on given data. A missing memory total or volume raises EInOutError.
 */
#include "platform/system/SystemInfo.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStorageInfo>

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kBytesPerKb = 1024;

bool isIpv4(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

// The figure of one "Name:   value kB" line, in bytes; -1 when the line is absent.
qint64 meminfoBytes(const QByteArray& meminfo, const QByteArray& name)
{
    // The colon makes the match exact, so a longer field name with the same beginning is not
    // taken.
    const QByteArray key = name + ':';
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> words = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qint64 kb = words.value(0).toLongLong(&ok);
        // "MemTotal:   2048 kB" becomes the words "2048" and "kB" and gives 2048 * 1024 = 2097152;
        // a figure that does not parse gives -1, as an absent line does.
        return ok ? kb * kBytesPerKb : -1;
    }
    return -1;
}

} // namespace

QString SystemInfo::hostName()
{
    return QHostInfo::localHostName();
}

QStringList SystemInfo::localIpv4Addresses()
{
    // fromName() waits for the resolver, so a slow name service holds up the caller.
    return orderIpv4Addresses(QHostInfo::fromName(hostName()).addresses(), QNetworkInterface::allAddresses());
}

QStringList SystemInfo::orderIpv4Addresses(const QList<QHostAddress>& resolved, const QList<QHostAddress>& interfaces)
{
    QStringList addresses;
    bool reachable = false;
    for (const QHostAddress& address : resolved) {
        if (!isIpv4(address))
            continue;
        addresses << address.toString();
        reachable = reachable || !address.isLoopback();
    }
    if (reachable)
        return addresses;
    for (const QHostAddress& address : interfaces) {
        if (isIpv4(address) && !address.isLoopback()) {
            // Only the first usable interface address is added, ahead of the loopback ones, which
            // stay in the list.
            addresses.prepend(address.toString());
            break;
        }
    }
    return addresses;
}

QString SystemInfo::computerName()
{
    const QString fromEnvironment = qEnvironmentVariable("COMPUTERNAME");
    return fromEnvironment.isEmpty() ? hostName().toUpper() : fromEnvironment;
}

QString SystemInfo::accountName()
{
    const uid_t uid = geteuid();
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : size_t(16384));
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() returns 0 with found left null when there is no entry, so both are tested;
    // pw_name points into buffer and is copied before that goes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    // An account without a passwd entry (common in containers) still has its number.
    return QString::number(uid);
}

SystemInfo::MemoryStatus SystemInfo::memoryStatus()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("No se puede leer /proc/meminfo: %1").arg(file.errorString()));
    return memoryStatusFrom(file.readAll());
}

SystemInfo::MemoryStatus SystemInfo::memoryStatusFrom(const QByteArray& meminfo)
{
    MemoryStatus status;
    status.totalPhysical = meminfoBytes(meminfo, "MemTotal");
    if (status.totalPhysical < 0)
        throw EInOutError(QStringLiteral("Los datos de memoria no tienen la línea MemTotal"));
    // Kernels before 3.14 lack MemAvailable; their free memory is the nearest figure.
    status.availablePhysical = meminfoBytes(meminfo, "MemAvailable");
    // qMax turns the -1 of a missing MemFree into 0.
    if (status.availablePhysical < 0)
        status.availablePhysical = qMax<qint64>(0, meminfoBytes(meminfo, "MemFree"));
    return status;
}

SystemInfo::DiskSpace SystemInfo::diskSpace(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        throw EInOutError(QStringLiteral("Ningún volumen montado contiene %1").arg(path));
    return DiskSpace{storage.bytesTotal(), storage.bytesAvailable()};
}

void SystemInfo::trimWorkingSet()
{
    malloc_trim(0);
}
