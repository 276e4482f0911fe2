/*
 * Serves an SQLite database through two kinds of connection: one for the server's own work and one
 * for client statements. Each Link holds both; openLink prepares the server side, and clientCall
 * adds the client side when it is first needed. Server work goes through server() and
 * serverTransaction, which take their link from links_.current(). Client work runs between the
 * guard's begin and end, so the guard knows for which call it decides. Writes of either kind start
 * with BEGIN IMMEDIATE, while client reads get no explicit transaction.
 */
#include "server/engine/SqliteBackend.h"

#include "platform/core/Exceptions.h"
#include "server/engine/SchemaDdl.h"
#include "server/engine/SqliteClientGuard.h"
#include "server/engine/SqliteConnection.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <atomic>
#include <sqlite3.h>

namespace {

// The schema name under which the trusted connections attach the server's own file.
const QString ownSchema = QStringLiteral("vx_server");

// Qt finds connections by a process-wide name, so both counters are shared by the whole process
// and atomic. Backend 1 with connection 0 gives "vxserver-1-0-server" and, for its clients,
// "vxserver-1-0-server-client".
std::atomic<quint64> nextBackend{1};
std::atomic<quint64> nextConnection{0};

// Takes the place of SQLite's built-in upper, which changes ASCII letters only: 'ñ' becomes 'Ñ'
// here. NULL stays NULL.
void unicodeUpper(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text must be fetched before its byte count, because fetching may convert the value to
    // UTF-8 and change its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const QByteArray upper = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0])).toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because upper is destroyed on
    // return.
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// The handle stays the property of the Qt connection and is valid only while that is open. The
// type name is compared before the cast, as a QVariant from another driver would hold a different
// pointer.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EOleError(QStringLiteral("El controlador SQLite no entrega su conexión"));
    return *static_cast<sqlite3* const*>(handle.constData());
}

void run(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw EOleError(QStringLiteral("No se puede preparar la conexión SQLite: %1").arg(query.lastError().databaseText()));
}

// Makes an SQL literal by doubling apostrophes: d'or.sqlite becomes 'd''or.sqlite'.
QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// One Qt connection, closed and removed with its owner.
class QtConnection {
public:
    QtConnection(const QString& name, const QString& file)
        : name_(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        // A statement that meets another connection's lock waits up to 30 seconds before it fails
        // as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open()) {
            const QString reason = db.lastError().text();
            // Qt wants no QSqlDatabase copy left when a connection is removed, so the local one is
            // emptied first; the reason was read before that.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw EOleError(QStringLiteral("No se puede abrir la base de datos %1: %2").arg(file, reason));
        }
        // The suite's statements upper-case both sides where they want a case-blind match.
        run(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
        if (sqlite3_create_function_v2(handleOf(db), "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       unicodeUpper, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw EOleError(QStringLiteral("No se puede preparar la conexión SQLite"));
    }
    ~QtConnection()
    {
        // The false keeps Qt from reopening a closed connection. The temporary object is gone by
        // the end of the statement, before the removal.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QtConnection(const QtConnection&) = delete;
    QtConnection& operator=(const QtConnection&) = delete;

    const QString& name() const { return name_; }
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

} // namespace

// Declaration order matters: server is built from the handle of serverConnection, which therefore
// comes first. The three client members stay null until the first clientCall.
struct SqliteBackend::Link : ThreadLink {
    Link(const QString& serverName, const QString& path)
        : serverConnection(serverName, path), server(handleOf(serverConnection.database()))
    {
    }
    // The guard goes before the connection whose handle it holds.
    ~Link() override
    {
        // The client connection was given a pointer to the guard, so it goes before the guard.
        client.reset();
        guard.reset();
        clientConnection.reset();
    }

    QtConnection serverConnection;
    SqliteConnection server;
    // Lives as long as the link, unlike the depth in clientCall, which starts at 0 for each call.
    int serverDepth = 0;
    std::unique_ptr<QtConnection> clientConnection;
    std::unique_ptr<SqliteClientGuard> guard;
    std::unique_ptr<SqliteConnection> client;
};

// The schema is held by reference and must outlive the backend. links_ is declared last, so the
// members openLink reads are ready before it exists.
SqliteBackend::SqliteBackend(const DatabaseUrl& url, const ServerSchema& schema)
    : url_(url), schema_(schema), id_(nextBackend++), links_([this] { return openLink(); })
{
}

// Defined here because Link is an incomplete type in the header.
SqliteBackend::~SqliteBackend() = default;

// Only the last suffix counts: "dir/a.b.sqlite" gives "dir/a.b.server.sqlite", and "dir/demo",
// without one, gives "dir/demo.server".
QString SqliteBackend::serverFile(const QString& path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QStringLiteral(".server") + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

std::unique_ptr<SqliteBackend::Link> SqliteBackend::openLink()
{
    const QString prefix = QStringLiteral("vxserver-%1-%2").arg(id_).arg(nextConnection++);
    auto link = std::make_unique<Link>(prefix + QStringLiteral("-server"), url_.path);
    const QSqlDatabase db = link->serverConnection.database();
    run(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    run(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    run(db, QStringLiteral("ATTACH DATABASE %1 AS %2").arg(quoted(serverFile(url_.path)), ownSchema));
    run(db, QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(ownSchema));
    return link;
}

void SqliteBackend::createSchema()
{
    // Built before the transaction opens, so that the write lock is held only while the statements
    // run.
    QStringList statements = SchemaDdl::statements(schema_, SqlEngine::Sqlite, ownSchema);
    serverTransaction([&] {
        for (const QString& statement : statements)
            server().run({statement, {}});
    });
}

Backend::Description SqliteBackend::describe()
{
    return {QStringLiteral("SQLITE"), QFileInfo(url_.path).fileName(), QSysInfo::machineHostName()};
}

SqlConnection& SqliteBackend::server()
{
    return links_.current().server;
}

void SqliteBackend::serverTransaction(const std::function<void()>& work)
{
    Link& link = links_.current();
    // IMMEDIATE takes SQLite's write lock at once: two writers that both read first would otherwise
    // deadlock on the upgrade.
    inTransaction(link.server, link.serverDepth, QStringLiteral("BEGIN IMMEDIATE"), work);
}

void SqliteBackend::clientCall(const ClientCall& call, const std::function<void(SqlConnection&)>& work)
{
    Link& link = links_.current();
    // client is assigned last, so a setup that throws leaves it null and the next call tries
    // again.
    if (!link.client) {
        // The main database is an empty one in memory; the guard attaches the suite's file to it
        // under a schema name of its own.
        auto connection = std::make_unique<QtConnection>(link.serverConnection.name() + QStringLiteral("-client"),
                                                         QStringLiteral(":memory:"));
        link.guard = std::make_unique<SqliteClientGuard>(handleOf(connection->database()), schema_, url_.path, int(ClientCall::ValueLimit));
        link.clientConnection = std::move(connection);
        link.client = std::make_unique<SqliteConnection>(handleOf(link.clientConnection->database()), link.guard.get());
    }
    SqliteClientGuard& guard = *link.guard;
    SqliteConnection& client = *link.client;
    guard.begin(call);
    // Ends the call on every way out, an exception included, so the guard keeps no pointer to a
    // call that is over.
    struct EndCall {
        SqliteClientGuard& guard;
        ~EndCall() { guard.end(); }
    } endCall{guard};
    if (call.access() == ClientCall::Access::Read) {
        work(client);
        return;
    }
    int depth = 0;
    inTransaction(client, depth, QStringLiteral("BEGIN IMMEDIATE"), [&] { work(client); });
}
