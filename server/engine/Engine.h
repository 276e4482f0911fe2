#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/packet/ApplyResult.h"
#include "platform/packet/DataPacket.h"
#include "platform/packet/Delta.h"
#include "platform/packet/RecordReceiver.h"
#include "platform/packet/RemoteParam.h"
#include "server/engine/Backend.h"
#include "server/engine/ParsedStatements.h"
#include "server/engine/Provider.h"
#include "server/engine/ServerSchema.h"
#include "server/engine/SessionContext.h"
#include "server/engine/SqlDialect.h"

#include <QString>
#include <memory>
#include <vector>

// The data side of the application server: named providers over the schema's tables, the delta
// resolver, remote SQL, sequences and the server clock. Thread-safe: each thread works on its own
// connections, and every write runs in a transaction of its own. Failures raise EOleError with the
// server's text. Client statements run on the backend's client connections, where the engine itself
// holds them to the session's rights and companies (see Backend); the server's own statements run
// on its trusted connections.
class Engine {
public:
    // databaseUrl: a SQLite file path or postgresql://user@host:port/db.
    explicit Engine(const QString& databaseUrl, const ServerSchema& schema = ServerSchema::builtIn());

    SqlEngine sqlEngine() const { return backend_->engine(); }
    const ServerSchema& schema() const { return schema_; }

    // Creates every table of the schema that the database lacks.
    void createSchema();

    // The rows of the provider's statement, or of commandText for a provider that accepts it: any
    // single SELECT for the scratch providers, a SELECT reading the provider's own table otherwise.
    // Parameters bind by name; "?" placeholders take the parameters in their order. The rows go to
    // receiver as the engine steps through them, written straight from its buffers into packed
    // blocks; the result's rows may take the session's result limit, no more.
    void streamRecords(const SessionContext& session, const QString& provider, const QString& commandText,
                       const std::vector<RemoteParam>& params, RecordReceiver& receiver);
    // The same rows in one packet.
    DataPacket getRecords(const SessionContext& session, const QString& provider, const QString& commandText,
                          const std::vector<RemoteParam>& params);
    // Applies the delta to its table in one transaction (see DeltaApplier for the rules).
    ApplyResult applyUpdates(const SessionContext& session, const QString& provider, const Delta& delta, int maxErrors);
    // One INSERT, UPDATE or DELETE of a client. params are the values of its parameters in order of
    // appearance: one per occurrence, or one per distinct name when a name repeats.
    void executeSql(const SessionContext& session, const QString& statement, const std::vector<Variant>& params);

    // The next number of a column's sequence (GN_CORMT, scope 0), atomic across sessions; a new
    // sequence starts after the highest number the column holds.
    qint64 nextSequence(const QString& table, const QString& column);
    // The server's clock, to the whole second the database keeps.
    DateTime serverNow() const;

    // The server's own statements (sign-on and the like), trusted: they may read the server's tables.
    // Parameters bind as for executeSql; values come typed after the schema.
    std::vector<std::vector<Variant>> select(const QString& statement, const std::vector<Variant>& params);
    // Returns the rows affected.
    int execute(const QString& statement, const std::vector<Variant>& params);
    // Runs work in one transaction of this thread's trusted connection (see Backend::serverTransaction).
    void transaction(const std::function<void()>& work) { backend_->serverTransaction(work); }
    // What the sign-on answer says about the database.
    Backend::Description describeDatabase() const { return backend_->describe(); }

private:
    const Provider& provider(const QString& name) const;
    std::shared_ptr<const SqlStatement> readingStatement(const Provider& provider, const QString& commandText);
    const SchemaTable& clientTable(const QString& name) const;
    PreparedSql prepareInOrder(const SqlStatement& statement, const std::vector<Variant>& params,
                               const QString& shortDateFormat) const;

    const ServerSchema& schema_;
    std::unique_ptr<Backend> backend_;
    SqlDialect dialect_;
    ParsedStatements parsed_;
};
