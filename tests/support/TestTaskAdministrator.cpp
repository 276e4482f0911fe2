/*
 * Runs a local socket server on its own thread, answers fixed-size requests and keeps the messages
 * meant for its window. The constructor returns only after the listen call, so a test can connect
 * at once. The socket thread adds to the message list while the test reads it, so both take the
 * mutex.
 */
#include "tests/support/TestTaskAdministrator.h"

#include "platform/system/TaskAdministrator.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutexLocker>
#include <QSemaphore>

TestTaskAdministrator::TestTaskAdministrator(quint64 window) : window_(window)
{
    QSemaphore listening;
    QObject::connect(&thread_, &QThread::started, [this, &listening] {
        auto* server = new QLocalServer;
        QObject::connect(&thread_, &QThread::finished, server, &QObject::deleteLater);
        const QString name = TaskAdministrator::socketName();
        QDir().mkpath(QFileInfo(name).path());
        // Clears a socket file left by a crashed run, which would make listen fail.
        QLocalServer::removeServer(name);
        server->listen(name);
        QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
            while (QLocalSocket* socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listening.release();
    });
    thread_.start();
    // The started handler uses the local semaphore by reference, so the constructor must wait here
    // for its release.
    listening.acquire();
}

TestTaskAdministrator::~TestTaskAdministrator()
{
    thread_.quit();
    thread_.wait();
}

std::vector<TestTaskAdministrator::Message> TestTaskAdministrator::messages() const
{
    const QMutexLocker lock(&mutex_);
    return messages_;
}

void TestTaskAdministrator::answer(QLocalSocket* socket)
{
    constexpr qint64 requestSize = 1 + 8 + 4 + 8 + 8;
    // A request takes 29 bytes. A partial one stays buffered until readyRead fires again.
    if (socket->bytesAvailable() < requestSize)
        return;
    QDataStream stream(socket);
    quint8 kind = 0;
    quint64 window = 0;
    Message received;
    stream >> kind >> window >> received.message >> received.wParam >> received.lParam;
    // Stays 0 for a message to another window.
    quint64 result = 0;
    if (kind == quint8(TaskAdministrator::Request::Find)) {
        result = window_;
    } else if (window == window_) {
        const QMutexLocker lock(&mutex_);
        messages_.push_back(received);
        result = 1;
    }
    stream << result;
    socket->flush();
}
