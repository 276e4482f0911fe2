#pragma once

#include "platform/packet/RemoteServer.h"
#include "server/net/ConnectionLimits.h"

#include <QSslConfiguration>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

// The thread of one accepted connection. Its socket, its session and the session's database
// connection are created on it and go with it, so that nothing of one client is touched by the
// thread of another. The thread ends when the client goes or the server stops it.
class ConnectionThread : public QThread {
public:
    using SessionFactory = std::function<std::unique_ptr<RemoteServer>()>;

    // tls: the server's certificate and key when the listener speaks TLS.
    ConnectionThread(qintptr socketDescriptor, SessionFactory sessionFactory,
                     std::optional<QSslConfiguration> tls, const ConnectionLimits& limits, QObject* parent = nullptr);
    ~ConnectionThread() override;

protected:
    void run() override;

private:
    qintptr socketDescriptor_;
    SessionFactory sessionFactory_;
    std::optional<QSslConfiguration> tls_;
    ConnectionLimits limits_;
};
