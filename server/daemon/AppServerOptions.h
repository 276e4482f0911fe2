#pragma once

#include "platform/packet/ServerEndpoint.h"
#include "server/net/ConnectionLimits.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

// The command line of vorlix-appserver. One of three tasks:
//   serve     --db URL [--listen HOST:PORT] [--tls-cert FILE --tls-key FILE] [--max-frame BYTES]
//             [--max-connections N] [--frame-timeout MS] [--signon-timeout MS] [--signon-frame BYTES]
//   --init    --db URL [--iterations N]: creates the schema and seeds the demo data, then ends; the
//             demo users' password comes from VX_DEMO_PASSWORD (never from the command line, which
//             other users of the machine can read) and is kept as a PBKDF2 hash of N iterations
//   --register --progid NAME --clsid {...} [--endpoint inproc:URL|tcp://HOST:PORT] [--ca-file FILE]
//             records a server class in the suite's class registry (the endpoint defaults to the
//             in-process server on --db), then ends
class AppServerOptions {
public:
    enum class Task { Serve, Init, Register, Help };

    // Raises Exception with the reason and the usage for a command line that does not hold together.
    static AppServerOptions parse(const QStringList& arguments);
    static QString usage();

    Task task() const { return task_; }
    const QString& databaseUrl() const { return databaseUrl_; }
    const QHostAddress& listenAddress() const { return listenAddress_; }
    quint16 listenPort() const { return listenPort_; }
    const QString& tlsCertificate() const { return tlsCertificate_; }
    const QString& tlsKey() const { return tlsKey_; }
    bool usesTls() const { return !tlsCertificate_.isEmpty(); }
    const ConnectionLimits& limits() const { return limits_; }
    int iterations() const { return iterations_; }
    const QString& progId() const { return progId_; }
    const QString& clsid() const { return clsid_; }
    const ServerEndpoint& endpoint() const { return endpoint_; }

private:
    Task task_ = Task::Serve;
    QString databaseUrl_;
    QHostAddress listenAddress_ = QHostAddress::LocalHost;
    quint16 listenPort_ = 7510;
    QString tlsCertificate_;
    QString tlsKey_;
    ConnectionLimits limits_;
    // PBKDF2-HMAC-SHA256 as currently advised for stored passwords.
    int iterations_ = 600000;
    QString progId_;
    QString clsid_;
    ServerEndpoint endpoint_;
};
