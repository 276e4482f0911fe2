#include "platform/packet/ReadWait.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QThread>

bool ReadWait::spin(const std::function<bool()>& arrived)
{
    QElapsedTimer spun;
    spun.start();
    for (;;) {
        if (arrived())
            return true;
        if (spun.nsecsElapsed() >= SpinMicroseconds * 1000LL)
            return false;
        QThread::yieldCurrentThread();
    }
}

bool ReadWait::waitForBytes(QIODevice& device, int sleepMs)
{
    return spin([&device] { return device.waitForReadyRead(0); }) || (sleepMs > 0 && device.waitForReadyRead(sleepMs));
}
