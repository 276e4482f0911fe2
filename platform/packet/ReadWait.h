#pragma once

#include <functional>

class QIODevice;

// How the two ends of a connection wait for each other. A call is answered, and a client working
// through a sequence of calls sends the next one, within tens of microseconds as a rule, while a
// thread that sleeps on its socket takes longer than that to wake again (most of a short call's
// time on a virtual machine). So a reader first asks the device again and again for a short while,
// and sleeps only when nothing came in that time. Between two asks it lets other threads run; when
// that gives the core away for longer than a spin, the machine has no core to spare, spinning only
// delays the peer, and the thread sleeps at once for its next waits before it tries a spin again.
namespace ReadWait {

// How long a reader keeps asking before it sleeps, in microseconds.
constexpr int SpinMicroseconds = 200;
// How many waits of a thread go without a spin after a spin that lost its core.
constexpr int WaitsWithoutSpin = 256;

// Asks arrived() again and again, yielding in between, until it answers true or the spin is over,
// unless the thread is resting from a spin that lost its core; what it answered last.
bool spin(const std::function<bool()>& arrived);
// Bytes arrived within the spin, or within sleepMs after it (0: without sleeping).
bool waitForBytes(QIODevice& device, int sleepMs);

} // namespace ReadWait
