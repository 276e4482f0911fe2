#pragma once

#include "platform/packet/FrameBuffer.h"
#include "platform/packet/RemoteServer.h"
#include "platform/packet/ServerEndpoint.h"

#include <functional>
#include <memory>

class QSslSocket;

// The application server over one TCP connection, which is one session on the server. Calls block
// until the reply has come (or the endpoint's timeout has passed without a byte from the server),
// without an event loop, so the user-interface thread may make them. Plain connections go to
// loopback addresses only; an endpoint with a CA file uses TLS and checks the server's certificate
// against that CA and its host name against the endpoint's.
class TcpRemoteServer : public RemoteServer {
public:
    // Connects at once; raises EOleError when the connection or the TLS handshake fails, and
    // before any traffic when a plain connection would leave the machine.
    explicit TcpRemoteServer(const ServerEndpoint& endpoint);
    ~TcpRemoteServer() override;

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override;
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override;
    Variant invoke(const QString& method, std::vector<Variant>& args) override;

    bool isConnected() const;

private:
    void connectPlain();
    void connectEncrypted();
    [[noreturn]] void failConnection(const QString& reason);
    void send(const QByteArray& header, const QByteArray& request);
    QByteArray receiveFrame();
    // Sends one request and hands the frames of its reply to take until it says the reply is over.
    // A broken, silent or garbled connection is aborted, since its stream can no longer be trusted to
    // line up with the requests.
    void call(const QByteArray& request, const std::function<bool(const QByteArray& frame)>& take);

    ServerEndpoint endpoint_;
    std::unique_ptr<QSslSocket> socket_;
    FrameBuffer buffer_;
    qint64 lastId_ = 0;
};
