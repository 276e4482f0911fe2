#include "tests/server/support/EngineFixture.h"

#include "platform/core/Exceptions.h"
#include "server/engine/DatabaseUrl.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

QString pgUrl() { return qEnvironmentVariable("VX_TEST_PGURL"); }

// Runs an administrative statement on the server VX_TEST_PGURL names.
void pgAdmin(const QString& statement)
{
    const DatabaseUrl url = DatabaseUrl::parse(pgUrl());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("vx-test-admin"));
        db.setHostName(url.host);
        db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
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

void TestSession::checkWrite(const QString& table, UpdateKind) const
{
    if (readOnlyTables.contains(table))
        throw EOleError(QStringLiteral("El usuario no tiene derecho a modificar %1").arg(table));
}

std::vector<SqlEngine> testedEngines()
{
    std::vector<SqlEngine> engines = {SqlEngine::Sqlite};
    if (!pgUrl().isEmpty())
        engines.push_back(SqlEngine::Postgres);
    return engines;
}

QString engineName(const ::testing::TestParamInfo<SqlEngine>& info)
{
    return info.param == SqlEngine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

void EngineTest::SetUp()
{
    if (GetParam() == SqlEngine::Sqlite) {
        url_ = dir_.file(QStringLiteral("server.db"));
    } else {
        static std::atomic<int> counter{0};
        pgDatabase_ = QStringLiteral("vx_engine_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
        pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(pgDatabase_));
        url_ = pgUrl().left(pgUrl().lastIndexOf(u'/') + 1) + pgDatabase_;
    }
    engine_ = std::make_unique<Engine>(url_);
    engine_->createSchema();
}

void EngineTest::TearDown()
{
    engine_.reset();
    if (!pgDatabase_.isEmpty())
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase_));
}

void EngineTest::exec(const QString& statement, const std::vector<Variant>& params)
{
    engine_->execute(statement, params);
}

std::vector<std::vector<Variant>> EngineTest::rows(const QString& statement, const std::vector<Variant>& params)
{
    return engine_->select(statement, params);
}

DataPacket EngineTest::open(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params)
{
    return engine_->getRecords(session, provider, commandText, params);
}
