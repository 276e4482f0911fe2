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

    // Called by a thread's connection list when the thread ends.
    static void release(quint64 id, const QString& name);

private:
    QSqlDatabase open(const QString& name);
    void setUp(QSqlDatabase& db);
    int& transactionDepth();

    DatabaseUrl url_;
    quint64 id_;
    std::mutex mutex_;
    std::set<QString> names_;
};
