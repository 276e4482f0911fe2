/*
 * Polls for an answer before sleeping on the device. waitsToRest is kept per thread and counts
 * down the waits that ask only once.
 */
#include "platform/packet/ReadWait.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QThread>

namespace {

constexpr qint64 SpinNanoseconds = ReadWait::SpinMicroseconds * 1000LL;

thread_local int waitsToRest = 0;

} // namespace

bool ReadWait::spin(const std::function<bool()>& arrived)
{
    if (waitsToRest > 0) {
        --waitsToRest;
        return arrived();
    }
    QElapsedTimer spun;
    spun.start();
    bool answered = arrived();
    while (!answered && spun.nsecsElapsed() < SpinNanoseconds) {
        QThread::yieldCurrentThread();
        answered = arrived();
    }
    // Only a yield that kept the core away stretches a 200 microsecond spin beyond 400. This
    // counts even when the answer came.
    if (spun.nsecsElapsed() > 2 * SpinNanoseconds)
        waitsToRest = WaitsWithoutSpin;
    return answered;
}

bool ReadWait::waitForBytes(QIODevice& device, int sleepMs)
{
    // The zero timeout makes each ask of the spin return at once.
    return spin([&device] { return device.waitForReadyRead(0); }) || (sleepMs > 0 && device.waitForReadyRead(sleepMs));
}
