#include "server/net/ClientConnection.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/ReadWait.h"
#include "platform/packet/WireProtocol.h"
#include "server/engine/SessionContext.h"

#include <QScopedValueRollback>
#include <QSslSocket>
#include <limits>

namespace {

// The bytes of a reply the server lets wait for a slow client before it waits with it: a few blocks
// of rows, so that a streamed reply holds little memory whatever its size.
constexpr qint64 WriteBacklog = 1024 * 1024;

} // namespace

ClientConnection::ClientConnection(QSslSocket& socket, std::unique_ptr<RemoteServer> session, const ConnectionLimits& limits)
    : socket_(socket),
      session_(std::move(session)),
      limits_(limits),
      peer_(socket.peerAddress().toString(), socket.socketDescriptor()),
      buffer_(isSignedOn() ? limits.frameLimit : limits.signOnFrameLimit)
{
    // The client waits for each reply: nothing is gained by holding small frames back.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    frameTimer_.setSingleShot(true);
    signOnTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        refuse(QStringLiteral("Trama incompleta: no llegó entera en %1 ms").arg(limits_.frameTimeoutMs));
    });
    connect(&signOnTimer_, &QTimer::timeout, this, [this] {
        if (!isSignedOn())
            refuse(QStringLiteral("La conexión no inició sesión en %1 ms").arg(limits_.signOnTimeoutMs));
    });
    connect(&socket_, &QIODevice::readyRead, this, [this] { serveArrivedFrames(); });
    if (!isSignedOn())
        signOnTimer_.start(limits_.signOnTimeoutMs);
}

ClientConnection::~ClientConnection() = default;

bool ClientConnection::isSignedOn() const
{
    const auto* context = dynamic_cast<const SessionContext*>(session_.get());
    return !context || context->isSignedOn();
}

void ClientConnection::watchFrame()
{
    if (!buffer_.hasPartialFrame())
        frameTimer_.stop();
    else if (!frameTimer_.isActive())
        frameTimer_.start(limits_.frameTimeoutMs);
}

void ClientConnection::serveArrivedFrames()
{
    // A TLS socket tells of arrived bytes from inside its own waits and writes: the loop below, which
    // is waiting or writing then, reads them itself.
    if (serving_)
        return;
    const QScopedValueRollback<bool> serving(serving_, true);
    // Qt calls this from its event loop: nothing may escape into it.
    try {
        const ClientPeer::Scope scope(peer_);
        for (;;) {
            while (std::optional<QByteArray> request = buffer_.readFrame(socket_)) {
                WireProtocol::serve(*session_, *request, buffer_.limit(),
                                    [this](const QByteArray& head, const QByteArray& body) { writeStreamed(head, body); });
                if (socket_.state() != QAbstractSocket::ConnectedState)
                    return;
                buffer_.setLimit(isSignedOn() ? limits_.frameLimit : limits_.signOnFrameLimit);
            }
            socket_.flush();
            if (socket_.state() != QAbstractSocket::ConnectedState)
                return;
            if (socket_.bytesAvailable() > 0)
                continue;
            // The replies have left, and a signed-on client's next call follows within the spin as a
            // rule: it is served without a sleep in the event loop. A frame under way and a client yet
            // to sign on are left to their timers, which only the event loop runs.
            if (!isSignedOn() || buffer_.hasPartialFrame() || !ReadWait::waitForBytes(socket_, 0))
                break;
        }
        watchFrame();
    } catch (const EProtocolError& error) {
        if (stalled_) {
            qWarning("vorlix-appserver: conexión de %s cortada: %s", qPrintable(peer_.address()), qPrintable(error.message()));
            socket_.abort();
            return;
        }
        refuse(error.message());
    } catch (const std::exception& error) {
        refuse(QString::fromLocal8Bit(error.what()));
    }
}

void ClientConnection::write(const QByteArray& head, const QByteArray& body)
{
    // serve() has already kept frames within the limit, and the refusals are short texts: the
    // header is never what stops a frame here. A block of rows goes as it is, shared; everything
    // else in one write with its header.
    socket_.write(FrameBuffer::header(head.size() + body.size(), std::numeric_limits<quint32>::max()) + head);
    if (!body.isEmpty())
        socket_.write(body);
}

void ClientConnection::writeStreamed(const QByteArray& head, const QByteArray& body)
{
    write(head, body);
    // A client that stops reading half-way holds back the rest of its reply, never the server's memory.
    while (socket_.bytesToWrite() > WriteBacklog) {
        if (!socket_.waitForBytesWritten(limits_.frameTimeoutMs)) {
            stalled_ = true;
            throw EProtocolError(QStringLiteral("El cliente no leyó la respuesta en %1 ms").arg(limits_.frameTimeoutMs));
        }
    }
}

void ClientConnection::refuse(const QString& message)
{
    qWarning("vorlix-appserver: conexión de %s cerrada: %s", qPrintable(peer_.address()), qPrintable(message));
    frameTimer_.stop();
    signOnTimer_.stop();
    disconnect(&socket_, &QIODevice::readyRead, this, nullptr);
    write(WireProtocol::errorReply(0, message), QByteArray());
    socket_.disconnectFromHost();
    // A TLS peer that never finished its handshake holds the close back for as long as it likes:
    // after a frame's time the connection goes anyway.
    QTimer::singleShot(limits_.frameTimeoutMs, &socket_, [socket = &socket_] { socket->abort(); });
}
