#include "server/net/ClientConnection.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/WireProtocol.h"

#include <QSslSocket>
#include <limits>

ClientConnection::ClientConnection(QSslSocket& socket, std::unique_ptr<RemoteServer> session, qsizetype frameLimit)
    : socket_(socket), session_(std::move(session)), buffer_(frameLimit)
{
    connect(&socket_, &QIODevice::readyRead, this, [this] { serveArrivedFrames(); });
}

ClientConnection::~ClientConnection() = default;

void ClientConnection::serveArrivedFrames()
{
    // Qt calls this from its event loop: nothing may escape into it.
    try {
        buffer_.append(socket_.readAll());
        while (std::optional<QByteArray> request = buffer_.takeFrame()) {
            write(WireProtocol::serve(*session_, *request, buffer_.limit()));
            if (socket_.state() != QAbstractSocket::ConnectedState)
                return;
        }
    } catch (const EProtocolError& error) {
        refuse(error.message());
    } catch (const std::exception& error) {
        refuse(QString::fromLocal8Bit(error.what()));
    }
}

void ClientConnection::write(const QByteArray& payload)
{
    // serve() has already kept replies within the limit, and the refusals are short texts: the
    // header is never what stops a frame here.
    socket_.write(FrameBuffer::header(payload.size(), std::numeric_limits<quint32>::max()));
    socket_.write(payload);
}

void ClientConnection::refuse(const QString& message)
{
    qWarning("vorlix-appserver: conexión de %s cerrada: %s", qPrintable(socket_.peerAddress().toString()),
             qPrintable(message));
    disconnect(&socket_, &QIODevice::readyRead, this, nullptr);
    write(WireProtocol::errorReply(0, message));
    socket_.disconnectFromHost();
}
