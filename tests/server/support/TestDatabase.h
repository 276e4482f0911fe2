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
    // SQLite always; PostgreSQL when VX_TEST_PGURL names a server as the case runs. A case on an
    // engine that is not available skips itself.
    static bool available(SqlEngine engine);
    static constexpr const char* Unavailable = "VX_TEST_PGURL does not name a PostgreSQL server";
    static QString engineName(SqlEngine engine);

private:
    TempDir dir_;
    QString url_;
    QString pgDatabase_;
};
