#pragma once

#include "tests/support/TempDir.h"

#include <QProcess>
#include <QString>

// The pyftpdlib peer of tests/peers/ftp_peer.py on 127.0.0.1, at a port the system picks, with one
// user whose home is a folder of its own; run with Debian's own python3 and stopped when the test
// ends.
class PyFtpPeer {
public:
    PyFtpPeer(const QString& user, const QString& password);
    ~PyFtpPeer();
    PyFtpPeer(const PyFtpPeer&) = delete;
    PyFtpPeer& operator=(const PyFtpPeer&) = delete;

    quint16 port() const { return port_; }
    // The user's home: what the server stores lies here.
    const TempDir& home() const { return home_; }

private:
    TempDir home_;
    QProcess process_;
    quint16 port_ = 0;
};

// vsftpd in the foreground on 127.0.0.1 for explicit FTPS only (AUTH TLS, protected data
// connections), serving the given certificate and key. Anonymous logins write into the folder
// "docs" of its root. available() is false when vsftpd is missing or cannot run here (it needs
// root); the FTPS tests then skip.
class VsftpdPeer {
public:
    VsftpdPeer(const QString& certificate, const QString& key);
    ~VsftpdPeer();
    VsftpdPeer(const VsftpdPeer&) = delete;
    VsftpdPeer& operator=(const VsftpdPeer&) = delete;

    bool available() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // Where the uploads of the anonymous user land.
    QString docs() const;

private:
    TempDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};
