/*
 * Gives each engine test a new database with the schema in place and forwards its statements to
 * the engine, with the fixture's session as the context of provider calls.
 */
#include "tests/server/support/EngineFixture.h"

#include "platform/core/Exceptions.h"

// The operation is ignored: a listed table refuses inserts, changes and deletes alike. The name
// must match exactly, case included.
void TestSession::checkWrite(const QString& table, UpdateKind) const
{
    if (readOnlyTables.contains(table))
        throw EOleError(QStringLiteral("El usuario no tiene derecho a modificar %1").arg(table));
}

std::vector<SqlEngine> testedEngines()
{
    return TestDatabase::testedEngines();
}

QString engineName(const ::testing::TestParamInfo<SqlEngine>& info)
{
    return TestDatabase::engineName(info.param);
}

void EngineTest::SetUp()
{
    database_ = std::make_unique<TestDatabase>(GetParam());
    engine_ = std::make_unique<Engine>(database_->url());
    engine_->createSchema();
}

void EngineTest::TearDown()
{
    // The engine must let go of the database before its destructor drops it.
    engine_.reset();
    database_.reset();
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
