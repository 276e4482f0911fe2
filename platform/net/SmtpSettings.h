#pragma once

#include "platform/net/SmtpSecurity.h"

#include <QString>

// Where and how the SMTP client reaches its server. TLS is 1.2 or later with the certificate chain
// and the host name checked, against the system's trusted roots and, when caFile names a PEM file,
// those in it as well.
struct SmtpSettings {
    QString host;
    // 0: the protocol's own port (25, or 465 for implicit TLS).
    int port = 0;
    SmtpSecurity security = SmtpSecurity::None;
    // Log in with userName and password; the client refuses to do so without TLS.
    bool authenticate = false;
    QString userName;
    QString password;
    QString caFile;
    int connectTimeoutSeconds = 30;
    // A transfer that moves no byte for this long is given up.
    int stallTimeoutSeconds = 60;
};
