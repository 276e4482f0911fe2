#include "platform/packet/ReadWait.h"

#include <QElapsedTimer>
#include <QIODevice>

bool ReadWait::waitForBytes(QIODevice& device, int sleepMs)
{
    QElapsedTimer spun;
    spun.start();
    do {
        if (device.waitForReadyRead(0))
            return true;
    } while (spun.nsecsElapsed() < SpinMicroseconds * 1000LL);
    return sleepMs > 0 && device.waitForReadyRead(sleepMs);
}
