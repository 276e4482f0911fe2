#pragma once

#include "platform/packet/FrameBuffer.h"
#include "platform/packet/RemoteServer.h"
#include "server/engine/ClientPeer.h"
#include "server/net/ConnectionLimits.h"

#include <QObject>
#include <QTimer>
#include <memory>

class QSslSocket;

// One client as the server serves it: the frames its socket brings are answered, in order, by its
// own session. A frame that breaks the protocol, stalls half-way or is larger than the client may
// send is answered with an error and the connection is closed, and so is a connection that does not
// sign on in time; the session and everything else the server serves carry on untouched. Lives on
// its connection's thread, with its socket and its session.
//
// A session that needs a sign-on says so through SessionContext; any other is served as signed on.
class ClientConnection : public QObject {
public:
    ClientConnection(QSslSocket& socket, std::unique_ptr<RemoteServer> session, const ConnectionLimits& limits);
    ~ClientConnection() override;

    // Ends the connection with this text as the last frame the client gets.
    void refuse(const QString& message);

private:
    void serveArrivedFrames();
    void write(const QByteArray& head, const QByteArray& body);
    // Writes one frame of a reply, waiting while too much of it is still unsent.
    void writeStreamed(const QByteArray& head, const QByteArray& body);
    bool isSignedOn() const;
    void watchFrame();

    QSslSocket& socket_;
    std::unique_ptr<RemoteServer> session_;
    ConnectionLimits limits_;
    ClientPeer peer_;
    FrameBuffer buffer_;
    QTimer frameTimer_;
    QTimer signOnTimer_;
    // The client stopped reading a reply: the connection is cut, with nothing more written.
    bool stalled_ = false;
    bool serving_ = false;
};
