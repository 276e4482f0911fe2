#pragma once

#include "platform/packet/FrameBuffer.h"
#include "platform/packet/RemoteServer.h"

#include <QObject>
#include <memory>

class QSslSocket;

// One client as the server serves it: the frames its socket brings are answered, in order, by its
// own session. A frame that breaks the protocol is answered with an error and the connection is
// closed; the session and everything else the server serves carry on untouched. Lives on its
// connection's thread, with its socket and its session.
class ClientConnection : public QObject {
public:
    ClientConnection(QSslSocket& socket, std::unique_ptr<RemoteServer> session, qsizetype frameLimit);
    ~ClientConnection() override;

    // Ends the connection with this text as the last frame the client gets.
    void refuse(const QString& message);

private:
    void serveArrivedFrames();
    void write(const QByteArray& payload);

    QSslSocket& socket_;
    std::unique_ptr<RemoteServer> session_;
    FrameBuffer buffer_;
};
