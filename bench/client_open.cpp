// Opens 100 000 designations through the suite's client dataset, on the server library loaded into
// this process and on a vorlix-appserver over loopback TCP, and compares each time with sqlite3
// reading the same rows through its C interface in the same run; then measures the automatic post
// of one changed designation on both.

#include "BenchServer.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Rows = 100000;
constexpr int Opens = 3;
constexpr int Posts = 200;
constexpr double InProcessOpenRatio = 3.0;
constexpr double InProcessPostMs = 5.0;
constexpr double TcpPostMs = 15.0;
const char* const Statement = "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 2";

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "client_open: %s\n", qPrintable(message));
    std::exit(1);
}

void runSql(sqlite3* db, const char* statement)
{
    char* error = nullptr;
    if (sqlite3_exec(db, statement, nullptr, nullptr, &error) != SQLITE_OK)
        fail(QString::fromUtf8(error));
}

// The demo data, then Rows designations of company 2 made from the first seeded one, each with an
// employee and an approval number of its own.
void prepareDatabase(const QString& path)
{
    Engine engine(path);
    BenchServer::seed(engine);

    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail(QStringLiteral("no se abrió %1").arg(path));
    runSql(db, "BEGIN");
    runSql(db, "CREATE TEMP TABLE MODELO AS SELECT * FROM NM_ZLVNT WHERE 0");
    runSql(db, QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                              "INSERT INTO MODELO SELECT NM_ZLVNT.* FROM NM_ZLVNT, N WHERE COD_EMPR = 1 AND RMT_REGI = 1")
                   .arg(Rows)
                   .toUtf8()
                   .constData());
    runSql(db, "UPDATE MODELO SET COD_EMPR = 2, RMT_REGI = rowid, COD_EMPL = 1000 + rowid % 5000, "
               "NRO_APRO = 'RES-' || rowid");
    runSql(db, "INSERT INTO NM_ZLVNT SELECT * FROM MODELO");
    runSql(db, "COMMIT");
    sqlite3_close(db);
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// What a client of sqlite3 does at the least to hold the rows: every value read, texts copied.
double sqliteOpenMs(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, Statement, -1, &select, nullptr);
    std::vector<std::string> texts;
    double numbers = 0;
    int rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(select); ++c) {
            if (sqlite3_column_type(select, c) == SQLITE_TEXT)
                texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                                   size_t(sqlite3_column_bytes(select, c)));
            else
                numbers += sqlite3_column_double(select, c);
        }
    }
    sqlite3_finalize(select);
    const double elapsed = msSince(timer);
    sqlite3_close(db);
    if (rows != Rows || numbers == 0)
        fail(QStringLiteral("sqlite3 leyó %1 filas").arg(rows));
    return elapsed;
}

std::unique_ptr<SClientDataSet> designations(SDCOMConnection& connection)
{
    auto dataSet = std::make_unique<SClientDataSet>();
    dataSet->setRemoteServer(&connection.appServer());
    dataSet->setProviderName(QStringLiteral("DtsPZelvant"));
    dataSet->setCommandText(QString::fromLatin1(Statement));
    return dataSet;
}

struct Timing {
    double openMs = 0;
    double postMs = 0;
};

// The median open of a fresh dataset, then the median post of one changed approval number on the
// last dataset opened, each post applied at once.
Timing measure(SDCOMConnection& connection)
{
    std::vector<double> opens;
    std::unique_ptr<SClientDataSet> dataSet;
    for (int i = 0; i < Opens; ++i) {
        dataSet = designations(connection);
        QElapsedTimer timer;
        timer.start();
        dataSet->open();
        opens.push_back(msSince(timer));
        if (dataSet->recordCount() != Rows)
            fail(QStringLiteral("llegaron %1 filas").arg(dataSet->recordCount()));
    }
    std::vector<double> posts;
    Field& approval = dataSet->fieldByName(QStringLiteral("NRO_APRO"));
    for (int post = 0; post < Posts; ++post) {
        QElapsedTimer timer;
        timer.start();
        dataSet->edit();
        approval.setAsString(QStringLiteral("RES-B%1").arg(post));
        dataSet->post();
        posts.push_back(msSince(timer));
    }
    return {median(opens), median(posts)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchServer server;
    try {
        prepareDatabase(server.databasePath());
        std::vector<double> references;
        for (int i = 0; i < Opens; ++i)
            references.push_back(sqliteOpenMs(server.databasePath()));
        const double reference = median(references);

        server.serveInProcess();
        const Timing inProcess = measure(*server.signOn(2));
        server.serveOverTcp();
        const Timing tcp = measure(*server.signOn(2));

        std::printf("sqlite3 reading %d designations: %.1f ms\n", Rows, reference);
        std::printf("open in-process: %.1f ms, ratio %.2f (target <= %.1f)\n", inProcess.openMs,
                    inProcess.openMs / reference, InProcessOpenRatio);
        std::printf("open over TCP  : %.1f ms, ratio %.2f\n", tcp.openMs, tcp.openMs / reference);
        std::printf("post in-process: %.2f ms median of %d (target <= %.1f ms)\n", inProcess.postMs, Posts, InProcessPostMs);
        std::printf("post over TCP  : %.2f ms median of %d (target <= %.1f ms)\n", tcp.postMs, Posts, TcpPostMs);
        const bool met = inProcess.openMs / reference <= InProcessOpenRatio && inProcess.postMs <= InProcessPostMs
                         && tcp.postMs <= TcpPostMs;
        return met ? 0 : 1;
    } catch (const Exception& error) {
        fail(error.message());
    }
}
