#include "server/net/ConnectionThread.h"

#include "platform/core/Exceptions.h"
#include "server/net/ClientConnection.h"

#include <QSslSocket>

ConnectionThread::ConnectionThread(qintptr socketDescriptor, SessionFactory sessionFactory,
                                   std::optional<QSslConfiguration> tls, const ConnectionLimits& limits, QObject* parent)
    : QThread(parent),
      socketDescriptor_(socketDescriptor),
      sessionFactory_(std::move(sessionFactory)),
      tls_(std::move(tls)),
      limits_(limits)
{
}

ConnectionThread::~ConnectionThread()
{
    quit();
    wait();
}

void ConnectionThread::run()
{
    QSslSocket socket;
    if (!socket.setSocketDescriptor(socketDescriptor_))
        return;
    QObject::connect(&socket, &QAbstractSocket::disconnected, &socket, [this] { quit(); });
    if (tls_) {
        socket.setSslConfiguration(*tls_);
        // A client that fails the handshake gets no session; the socket reports it and goes. A wait
        // for bytes that found none is reported too, and is no failure.
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &socket, [&socket](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::SocketTimeoutError)
                socket.abort();
        });
        socket.startServerEncryption();
    }
    std::unique_ptr<RemoteServer> session;
    QString failure;
    try {
        session = sessionFactory_();
    } catch (const Exception& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    ClientConnection client(socket, std::move(session), limits_);
    if (!failure.isEmpty())
        client.refuse(failure);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        exec();
    // The session goes before the socket, on this thread, with the database connection it used.
}
