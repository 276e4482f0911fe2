#pragma once

#include "server/engine/SqlEngine.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

struct sqlite3;
struct pg_conn;

// The database a benchmark runs on, with the demo data: a SQLite file in a scratch folder, or a
// database of its own on the PostgreSQL server that VX_BENCH_PGURL (else VX_TEST_PGURL) names,
// dropped again at the end. Besides the server's own path, the benchmark reaches it through the
// engine's own C interface, which is what the server's figures are measured against.
class BenchDatabase {
public:
    explicit BenchDatabase(SqlEngine engine);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    // The address of the PostgreSQL server to use, empty when none is named.
    static QString postgresServer();
    // Takes "--sqlite" and "--postgres" out of a benchmark's arguments: the engines they name, or
    // SQLite and, when a server is named, PostgreSQL.
    static std::vector<SqlEngine> takeEngines(QStringList& arguments);

    SqlEngine engine() const { return engine_; }
    // What the server takes as its database.
    const QString& url() const { return url_; }

    // The demo data, with the administrator's password that BenchServer signs on with.
    void seed();
    // The designations of company 2 replaced by rows copies of the first seeded designation, each
    // with a number, an employee and an approval number of its own.
    void fillDesignations(int rows);
    void execute(const QString& statement);

    // Reads every column of every row of the statement through the engine's C interface, as its
    // own clients would, without copying a value; returns the rows read.
    int readEveryColumn(const QString& statement);
    // What the statement's rows are worth without any container: integers at the width of their
    // column, doubles and dates at 8 bytes, texts as UTF-8, nulls nothing.
    qint64 rawBytes(const QString& statement);

private:
    SqlEngine engine_;
    QTemporaryDir dir_;
    QString url_;
    QString pgDatabase_;
    sqlite3* sqlite_ = nullptr;
    pg_conn* postgres_ = nullptr;
};
