#pragma once

#include <QString>
#include <QStringList>

// How the HTTP client reaches a web service. HTTPS is verified (chain and host name) against the
// system's trusted roots and, when caFile names a PEM file, those in it as well. Plain HTTP goes
// only to a loopback address or to a host listed in plainHosts.
struct HttpSettings {
    // The whole call, connection included, must end within this time.
    int timeoutSeconds = 30;
    QString caFile;
    QStringList plainHosts;
};
