#pragma once

#include "platform/packet/ServerEndpoint.h"
#include "server/net/TcpServer.h"

#include <QThread>
#include <functional>
#include <future>

// A TcpServer on 127.0.0.1 (or the given address), on a port the system picks, served by a thread
// of its own: the test's thread blocks in its client calls and could not accept connections.
class ServerThread : public QThread {
public:
    using Configure = std::function<void(TcpServer&)>;

    explicit ServerThread(ConnectionThread::SessionFactory factory, Configure configure = {},
                          QHostAddress address = QHostAddress::LocalHost)
        : factory_(std::move(factory)), configure_(std::move(configure)), address_(address)
    {
        std::future<quint16> listening = port_.get_future();
        start();
        try {
            port = listening.get();
        } catch (...) {
            wait();
            throw;
        }
    }
    ~ServerThread() override
    {
        quit();
        wait();
    }

    ServerEndpoint endpoint() const
    {
        return ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    }
    // Read on the server's own thread.
    int connectionCount()
    {
        std::promise<int> count;
        QMetaObject::invokeMethod(server_, [&] { count.set_value(server_->connectionCount()); });
        return count.get_future().get();
    }

    quint16 port = 0;

protected:
    void run() override
    {
        try {
            TcpServer server(factory_);
            if (configure_)
                configure_(server);
            server.start(address_, 0);
            server_ = &server;
            port_.set_value(server.serverPort());
            exec();
        } catch (...) {
            port_.set_exception(std::current_exception());
        }
    }

private:
    ConnectionThread::SessionFactory factory_;
    Configure configure_;
    QHostAddress address_;
    std::promise<quint16> port_;
    TcpServer* server_ = nullptr;
};
