#pragma once

#include <QString>

// Where and how the FTP client reaches its server. By default the control and the data connections
// are TLS 1.2 or later, asked for with AUTH TLS on the plain port (explicit FTPS), with the
// certificate chain and the host name checked against the system's trusted roots or, when caFile
// names a PEM file, against those in it. Transfers are binary and passive.
struct FtpSettings {
    QString host;
    int port = 21;
    QString userName;
    QString password;
    // Plain FTP, user name and password in the clear: the client takes it only for a loopback host
    // or when plainAllowed says the suite's settings name the host as a plain one.
    bool plain = false;
    bool plainAllowed = false;
    QString caFile;
    int connectTimeoutSeconds = 30;
    // A transfer that moves no byte for this long is given up.
    int stallTimeoutSeconds = 60;
};
