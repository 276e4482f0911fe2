/*
 * Prepares a database of its own for one benchmark run and reads it back through the bare C
 * interfaces, sqlite3 or libpq. The constructor settles the address and, on PostgreSQL, creates an
 * empty database. seed() then builds the demo data through an Engine and opens the raw handle, so
 * it has to run before execute(), fillDesignations(), readEveryColumn() and rawBytes(), which pick
 * their branch by whether sqlite_ is set. The destructor closes the handle first and then drops
 * the PostgreSQL database.
 */
#include "BenchDatabase.h"

#include "BenchServer.h"
#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"
#include "server/engine/ServerSchema.h"

#include <QCoreApplication>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Type identifiers of pg_type, for the widths of the raw data.
enum : Oid { BoolOid = 16, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, Float4Oid = 700 };

QString adminAddress()
{
    return BenchDatabase::postgresServer();
}

// The caller owns the returned connection and must PQfinish it. A failed PQconnectdb still returns
// an object that holds the error text and needs freeing, so the message is copied out before
// PQfinish and thrown after it.
pg_conn* connectPostgres(const QString& address)
{
    pg_conn* connection = PQconnectdb(address.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(connection));
        PQfinish(connection);
        throw Exception(QStringLiteral("PostgreSQL: %1").arg(reason));
    }
    return connection;
}

// Accepts PGRES_TUPLES_OK as well, so a statement that returns rows passes and its rows are
// discarded. The status and the message are taken before PQclear because the result owns them.
void runOn(pg_conn* connection, const QString& statement)
{
    PGresult* result = PQexec(connection, statement.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const QString reason = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Exception(QStringLiteral("PostgreSQL: %1").arg(reason));
}

void runOn(sqlite3* db, const QString& statement)
{
    char* error = nullptr;
    // sqlite3_exec allocates the error text itself; it is copied and handed back with sqlite3_free
    // before the throw leaves the function.
    if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error);
        sqlite3_free(error);
        throw Exception(QStringLiteral("sqlite3: %1").arg(reason));
    }
}

// The width a value of a declared SQLite column takes raw.
int sqliteWidth(const char* declared)
{
    // Matching is by lower-case prefix: INTEGER gives 4 and SMALLINT 2, while BIGINT starts with
    // neither and takes the final 8, as does a column without a declared type.
    const QByteArray type = QByteArray(declared ? declared : "").toLower();
    if (type.startsWith("smallint"))
        return 2;
    if (type.startsWith("integer") || type.startsWith("int"))
        return 4;
    return 8;
}

// Counterpart of sqliteWidth() for libpq's type identifiers. Types without a case count 8 bytes,
// which is the size of int8, float8 and timestamp.
int postgresWidth(Oid type)
{
    switch (type) {
    case BoolOid: return 1;
    case Int2Oid: return 2;
    case Int4Oid:
    case Float4Oid: return 4;
    default: return 8;
    }
}

} // namespace

QString BenchDatabase::postgresServer()
{
    // An unset and an empty VX_BENCH_PGURL are treated alike: both fall back to VX_TEST_PGURL.
    const QString bench = qEnvironmentVariable("VX_BENCH_PGURL");
    return bench.isEmpty() ? qEnvironmentVariable("VX_TEST_PGURL") : bench;
}

std::vector<SqlEngine> BenchDatabase::takeEngines(QStringList& arguments)
{
    // removeAll both detects a flag and strips its repeats, so the caller finds only its own
    // arguments left and no engine is listed twice. With both flags SQLite comes first, whatever
    // their order on the command line. An explicit --postgres is kept even when no server is
    // named; the constructor then throws.
    std::vector<SqlEngine> engines;
    if (arguments.removeAll(QStringLiteral("--sqlite")) > 0)
        engines.push_back(SqlEngine::Sqlite);
    if (arguments.removeAll(QStringLiteral("--postgres")) > 0)
        engines.push_back(SqlEngine::Postgres);
    if (engines.empty()) {
        engines.push_back(SqlEngine::Sqlite);
        if (!postgresServer().isEmpty())
            engines.push_back(SqlEngine::Postgres);
    }
    return engines;
}

BenchDatabase::BenchDatabase(SqlEngine engine) : engine_(engine)
{
    if (engine == SqlEngine::Sqlite) {
        url_ = dir_.filePath(QStringLiteral("banco.sqlite"));
        return;
    }
    if (adminAddress().isEmpty())
        throw Exception(QStringLiteral("ni VX_BENCH_PGURL ni VX_TEST_PGURL nombran un servidor PostgreSQL"));
    static int counter = 0;
    // The process id separates benchmarks running at the same time and the counter separates
    // databases within one process: process 4321 creates vx_bench_4321_0, then vx_bench_4321_1.
    pgDatabase_ = QStringLiteral("vx_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
    pg_conn* admin = connectPostgres(adminAddress());
    // An exception leaving a constructor skips the destructor, so the administrative connection
    // has to be closed here on the failing path too.
    try {
        runOn(admin, QStringLiteral("CREATE DATABASE %1").arg(pgDatabase_));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    // Keeps the address up to its last slash and puts the new name behind it, so one ending in
    // /postgres becomes one ending in /vx_bench_4321_0. This relies on the URL form with the
    // database name last.
    url_ = adminAddress().left(adminAddress().lastIndexOf(u'/') + 1) + pgDatabase_;
}

BenchDatabase::~BenchDatabase()
{
    // The handle is closed in the body, before dir_ is destroyed as a member and removes the
    // folder that holds the SQLite file.
    if (sqlite_)
        sqlite3_close(sqlite_);
    if (postgres_)
        PQfinish(postgres_);
    if (pgDatabase_.isEmpty())
        return;
    // Nothing may escape a destructor, so a failed drop ends as a warning on stderr and the
    // database remains on the server.
    try {
        pg_conn* admin = connectPostgres(adminAddress());
        // FORCE ends sessions still connected to the database; without it a single open one would
        // make the drop fail.
        runOn(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase_));
        PQfinish(admin);
    } catch (const Exception& error) {
        std::fprintf(stderr, "the bench database stays behind: %s\n", qPrintable(error.message()));
    }
}

void BenchDatabase::seed()
{
    Engine engine(url_);
    BenchServer::seed(engine);
    if (engine_ == SqlEngine::Sqlite) {
        // sqlite3_open can set the handle even when it fails. It goes straight into sqlite_, so
        // the destructor closes it in that case as well.
        if (sqlite3_open(url_.toUtf8().constData(), &sqlite_) != SQLITE_OK)
            throw Exception(QStringLiteral("no se abrió %1").arg(url_));
    } else {
        postgres_ = connectPostgres(url_);
    }
}

void BenchDatabase::execute(const QString& statement)
{
    if (sqlite_)
        runOn(sqlite_, statement);
    else
        runOn(postgres_, statement);
}

void BenchDatabase::fillDesignations(int rows)
{
    QStringList columns;
    QStringList values;
    // The column list follows the built-in schema, so a column without a case of its own is copied
    // from the template row Z. columns and values must grow in step, because INSERT ... SELECT
    // pairs them by position.
    for (const SchemaColumn& column : ServerSchema::builtIn().table(QStringLiteral("NM_ZLVNT"))->columns()) {
        columns << column.name;
        // N.I is the running number of the new row. Row 7 gets RMT_REGI 7, COD_EMPL 1007 and
        // NRO_APRO RES-7; employee numbers wrap after 5000, so row 5001 shares 1001 with row 1.
        if (column.name == QLatin1String("COD_EMPR"))
            values << QStringLiteral("2");
        else if (column.name == QLatin1String("RMT_REGI"))
            values << QStringLiteral("N.I");
        else if (column.name == QLatin1String("COD_EMPL"))
            values << QStringLiteral("1000 + N.I % 5000");
        else if (column.name == QLatin1String("NRO_APRO"))
            values << QStringLiteral("'RES-' || N.I");
        else
            values << QStringLiteral("Z.") + column.name;
    }
    const QString numbers = engine_ == SqlEngine::Sqlite
                                ? QStringLiteral("(WITH RECURSIVE R(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM R "
                                                 "WHERE I < %1) SELECT I FROM R) AS N")
                                      .arg(rows)
                                : QStringLiteral("generate_series(1, %1) AS N(I)").arg(rows);
    // Delete and insert share one transaction, so the refill is committed once and not row by row.
    // Deleting first lets the method be called again with another size.
    execute(QStringLiteral("BEGIN"));
    execute(QStringLiteral("DELETE FROM NM_ZLVNT WHERE COD_EMPR = 2"));
    // Z matches the row of company 1 with RMT_REGI 1, and the join with N multiplies it. The
    // delete above touches company 2 only, so the template survives each refill.
    execute(QStringLiteral("INSERT INTO NM_ZLVNT (%1) SELECT %2 FROM NM_ZLVNT Z, %3 WHERE Z.COD_EMPR = 1 AND Z.RMT_REGI = 1")
                .arg(columns.join(u','), values.join(u','), numbers));
    execute(QStringLiteral("COMMIT"));
    // VACUUM cannot run inside a transaction block, hence its place after COMMIT. It clears the
    // rows deleted by an earlier refill and updates the planner's statistics, so one size does not
    // weigh on the next.
    if (postgres_)
        execute(QStringLiteral("VACUUM ANALYZE NM_ZLVNT"));
}

int BenchDatabase::readEveryColumn(const QString& statement)
{
    const QByteArray text = statement.toUtf8();
    qint64 sum = 0;
    int rows = 0;
    if (sqlite_) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(sqlite_, text.constData(), -1, &select, nullptr) != SQLITE_OK)
            throw Exception(QString::fromUtf8(sqlite3_errmsg(sqlite_)));
        const int columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                // Asking for the stored type first fetches each value in the form SQLite holds it,
                // which keeps conversions out of the timing.
                switch (sqlite3_column_type(select, c)) {
                case SQLITE_INTEGER: sum += sqlite3_column_int64(select, c); break;
                case SQLITE_FLOAT: sum += qint64(sqlite3_column_double(select, c)); break;
                case SQLITE_NULL: break;
                default: sum += *static_cast<const unsigned char*>(sqlite3_column_blob(select, c)) + sqlite3_column_bytes(select, c);
                }
            }
        }
        sqlite3_finalize(select);
    } else {
        // PQexec returns once the whole result is in client memory, with the values in text form,
        // whereas the SQLite branch steps row by row.
        PGresult* result = PQexec(postgres_, text.constData());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            throw Exception(QString::fromUtf8(PQresultErrorMessage(result)));
        rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(result, r, c))
                    sum += *PQgetvalue(result, r, c) + PQgetlength(result, r, c);
        PQclear(result);
    }
    // The sum keeps the reads from being optimised away.
    return sum == 0 ? -1 : rows;
}

qint64 BenchDatabase::rawBytes(const QString& statement)
{
    const QByteArray text = statement.toUtf8();
    qint64 bytes = 0;
    if (sqlite_) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(sqlite_, text.constData(), -1, &select, nullptr);
        const int columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                // The declared type decides the width, since SQLite stores integers in as few
                // bytes as they need. A row of INTEGER, DATE and VARCHAR holding "Peña" counts 4 +
                // 8 + 5 = 17 bytes, the ñ taking two.
                const QByteArray declared = QByteArray(sqlite3_column_decltype(select, c)).toLower();
                if (sqlite3_column_type(select, c) == SQLITE_NULL)
                    continue;
                if (declared.startsWith("char") || declared.startsWith("varchar") || declared.startsWith("text"))
                    bytes += sqlite3_column_bytes(select, c);
                else
                    bytes += sqliteWidth(declared.constData());
            }
        sqlite3_finalize(select);
        return bytes;
    }
    PGresult* result = PQexec(postgres_, text.constData());
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int c = 0; c < columns; ++c) {
        const Oid type = PQftype(result, c);
        // The pg_type identifiers of text, blank-padded char and varchar; only 1042, the padded
        // one, is trimmed below.
        const bool isText = type == 25 || type == 1042 || type == 1043;
        for (int r = 0; r < rows; ++r) {
            if (PQgetisnull(result, r, c))
                continue;
            if (!isText) {
                // PQgetlength would count the digits of the text form here: 1234567 in an int4
                // column is worth 4 bytes, not 7.
                bytes += postgresWidth(type);
                continue;
            }
            // Fixed-width texts reach clients without the blanks that pad them.
            int length = PQgetlength(result, r, c);
            const char* value = PQgetvalue(result, r, c);
            while (type == 1042 && length > 0 && value[length - 1] == ' ')
                --length;
            bytes += length;
        }
    }
    PQclear(result);
    return bytes;
}
