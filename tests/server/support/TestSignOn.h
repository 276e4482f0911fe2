#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/RemoteServer.h"

#include <QString>

// Signing on as the master form does, through whatever carries the calls: ProgramLogin with the
// eight login values of the designations program.
class TestSignOn {
public:
    static Variant loginValues(const QString& user, const QString& key, int company);
    // The server's message when it refuses the sign-on; empty when the user is signed on.
    static QString signOn(RemoteServer& server, const QString& user, const QString& key, int company);
};
