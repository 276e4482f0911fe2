#pragma once

#include "platform/core/Exceptions.h"
#include "platform/packet/FrameBuffer.h"
#include "platform/packet/WireProtocol.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

// A client that writes whatever bytes a test wants, to see how the server takes them.
class RawClient {
public:
    explicit RawClient(quint16 port, int waitMs = 5000) : waitMs_(waitMs)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket_.waitForConnected(5000));
    }

    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(5000)) {
        }
    }
    void sendFrame(const QByteArray& payload) { send(FrameBuffer::header(payload.size(), 1 << 30) + payload); }

    // The payload of the next frame; empty when the connection closed first.
    QByteArray readFrame()
    {
        for (;;) {
            if (std::optional<QByteArray> frame = buffer_.readFrame(socket_))
                return *frame;
            if (socket_.state() != QAbstractSocket::ConnectedState || !socket_.waitForReadyRead(waitMs_))
                return {};
        }
    }
    bool closedByServer()
    {
        return socket_.state() == QAbstractSocket::UnconnectedState || socket_.waitForDisconnected(waitMs_);
    }
    void closeWriting() { socket_.disconnectFromHost(); }

private:
    QTcpSocket socket_;
    FrameBuffer buffer_{1 << 30};
    int waitMs_;
};


// The error text of a reply; a reply without one fails the test.
inline QString errorOf(const QByteArray& reply)
{
    std::vector<Variant> args;
    try {
        WireProtocol::invokeReply(1, reply, args);
    } catch (const EOleError& error) {
        return error.message();
    }
    ADD_FAILURE() << "no error in the reply";
    return {};
}

