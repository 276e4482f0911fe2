#pragma once

#include "platform/packet/RemoteServer.h"

#include <QString>
#include <memory>

class Engine;
class Session;

// A session of the server running inside the client's process, the embedded default. The sessions
// of one process on one database share its engine, as the sessions of the TCP server do; the
// engine goes with the last of them.
class InProcessSession : public RemoteServer {
public:
    explicit InProcessSession(const QString& databaseUrl);
    ~InProcessSession() override;

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override;
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override;
    Variant invoke(const QString& method, std::vector<Variant>& args) override;

private:
    std::shared_ptr<Engine> engine_;
    std::unique_ptr<Session> session_;
};
