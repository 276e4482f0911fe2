#pragma once

#include "server/engine/DatabaseUrl.h"
#include "server/engine/PgStatements.h"
#include "server/engine/SqlConnection.h"

#include <QString>

struct pg_conn;
struct pg_result;

// A PostgreSQL connection through libpq. Every statement goes to the engine as one statement of the
// extended query protocol, which refuses a second one in the same text (the simple protocol, which
// Qt's driver uses even for its prepared statements, would run them all); a text that comes again
// runs as a statement prepared on the connection (PgStatements). A watched connection, the one
// client statements run on, cancels a statement whose client has gone.
class PgConnection : public SqlConnection {
public:
    // user: the role to log in as; options: run-time settings of the session ("-c name=value ...").
    PgConnection(const DatabaseUrl& url, const QString& user, const QString& options, bool watched);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    std::unique_ptr<SqlCursor> run(const PreparedSql& sql) override;
    // The query goes inside a frame that makes the engine refuse a row larger than rowLimit before
    // it leaves the database (PostgresClientRules creates the function it calls), and its rows come
    // one by one.
    std::unique_ptr<SqlCursor> query(const PreparedSql& sql, qint64 rowLimit) override;
    // The server's own statements around a call, which may be several in one text so that they
    // take one trip to the engine: they go by the simple protocol, which client text never does.
    void control(const QString& statements) override;
    // The same, sent without waiting for the engine's answer: the answer is read before the next
    // statement goes, and a failure raises there.
    void controlLater(const QString& statements);

    // The backend process serving this connection.
    int backendPid() const;
    // Connected and outside any transaction or command, ready for the next call, once the answer of
    // what was sent without waiting has come.
    bool isIdle();

private:
    friend class PgRowCursor;

    // The statement's last result; nullptr when the connection broke.
    pg_result* execute(const PreparedSql& sql);
    bool send(const PreparedSql& sql);
    // The name the statement runs under, prepared now if this is its first use by name; empty for
    // one to run unnamed.
    QByteArray nameFor(const QByteArray& text, int count, const unsigned int* types);
    // The database answers a short statement sooner than a thread asleep in poll wakes again: its
    // answer is read again and again for a moment first, and only then does libpq sleep on it.
    void spinForResult();
    // PQgetResult after the spin.
    pg_result* nextResult();
    // Every result of what was sent, the last one kept, as PQexec would read them.
    pg_result* lastResult();
    void waitForResult();
    // Reads the answer of what controlLater sent, if any.
    void settle();
    [[noreturn]] void fail(pg_result* result);
    // Ends a query whose rows nobody reads any more.
    void abandon();
    // Leaves the COPY a statement started, so that the connection serves the next one.
    void endCopy();

    pg_conn* connection_ = nullptr;
    PgStatements statements_;
    bool watched_;
    bool cancelledForPeer_ = false;
    bool answerPending_ = false;
};
