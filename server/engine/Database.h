#pragma once

#include "server/engine/DatabaseUrl.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <mutex>
#include <set>

// The server's database, reached through one Qt SQL connection per thread (Qt's connections must not
// cross threads). A thread's connection is opened on its first use and closed when the thread ends
// or the Database goes, whichever comes first.
//
// Every connection is set up alike: SQLite waits for a busy database instead of failing, runs in
// WAL mode, has a Unicode UPPER and a case-sensitive LIKE (the suite's statements upper-case both
// sides where they want a case-blind match, and PostgreSQL's LIKE is case-sensitive).
class Database {
public:
    explicit Database(const QString& url);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    SqlEngine engine() const { return url_.engine; }
    const DatabaseUrl& url() const { return url_; }
    // This thread's connection; raises EOleError when the database cannot be opened.
    QSqlDatabase connection();

    // Runs work in one transaction of this thread's connection, committed when work returns and
    // rolled back when it raises. Inside another transaction of the same thread, work just joins it.
    void transaction(const std::function<void()>& work);
    // Runs a client's read so that it leaves nothing behind: on PostgreSQL a SELECT may call functions
    // with side effects (nextval, set_config, advisory locks, large objects), so the read runs in a
    // READ ONLY transaction that is rolled back, and session advisory locks are released after it.
    // SQLite offers a SELECT no such function, so there work runs as it is. Raises EOleError inside
    // another transaction, which could not be made read-only for the read alone.
    void readOnly(const std::function<void()>& work);

    // Called by a thread's connection list when the thread ends.
    static void release(quint64 id, const QString& name);

private:
    QSqlDatabase open(const QString& name);
    void setUp(QSqlDatabase& db);
    int& transactionDepth();
    // begin opens the transaction; end closes it when work returns.
    void runInTransaction(const QString& begin, const QString& end, const std::function<void()>& work);

    DatabaseUrl url_;
    quint64 id_;
    std::mutex mutex_;
    std::set<QString> names_;
};
