// Opens 100 000 designations through the server engine and compares the time with sqlite3 itself
// reading the same rows through its C interface, in the same run on the same file.
#include "server/engine/Engine.h"
#include "server/engine/SessionContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int designations = 100000;

class BenchSession : public SessionContext {
public:
    bool isSignedOn() const override { return true; }
    QString userCode() const override { return QStringLiteral("ADMIN"); }
    int company() const override { return 1; }
    QList<int> companies() const override { return {1}; }
    QString shortDateFormat() const override { return QStringLiteral("dd/mm/yyyy"); }
    void checkWrite(const QString&, UpdateKind) const override {}
};

void check(int result, sqlite3* db)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void fill(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO NM_ZLVNT (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, COD_EMPL, NRO_CONT, "
                             "COD_CARG, COD_NIVE, COD_SECC, TIP_SECC, COD_ARBO, IDE_ARBO, RMT_NIVE, TIP_JEDE, COD_JEDE, "
                             "CAR_JEFA, SUE_EJEF, SUE_RJEF, SUE_VJEF, EST_DESI, FEC_SOLI, NRO_APRO, FEC_APRO, EMP_AUTO, "
                             "CON_AUTO, NUM_ROLE, COD_MDEJ) VALUES ('ADMIN', '2024-02-01 09:00:00', 'A', 1, ?, ?, '1', "
                             "'5001', '03', 'BOG', 1, 1, 'BI', ?, 'D', ?, '50100', 3500000, 9000000, 5500000, 'A', "
                             "'2024-02-01 00:00:00', 'RES-014', '2024-02-05 00:00:00', 1006, '1', '70001', 'P0008')",
                             -1, &insert, nullptr),
          db);
    for (int i = 1; i <= designations; ++i) {
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_double(insert, 2, 1000.0 + i % 5000);
        sqlite3_bind_int(insert, 3, 1 + i % 7);
        sqlite3_bind_int(insert, 4, 1 + i % 4);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// What a client of sqlite3 does at the least to hold the rows: every value read, texts copied.
qint64 readWithSqlite(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM NM_ZLVNT", -1, &select, nullptr), db);
    qint64 bytes = 0;
    std::vector<std::string> texts;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(select); ++c) {
            switch (sqlite3_column_type(select, c)) {
            case SQLITE_INTEGER: bytes += sqlite3_column_int64(select, c) & 1; break;
            case SQLITE_FLOAT: bytes += qint64(sqlite3_column_double(select, c)) & 1; break;
            case SQLITE_TEXT:
                texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, c)), size_t(sqlite3_column_bytes(select, c)));
                bytes += qint64(texts.back().size());
                break;
            default: break;
            }
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    Engine engine(path);
    engine.createSchema();
    fill(path);
    const BenchSession session;

    QElapsedTimer timer;
    timer.start();
    const qint64 bytes = readWithSqlite(path);
    const qint64 sqliteMs = qMax<qint64>(1, timer.elapsed());

    timer.restart();
    const DataPacket packet = engine.getRecords(session, QStringLiteral("DtsPZelvant"), QString(), {});
    const qint64 engineMs = qMax<qint64>(1, timer.elapsed());

    std::printf("sqlite3: %d rows (%lld text bytes) in %lld ms\n", designations, static_cast<long long>(bytes),
                static_cast<long long>(sqliteMs));
    std::printf("engine : %d rows in %lld ms\n", packet.rowCount(), static_cast<long long>(engineMs));
    std::printf("ratio engine / sqlite3: %.2f\n", double(engineMs) / double(sqliteMs));
    return packet.rowCount() == designations ? 0 : 1;
}
