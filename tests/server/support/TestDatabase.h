#pragma once

#include "server/engine/SqlEngine.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <vector>

// A fresh, empty database for one test: a SQLite file in a scratch folder, or a database of its own
// on the PostgreSQL server VX_TEST_PGURL names, dropped again when the test is done.
class TestDatabase {
public:
    explicit TestDatabase(SqlEngine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What Engine and the in-process endpoint take.
    const QString& url() const { return url_; }
    // For statements the engine cannot prepare, such as DDL outside the schema; PostgreSQL only.
    void runOnPostgres(const QString& statement) const;

    // Both engines, whatever the environment holds when the cases are listed.
    static std::vector<SqlEngine> testedEngines();
    // SQLite is always available, PostgreSQL when VX_TEST_PGURL names a server as the case runs.
    // Called from the constructor of a fixture that runs its cases on every engine, it skips a case
    // on an engine that is not available before anything of the fixture runs: gtest then runs no
    // SetUp, neither the fixture's nor a derived one's, no body and no TearDown.
    static void skipUnlessAvailable(SqlEngine engine);
    static QString engineName(SqlEngine engine);

private:
    TempDir dir_;
    QString url_;
    QString pgDatabase_;
};
