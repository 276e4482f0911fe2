#pragma once

#include "server/engine/Engine.h"
#include "server/engine/SessionContext.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/server/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QSet>
#include <memory>

// A signed-on session whose write refusals the test chooses.
class TestSession : public SessionContext {
public:
    bool isSignedOn() const override { return signedOn; }
    QString userCode() const override { return QStringLiteral("ADMIN"); }
    int company() const override { return 1; }
    QList<int> companies() const override { return companyCodes; }
    QString shortDateFormat() const override { return dateFormat; }
    void checkWrite(const QString& table, UpdateKind) const override;

    bool signedOn = true;
    QList<int> companyCodes = {1, 2};
    QString dateFormat = QStringLiteral("dd/mm/yyyy");
    QSet<QString> readOnlyTables;
};

// Every engine test runs on SQLite and on a fresh database of the PostgreSQL server VX_TEST_PGURL
// names; without one, the PostgreSQL cases skip themselves.
class EngineTest : public ::testing::TestWithParam<SqlEngine> {
protected:
    EngineTest() { TestDatabase::skipUnlessAvailable(GetParam()); }
    void SetUp() override;
    void TearDown() override;

    Engine& engine() { return *engine_; }
    TestDatabase& database() { return *database_; }
    // A second engine on the same database, as a second server process would be.
    std::unique_ptr<Engine> secondEngine() const { return std::make_unique<Engine>(database_->url()); }
    void exec(const QString& statement, const std::vector<Variant>& params = {});
    std::vector<std::vector<Variant>> rows(const QString& statement, const std::vector<Variant>& params = {});
    DataPacket open(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params = {});
    static RemoteParam param(const QString& name, const Variant& value) { return {name, FieldType::Unknown, ::ParamType::Input, value}; }

    TestSession session;

private:
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Engine> engine_;
};

QString engineName(const ::testing::TestParamInfo<SqlEngine>& info);
std::vector<SqlEngine> testedEngines();

#define VX_ENGINE_TEST_SUITE(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(testedEngines()), \
                             [](const auto& info) { return engineName(info).toStdString(); })
