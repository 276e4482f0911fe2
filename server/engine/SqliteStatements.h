#pragma once

#include "server/engine/SqliteClientGuard.h"

#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The prepared statements of one SQLite connection, kept by their text so that a statement the
// server runs again is not compiled again. On a client connection each keeps the authorizer's
// questions of its preparation and serves a later call only when the guard allows them all for that
// call (see SqliteClientGuard::allows); otherwise it is prepared afresh, and refused as it would be.
// The oldest unused ones go when the cache is full; a statement in use when its text comes again is
// prepared once more for the nested use, and not kept.
class SqliteStatements {
public:
    // A statement handed out: reset and handed back when the lease goes.
    class Lease {
    public:
        Lease() = default;
        Lease(SqliteStatements* owner, sqlite3_stmt* statement, bool kept) : owner_(owner), statement_(statement), kept_(kept) {}
        Lease(Lease&& other) noexcept { *this = std::move(other); }
        Lease& operator=(Lease&& other) noexcept;
        ~Lease() { release(); }

        sqlite3_stmt* statement() const { return statement_; }

    private:
        void release();

        SqliteStatements* owner_ = nullptr;
        sqlite3_stmt* statement_ = nullptr;
        bool kept_ = false;
    };

    static constexpr int Capacity = 128;

    SqliteStatements(sqlite3* handle, SqliteClientGuard* guard) : handle_(handle), guard_(guard) {}
    ~SqliteStatements();
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // What prepare returns for a text with more than the first statement, which is refused as Qt's
    // driver refuses it.
    static constexpr int MultipleStatements = -1;

    // The statement for text, ready to be bound. Returns SQLite's result code (or MultipleStatements);
    // on a failure the connection's error message says why, and lease stays empty.
    int prepare(const QString& text, Lease& lease);

private:
    struct Entry {
        sqlite3_stmt* statement = nullptr;
        SqliteClientGuard::Questions questions;
        quint64 lastUse = 0;
        bool inUse = false;
    };

    int compile(const QString& text, sqlite3_stmt*& statement, SqliteClientGuard::Questions& questions);
    void giveBack(sqlite3_stmt* statement, bool kept);
    void makeRoom();

    sqlite3* handle_;
    SqliteClientGuard* guard_;
    QHash<QString, Entry> entries_;
    QHash<sqlite3_stmt*, QString> texts_;
    quint64 uses_ = 0;
};
