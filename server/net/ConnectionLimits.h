#pragma once

#include "platform/packet/ServerEndpoint.h"

#include <QtGlobal>

// What the TCP listener allows each client and all of them together. Beyond the cap, a new
// connection is told so and closed; a frame must arrive whole within its time-out; a connection
// that has not signed on within its time-out is closed; until it signs on, a client's frames may not
// exceed the small limit, so that nobody unknown makes the server read, decode or hold much.
struct ConnectionLimits {
    int maxConnections = 100;
    int frameTimeoutMs = 30000;
    int signOnTimeoutMs = 60000;
    qsizetype signOnFrameLimit = 64 * 1024;
    qsizetype frameLimit = ServerEndpoint::DefaultFrameLimit;
};
