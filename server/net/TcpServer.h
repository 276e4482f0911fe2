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
// connection speaks TLS.
class TcpServer : public QTcpServer {
public:
    explicit TcpServer(ConnectionThread::SessionFactory sessionFactory, QObject* parent = nullptr);
    // Stops every connection and waits for its thread.
    ~TcpServer() override;

    // Reads the PEM certificate (chain) and private key; raises Exception naming the file that does
    // not read.
    void setTls(const QString& certificateFile, const QString& keyFile);
    bool usesTls() const { return tls_.has_value(); }
    qsizetype frameLimit() const { return frameLimit_; }
    void setFrameLimit(qsizetype bytes) { frameLimit_ = bytes; }

    // Raises Exception when the address is not loopback and TLS is not set, or listening fails.
    void start(const QHostAddress& address, quint16 port);
    int connectionCount() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    ConnectionThread::SessionFactory sessionFactory_;
    std::optional<QSslConfiguration> tls_;
    qsizetype frameLimit_;
    std::list<std::unique_ptr<ConnectionThread>> threads_;
};
