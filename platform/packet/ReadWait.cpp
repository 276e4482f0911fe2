#include "platform/packet/ReadWait.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QThread>

bool ReadWait::waitForBytes(QIODevice& device, int sleepMs)
{
    QElapsedTimer spun;
    spun.start();
    do {
        if (device.waitForReadyRead(0))
            return true;
        QThread::yieldCurrentThread();
    } while (spun.nsecsElapsed() < SpinMicroseconds * 1000LL);
    return sleepMs > 0 && device.waitForReadyRead(sleepMs);
}
