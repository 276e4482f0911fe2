#pragma once

#include "server/engine/ClientCall.h"
#include "server/engine/ServerSchema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Keeps the client statements of one SQLite connection within the rules of the call they run for,
// from inside the engine:
// - The connection's main database is empty; the suite's file is attached under a name drawn at
//   random for this connection, which no client statement knows, and the server's own file is not
//   attached at all.
// - Every table of the suite is read by its plain name: tables with COD_EMPR through a temporary view
//   of the same name showing the rows of the call's companies (and of company 0), the notes with
//   their files and mail details through one showing the rows the call's user may read
//   (NotePrivacy), the others directly; the columns NotePrivacy keeps secret no client statement
//   reads. The table a write changes is named under the hidden name (see baseTable); in the rest
//   of the statement its plain name is still the view, so no part of a write reads another
//   company's rows.
// - The authorizer lets through reads of the suite's tables and views only (no schema tables, no
//   pragma, no ATTACH, no DDL, no transaction control, functions of an allow-list), and writes only
//   where the call's rights allow the operation, as the engine reports it: an upsert is an update.
// - Triggers on the tables that take writes check every row the engine writes, also those that
//   OR REPLACE deletes: the operation against the rights, the company of the old and new row
//   against the call's companies, and the user of an audit row against the session's.
// - A progress handler ends a statement past the call's deadline or whose client has gone, and the
//   engine's length limits refuse huge values and texts.
// Outside a call everything a client could send is refused.
class SqliteClientGuard {
public:
    // file: the suite's database file; valueLimit: the largest text or blob a statement may make.
    SqliteClientGuard(sqlite3* handle, const ServerSchema& schema, const QString& file, int valueLimit);
    ~SqliteClientGuard();
    SqliteClientGuard(const SqliteClientGuard&) = delete;
    SqliteClientGuard& operator=(const SqliteClientGuard&) = delete;

    // The name statements the server builds itself use for a table, rather than its view.
    QString baseTable(const QString& table) const;

    void begin(const ClientCall& call);
    void end();

    // The server's own transaction-control statements pass while a Control lives.
    class Control {
    public:
        explicit Control(SqliteClientGuard& guard) : guard_(guard) { guard_.control_ = true; }
        ~Control() { guard_.control_ = false; }
        Control(const Control&) = delete;
        Control& operator=(const Control&) = delete;

    private:
        SqliteClientGuard& guard_;
    };

    // What the authorizer was asked while a statement was prepared. The engine asks only then, so a
    // prepared statement kept for later calls is used again only once the guard, asked the same
    // questions for the call at hand, allows them all again.
    struct Question {
        int action;
        QByteArray first;
        QByteArray second;
        QByteArray database;
    };
    using Questions = std::vector<Question>;

    // Keeps what the authorizer is asked in questions while it lives.
    class Recording {
    public:
        Recording(SqliteClientGuard& guard, Questions& questions) : guard_(guard) { guard_.recording_ = &questions; }
        ~Recording() { guard_.recording_ = nullptr; }
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        SqliteClientGuard& guard_;
    };

    // False when the call at hand is refused any of questions; the refusal is kept as for a
    // statement the engine stopped.
    bool allows(const Questions& questions);

    // Refuses, after it was prepared, what the authorizer does not see: EXPLAIN, and a statement
    // that writes in a read. Returns the refusal, or an empty text.
    QString checkPrepared(sqlite3_stmt* statement) const;
    // Why the guard stopped the statement that just failed; empty when it did not.
    QString takeRefusal();

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* inner);
    static int progress(void* self);
    int decide(int action, const char* first, const char* second, const char* database);
    int refuse(const QString& reason);
    int decideRead(const QString& table, const QString& column, const char* database);
    int decideWrite(const QString& table, UpdateKind operation);
    bool isSuiteTable(const QString& table) const;

    void registerFunctions();
    void createObjects();
    QStringList objectsOf(const SchemaTable& table) const;
    void exec(const QString& statement);

    friend struct SqliteGuardFunctions;

    sqlite3* handle_;
    const ServerSchema& schema_;
    QString base_;
    const ClientCall* call_ = nullptr;
    bool control_ = false;
    Questions* recording_ = nullptr;
    int progressTicks_ = 0;
    QString refusal_;
};
