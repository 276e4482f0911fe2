#pragma once

#include "platform/packet/RemoteServer.h"
#include "platform/system/Library.h"

#include <QString>
#include <memory>

// The application server inside this process, as an in-process COM server was: the server library
// is loaded by absolute path from the suite's library folder and asked for a session of its own on
// the database. The platform does not link the server; it only knows the factory's name and
// signature: extern "C" RemoteServer* vxCreateInProcessSession(const char* databaseUrl).
class InProcessRemoteServer : public RemoteServer {
public:
    static constexpr const char* LibraryFileName = "libvxserver.so";
    static constexpr const char* FactoryName = "vxCreateInProcessSession";

    // Raises what the library loader raises, and EOleError when the library has no factory or the
    // server cannot open the database.
    explicit InProcessRemoteServer(const QString& databaseUrl);
    ~InProcessRemoteServer() override;

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override;
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override;
    Variant invoke(const QString& method, std::vector<Variant>& args) override;

private:
    // Declared first so that it goes last: the session's code lives in the library.
    Library library_;
    std::unique_ptr<RemoteServer> session_;
};
