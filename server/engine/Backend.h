#pragma once

#include "server/engine/ClientCall.h"
#include "server/engine/DatabaseUrl.h"
#include "server/engine/ServerSchema.h"
#include "server/engine/SqlConnection.h"

#include <functional>
#include <memory>

// One database engine under the server. Each thread works on connections of its own, made on first
// use: a trusted one for the server's own statements, which reaches the server's own tables, and one
// for client statements, on which the engine itself keeps every statement within the client call's
// rules: the server's own tables out of reach, writes only as the session's rights allow, rows of the
// session's companies only, and a time limit. How each engine does it is its implementation's
// business (SqliteBackend, PostgresBackend).
class Backend {
public:
    // What the sign-on answer tells the client about the database.
    struct Description {
        QString engineCode;
        QString databaseName;
        QString serverName;
    };

    // Raises EOleError when the address does not parse.
    static std::unique_ptr<Backend> open(const QString& databaseUrl, const ServerSchema& schema);

    virtual ~Backend() = default;

    virtual SqlEngine engine() const = 0;
    // Creates what the database lacks: the tables, the server's own ones apart, and whatever the
    // engine needs to enforce the client rules. Runs again without changing anything.
    virtual void createSchema() = 0;
    virtual Description describe() = 0;

    // This thread's trusted connection.
    virtual SqlConnection& server() = 0;
    // Runs work in one transaction of the trusted connection, committed when work returns and rolled
    // back when it raises; inside another such transaction work just joins it.
    virtual void serverTransaction(const std::function<void()>& work) = 0;

    // Runs work on this thread's client connection under the call's rules, in one transaction: a
    // read leaves nothing behind, a write is committed when work returns and rolled back when it
    // raises.
    virtual void clientCall(const ClientCall& call, const std::function<void(SqlConnection&)>& work) = 0;

protected:
    // Runs work between begin and COMMIT on connection, rolled back when work or the commit raises.
    // depth tells that the connection's transaction is open, so that a nested call joins it.
    static void inTransaction(SqlConnection& connection, int& depth, const QString& begin, const std::function<void()>& work);
    // A failed rollback leaves nothing to undo: the connection is already outside the transaction.
    static void rollBack(SqlConnection& connection);
};
