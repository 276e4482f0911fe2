/*
 * Runs a client's calls directly in its own process: each one is handed unchanged to the Session
 * this object owns. Sessions opened with the same database text share one Engine, found through a
 * process-wide table of weak references.
 */
#include "server/net/InProcessSession.h"

#include "server/engine/Engine.h"
#include "server/session/Session.h"

#include <map>
#include <mutex>

namespace {

std::shared_ptr<Engine> sharedEngine(const QString& databaseUrl)
{
    static std::mutex mutex;
    static std::map<QString, std::weak_ptr<Engine>> engines;
    // Held until the engine is built, so two threads opening one database cannot both find the
    // slot empty and build two.
    const std::lock_guard lock(mutex);
    std::weak_ptr<Engine>& slot = engines[databaseUrl];
    std::shared_ptr<Engine> engine = slot.lock();
    if (!engine) {
        engine = std::make_shared<Engine>(databaseUrl);
        slot = engine;
    }
    return engine;
}

} // namespace

// engine_ is declared first, so it is built before session_ and outlives it.
InProcessSession::InProcessSession(const QString& databaseUrl)
    : engine_(sharedEngine(databaseUrl)), session_(std::make_unique<Session>(*engine_))
{
}

InProcessSession::~InProcessSession() = default;

void InProcessSession::streamRecords(const QString& provider, const QString& commandText,
                                     const std::vector<RemoteParam>& params, RecordReceiver& receiver)
{
    session_->streamRecords(provider, commandText, params, receiver);
}

ApplyResult InProcessSession::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    return session_->applyUpdates(provider, delta, maxErrors);
}

Variant InProcessSession::invoke(const QString& method, std::vector<Variant>& args)
{
    return session_->invoke(method, args);
}
