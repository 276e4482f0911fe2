#pragma once

#include "tests/support/TempDir.h"

#include <QString>
#include <QStringList>

// A throwaway certificate authority and server certificates signed by it, made with the openssl
// tool for one test. available() is false when the tool is missing; the TLS tests then skip.
class TestCertificates {
public:
    TestCertificates();

    bool available() const { return available_; }
    QString caFile() const { return dir_.file(QStringLiteral("ca.pem")); }
    // An authority that signed nothing here.
    QString otherCaFile() const { return dir_.file(QStringLiteral("other-ca.pem")); }
    // Issued to 127.0.0.1 and localhost.
    QString serverCertificate() const { return dir_.file(QStringLiteral("server.pem")); }
    QString serverKey() const { return dir_.file(QStringLiteral("server.key")); }
    // Issued to another host name only.
    QString strangerCertificate() const { return dir_.file(QStringLiteral("stranger.pem")); }
    QString strangerKey() const { return dir_.file(QStringLiteral("stranger.key")); }

private:
    bool openssl(const QStringList& arguments) const;
    bool makeAuthority(const QString& name);
    bool makeServer(const QString& name, const QString& subjectAltName);

    TempDir dir_;
    bool available_ = false;
};
