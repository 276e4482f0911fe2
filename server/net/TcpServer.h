#pragma once

#include "server/net/ConnectionThread.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>
#include <list>
#include <memory>
#include <optional>

// The application server's TCP listener: every accepted connection is served on a thread of its
// own by a session of its own, made by the factory on that thread. Plain TCP is offered on loopback
// addresses only; any other address needs the server's certificate and key, and then every
// connection speaks TLS. Past the limits' cap, a new connection is told so and closed at once, and
// the clients already served carry on.
class TcpServer : public QTcpServer {
public:
    explicit TcpServer(ConnectionThread::SessionFactory sessionFactory, QObject* parent = nullptr);
    // Stops every connection and waits for its thread.
    ~TcpServer() override;

    // Reads the PEM certificate (chain) and private key; raises Exception naming the file that does
    // not read.
    void setTls(const QString& certificateFile, const QString& keyFile);
    bool usesTls() const { return tls_.has_value(); }
    const ConnectionLimits& limits() const { return limits_; }
    void setLimits(const ConnectionLimits& limits) { limits_ = limits; }
    void setFrameLimit(qsizetype bytes) { limits_.frameLimit = bytes; }

    // Raises Exception when the address is not loopback and TLS is not set, or listening fails.
    void start(const QHostAddress& address, quint16 port);
    int connectionCount() const;

    static QString fullMessage(int maxConnections);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void refuseConnection(qintptr socketDescriptor);

    ConnectionThread::SessionFactory sessionFactory_;
    std::optional<QSslConfiguration> tls_;
    ConnectionLimits limits_;
    // Connections being told that the server is full; beyond a few, they are just closed.
    int refusing_ = 0;
    std::list<std::unique_ptr<ConnectionThread>> threads_;
};
