#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QtGlobal>
#include <vector>

class QLocalSocket;

// A task administrator for tests: it listens where the suite's administrator listens, on a thread
// of its own (the module waits for the answer on the test's thread), answers "find" with its
// window and records every message addressed to that window.
class TestTaskAdministrator {
public:
    struct Message {
        quint32 message = 0;
        quint64 wParam = 0;
        quint64 lParam = 0;
    };

    explicit TestTaskAdministrator(quint64 window = 4242);
    ~TestTaskAdministrator();
    TestTaskAdministrator(const TestTaskAdministrator&) = delete;
    TestTaskAdministrator& operator=(const TestTaskAdministrator&) = delete;

    quint64 window() const { return window_; }
    std::vector<Message> messages() const;

private:
    void answer(QLocalSocket* socket);

    quint64 window_;
    QThread thread_;
    mutable QMutex mutex_;
    std::vector<Message> messages_;
};
