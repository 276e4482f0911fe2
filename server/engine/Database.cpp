/*
 * Gives each thread its own Qt connection to a database and runs work in transactions on it. A
 * thread-local list maps a Database's id to the thread's connection name and transaction state,
 * while a global registry of live objects lets an ending thread find out whether its Database
 * still exists. Connections are therefore removed by whichever ends first, the thread or the
 * Database. Transactions go through runInTransaction, which relies on the depth kept in the
 * thread's entry.
 */
#include "server/engine/Database.h"

#include "platform/core/Exceptions.h"
#include "server/engine/SqlRunner.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace {

std::mutex registryMutex;
std::unordered_map<quint64, Database*> liveDatabases;
// Ids are not reused, so an entry left behind by a destroyed Database cannot match a later one,
// even at the same address.
std::atomic<quint64> nextId{1};

struct ThreadConnection {
    quint64 id = 0;
    QString name;
    int transactionDepth = 0;
};

// The connections one thread opened, closed when the thread ends.
struct ThreadConnections {
    std::vector<ThreadConnection> entries;
    ~ThreadConnections()
    {
        for (const ThreadConnection& entry : entries)
            Database::release(entry.id, entry.name);
    }
    ThreadConnection* find(quint64 id)
    {
        for (ThreadConnection& entry : entries)
            if (entry.id == id)
                return &entry;
        return nullptr;
    }
};

thread_local ThreadConnections threadConnections;

// Replaces SQLite's built-in upper, which by default changes ASCII letters only: here "ñandú"
// becomes "ÑANDÚ".
void unicodeUpper(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its byte count, because sqlite3_value_text may convert the value
    // and change its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const QByteArray upper = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0])).toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with the local array.
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands its handle over in a QVariant; the type name is checked before the cast, so
    // another driver yields null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

Database::Database(const QString& url) : url_(DatabaseUrl::parse(url)), id_(nextId++)
{
    std::lock_guard lock(registryMutex);
    liveDatabases.emplace(id_, this);
}

// Also removes the connections of threads that are still running; their later release finds the id
// gone and does nothing.
Database::~Database()
{
    std::lock_guard lock(registryMutex);
    liveDatabases.erase(id_);
    for (const QString& name : names_)
        QSqlDatabase::removeDatabase(name);
}

void Database::release(quint64 id, const QString& name)
{
    // Held to the end, so the Database cannot be destroyed between the lookup and the use of its
    // names. The order is the registry's lock first, then the object's own.
    std::lock_guard lock(registryMutex);
    const auto live = liveDatabases.find(id);
    if (live == liveDatabases.end())
        return;
    {
        std::lock_guard own(live->second->mutex_);
        live->second->names_.erase(name);
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase Database::connection()
{
    if (const ThreadConnection* entry = threadConnections.find(id_)) {
        // false keeps Qt from reopening a closed connection by itself: it would come back without
        // the settings made in setUp, so a new one is opened below.
        QSqlDatabase db = QSqlDatabase::database(entry->name, false);
        if (db.isOpen())
            return db;
    }
    static std::atomic<quint64> counter{0};
    // Connection names are shared by the whole process, hence the id and a running number, as in
    // vxserver-1-0.
    const QString name = QStringLiteral("vxserver-%1-%2").arg(id_).arg(counter++);
    QSqlDatabase db = open(name);
    {
        std::lock_guard lock(mutex_);
        names_.insert(name);
    }
    if (ThreadConnection* entry = threadConnections.find(id_))
        entry->name = name;
    else
        threadConnections.entries.push_back({id_, name, 0});
    return db;
}

QSqlDatabase Database::open(const QString& name)
{
    const bool sqlite = url_.engine == SqlEngine::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
    if (sqlite) {
        db.setDatabaseName(url_.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        db.setHostName(url_.host);
        db.setPort(url_.port);
        db.setUserName(url_.user);
        db.setConnectOptions(url_.connectOptions());
        db.setDatabaseName(url_.database);
    }
    if (!db.open()) {
        const QString reason = db.lastError().text();
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so this one is
        // emptied first, after its error text has been taken.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw EOleError(QStringLiteral("No se puede abrir la base de datos %1: %2").arg(url_.describe(), reason));
    }
    setUp(db);
    return db;
}

void Database::setUp(QSqlDatabase& db)
{
    if (url_.engine == SqlEngine::Postgres)
        return;
    SqlRunner::exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    SqlRunner::exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    // LIKE then tells upper from lower case, as PostgreSQL does; SQLite by default ignores case
    // for ASCII letters.
    SqlRunner::exec(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    sqlite3* handle = sqliteHandle(db);
    if (!handle || sqlite3_create_function_v2(handle, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              unicodeUpper, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EOleError(QStringLiteral("No se puede preparar la conexión SQLite"));
}

int& Database::transactionDepth()
{
    // Makes sure the thread has an entry, without which the lookup below would return null.
    connection();
    return threadConnections.find(id_)->transactionDepth;
}

void Database::transaction(const std::function<void()>& work)
{
    int& depth = transactionDepth();
    if (depth > 0) {
        work();
        return;
    }
    // IMMEDIATE takes SQLite's write lock at once: two writers that both read first would otherwise
    // deadlock on the upgrade.
    runInTransaction(url_.engine == SqlEngine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"),
                     QStringLiteral("COMMIT"), work);
}

void Database::readOnly(const std::function<void()>& work)
{
    if (url_.engine == SqlEngine::Sqlite) {
        work();
        return;
    }
    // A BEGIN inside an open transaction starts no new one, so the closing ROLLBACK would discard
    // the outer work.
    if (transactionDepth() > 0)
        throw EOleError(QStringLiteral("Una consulta del cliente no puede correr dentro de otra transacción"));
    // READ ONLY still lets set_config, large objects and notifications through; rolling back undoes
    // them. Session advisory locks outlive any transaction, so they are let go of explicitly.
    const QSqlDatabase db = connection();
    // Runs after the rollback, and also when work raises.
    const auto unlock = qScopeGuard([&db] { QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_unlock_all()")); });
    runInTransaction(QStringLiteral("BEGIN READ ONLY"), QStringLiteral("ROLLBACK"), work);
}

void Database::runInTransaction(const QString& begin, const QString& end, const std::function<void()>& work)
{
    int& depth = transactionDepth();
    QSqlDatabase db = connection();
    // The depth changes only once BEGIN has succeeded, so a failed one leaves it at 0 and the next
    // call starts afresh.
    SqlRunner::exec(db, begin);
    depth = 1;
    try {
        work();
    } catch (...) {
        depth = 0;
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    // Reset before the end statement, so that a failure there does not make later calls join a
    // transaction that is gone. For readOnly that statement is ROLLBACK, which discards the work
    // even on success.
    depth = 0;
    QSqlQuery finish(db);
    if (!finish.exec(end)) {
        const QString reason = finish.lastError().text();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw EOleError(reason);
    }
}
