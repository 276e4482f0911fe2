/*
 * Keeps one current peer per thread, set and restored by nested scopes, with the local process as
 * the default, and probes a peer's socket for a hang-up.
 */
#include "server/engine/ClientPeer.h"

#include <poll.h>

namespace {

const ClientPeer localProcess(QStringLiteral("proceso local"), -1);
thread_local const ClientPeer* currentPeer = nullptr;

} // namespace

const ClientPeer& ClientPeer::current()
{
    return currentPeer ? *currentPeer : localProcess;
}

bool ClientPeer::hasLeft() const
{
    if (descriptor_ < 0)
        return false;
    // POLLRDHUP has to be asked for; poll reports the other three unasked.
    pollfd probe{int(descriptor_), POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

ClientPeer::Scope::Scope(const ClientPeer& peer) : previous_(currentPeer)
{
    currentPeer = &peer;
}

ClientPeer::Scope::~Scope()
{
    currentPeer = previous_;
}
