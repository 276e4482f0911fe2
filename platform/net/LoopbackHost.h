#pragma once

#include <QHostAddress>
#include <QString>

// A host that never leaves this machine: the one place where the clients let a plain, unencrypted
// connection go without the suite's settings naming the host.
inline bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
