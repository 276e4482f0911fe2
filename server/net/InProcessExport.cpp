#include "server/net/InProcessSession.h"

#include <QString>
#include <memory>

// The in-process transport's entry into the server library (see InProcessRemoteServer, which
// adopts the session at once). Raises EOleError with the server's text when the database does
// not open: both sides are C++ of one build, so the exception crosses the call as any other.
extern "C" RemoteServer* vxCreateInProcessSession(const char* databaseUrl)
{
    return std::make_unique<InProcessSession>(QString::fromUtf8(databaseUrl)).release();
}
