#include "tests/platform/packet/FakeRemoteServer.h"

#include <cstring>
#include <memory>

// The server library's factory, answering with the test double; the database "falla" stands for
// a database the server cannot open.
extern "C" RemoteServer* vxCreateInProcessSession(const char* databaseUrl)
{
    if (std::strcmp(databaseUrl, "falla") == 0)
        throw EOleError(QStringLiteral("No se pudo abrir la base de datos"));
    return std::make_unique<FakeRemoteServer>().release();
}
