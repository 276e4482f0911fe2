/*
 * Creates and removes the database of one test. SQLite needs only a path in the scratch folder;
 * for PostgreSQL, administrative statements run over a short-lived connection of their own to the
 * server VX_TEST_PGURL names.
 */
#include "tests/server/support/TestDatabase.h"

#include "platform/core/Exceptions.h"
#include "server/engine/DatabaseUrl.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

QString pgUrl() { return qEnvironmentVariable("VX_TEST_PGURL"); }

// Runs a statement as written, unprepared, on the PostgreSQL database the address names.
void pgRun(const QString& address, const QString& statement)
{
    const DatabaseUrl url = DatabaseUrl::parse(address);
    {
        // The inner block ends the life of the connection and query objects before removeDatabase,
        // which Qt requires to be called with none of them left in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("vx-test-admin"));
        db.setHostName(url.host);
        db.setPort(url.port);
        db.setUserName(url.user);
        db.setConnectOptions(url.connectOptions());
        db.setDatabaseName(url.database);
        if (!db.open())
            throw EDatabaseError(db.lastError().text());
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw EDatabaseError(query.lastError().text());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vx-test-admin"));
}

} // namespace

TestDatabase::TestDatabase(SqlEngine engine)
{
    if (engine == SqlEngine::Sqlite) {
        url_ = dir_.file(QStringLiteral("server.db"));
        return;
    }
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart and the counter the databases within one:
    // process 4711 creates vx_engine_4711_0, then vx_engine_4711_1.
    pgDatabase_ = QStringLiteral("vx_engine_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
    pgRun(pgUrl(), QStringLiteral("CREATE DATABASE %1").arg(pgDatabase_));
    // Swaps the database name after the last slash: an address ending in /postgres now ends in
    // /vx_engine_4711_0.
    url_ = pgUrl().left(pgUrl().lastIndexOf(u'/') + 1) + pgDatabase_;
}

TestDatabase::~TestDatabase()
{
    if (pgDatabase_.isEmpty())
        return;
    // A server process a test started (the daemon, a statement being cancelled) may still be leaving the
    // database for a moment after the test is over; the drop waits for it rather than failing the test.
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase_);
    for (int attempt = 1;; ++attempt) {
        try {
            pgRun(pgUrl(), drop);
            return;
        } catch (const Exception& error) {
            // Only PostgreSQL's complaint about other users is worth waiting for; another error is
            // reported at once. With 100 attempts and 100 ms between them the wait is about ten
            // seconds. The failure is recorded rather than thrown, because this runs in a
            // destructor.
            if (attempt == 100 || !QString::fromUtf8(error.what()).contains(QStringLiteral("other users"))) {
                ADD_FAILURE() << "the test database stays behind: " << error.what();
                return;
            }
            QThread::msleep(100);
        }
    }
}

void TestDatabase::runOnPostgres(const QString& statement) const
{
    pgRun(url_, statement);
}

std::vector<SqlEngine> TestDatabase::testedEngines()
{
    return {SqlEngine::Sqlite, SqlEngine::Postgres};
}

void TestDatabase::skipUnlessAvailable(SqlEngine engine)
{
    if (engine == SqlEngine::Postgres && pgUrl().isEmpty())
        GTEST_SKIP() << "VX_TEST_PGURL does not name a PostgreSQL server";
}

QString TestDatabase::engineName(SqlEngine engine)
{
    return engine == SqlEngine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}
