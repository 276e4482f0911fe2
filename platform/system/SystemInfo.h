#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// What the suite asks of the workstation: the names and addresses that the sign-on and the audit
// rows carry, the memory and disk figures of the about box, and the memory a long export gives back.
class SystemInfo {
public:
    struct MemoryStatus {
        qint64 totalPhysical = 0;      // bytes
        qint64 availablePhysical = 0;  // bytes
    };
    struct DiskSpace {
        qint64 total = 0;      // bytes
        qint64 available = 0;  // bytes the process may still write
    };

    static QString hostName();
    // The IPv4 addresses of the host name, in resolver order, as dotted texts. Many Linux hosts map
    // their own name to a loopback address only; the sign-on and the audit rows need an address
    // other machines know, so then the first such address of the interfaces goes in front.
    static QStringList localIpv4Addresses();
    // The ordering rule of localIpv4Addresses(), apart from the lookups.
    static QStringList orderIpv4Addresses(const QList<QHostAddress>& resolved, const QList<QHostAddress>& interfaces);
    // COMPUTERNAME when it holds a name, else the host name upper-cased as the suite expects it.
    static QString computerName();
    // The login name of the account the process runs as.
    static QString accountName();

    static MemoryStatus memoryStatus();
    // Reads the layout of /proc/meminfo; raises EInOutError when the total is missing.
    static MemoryStatus memoryStatusFrom(const QByteArray& meminfo);
    // Raises EInOutError for a path on no mounted volume.
    static DiskSpace diskSpace(const QString& path);
    // Hands the memory the process freed back to the system, as a long export asks now and then.
    static void trimWorkingSet();
};
