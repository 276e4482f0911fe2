// Opens the designations of a company through the suite's client dataset, on the server library
// loaded into this process and on a vorlix-appserver over loopback TCP, at 10 000, 100 000 and
// 1 000 000 rows, on SQLite and (when a server is named) on PostgreSQL. Each open alternates in
// rounds with the engine's own C interface reading every column of the same rows; then the client's
// memory after one open and its peak on the way are compared with the rows' raw size, and at
// 100 000 rows the automatic post of one changed designation is timed.
//
//   bench_client_open [ROWS...] [--sqlite | --postgres]

#include "BenchDatabase.h"
#include "BenchRounds.h"
#include "BenchServer.h"
#include "MemoryProbe.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "platform/core/Exceptions.h"

#include <QCoreApplication>
#include <cstdio>
#include <optional>

namespace {

// postMs() opens exactly this many rows, so measure() calls it only for the setting of that size.
constexpr int PostRows = 100000;
constexpr int Posts = 200;
// Upper limits: the first two apply to the median time ratio of the open, the other two to bytes
// divided by the rows' raw size.
constexpr double InProcessOpenRatio = 1.3;
constexpr double TcpOpenRatio = 2.0;
constexpr double MemoryRatio = 1.5;
constexpr double PeakRatio = 2.0;
// The reference read, the client dataset and rawBytes() all use this statement, so they deal with
// the same rows. Company 2 is the one fillDesignations() refills.
const QString Statement = QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 2");

struct Setting {
    SqlEngine engine;
    int rows;
    bool tcp;

    QString name() const
    {
        return QStringLiteral("%1 %2 %3").arg(engine == SqlEngine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres"),
                                             tcp ? QStringLiteral("tcp       ") : QStringLiteral("in-process"))
            .arg(rows, 7);
    }
};

// Larger sizes get fewer rounds, 7, 5 or 3. The counts are odd, so the median is a true middle
// sample.
int roundsFor(int rows)
{
    return rows <= 10000 ? 7 : rows <= 100000 ? 5 : 3;
}

// Returns the dataset unopened, so a caller decides whether its creation falls inside a
// measurement. It is given the address of the connection's server, so the connection should
// outlive it.
std::unique_ptr<SClientDataSet> designations(SDCOMConnection& connection)
{
    auto dataSet = std::make_unique<SClientDataSet>();
    dataSet->setRemoteServer(&connection.appServer());
    dataSet->setProviderName(QStringLiteral("DtsPZelvant"));
    dataSet->setCommandText(Statement);
    return dataSet;
}

void openAll(SClientDataSet& dataSet, int rows)
{
    dataSet.open();
    // A reply with too few rows would otherwise pass as a fast open. The exception makes measure()
    // report the setting as failed.
    if (dataSet.recordCount() != rows)
        throw Exception(QStringLiteral("llegaron %1 filas de %2").arg(dataSet.recordCount()).arg(rows));
}

double postMs(SDCOMConnection& connection)
{
    std::unique_ptr<SClientDataSet> dataSet = designations(connection);
    openAll(*dataSet, PostRows);
    Field& approval = dataSet->fieldByName(QStringLiteral("NRO_APRO"));
    std::vector<double> posts;
    // Nothing moves the cursor between passes, so all posts change the same record. The values run
    // from RES-B0 to RES-B199, so consecutive posts always differ; opening the dataset and finding
    // the field stay outside the timing.
    for (int post = 0; post < Posts; ++post)
        posts.push_back(timedMs([&] {
            dataSet->edit();
            approval.setAsString(QStringLiteral("RES-B%1").arg(post));
            dataSet->post();
        }));
    return median(posts);
}

// Measures one setting; false when a target is missed or the open fails.
bool measure(const Setting& setting, BenchDatabase& database, SDCOMConnection& connection, qint64 raw)
{
    const QString name = setting.name();
    try {
        BenchRounds rounds(name);
        for (int i = 0; i < roundsFor(setting.rows); ++i)
            rounds.round([&] { database.readEveryColumn(Statement); },
                         [&] {
                             // Created and destroyed within the timed work, so each round opens
                             // from nothing and its time includes releasing the rows.
                             std::unique_ptr<SClientDataSet> dataSet = designations(connection);
                             openAll(*dataSet, setting.rows);
                         });
        const double ratio = rounds.report(setting.engine == SqlEngine::Sqlite ? "sqlite3" : "libpq");

        MemoryProbe probe;
        // Created before the probe starts, so only what the open adds is counted, and kept alive
        // past stop() so that the heap growth includes its rows.
        std::unique_ptr<SClientDataSet> kept = designations(connection);
        probe.start();
        openAll(*kept, setting.rows);
        probe.stop();
        const double memory = double(probe.heapGrowth()) / double(raw);
        const double peak = double(probe.peakGrowth()) / double(raw);
        std::printf("%s: raw %.1f MB, client heap %.1f MB (%.2fx raw), peak %.1f MB (%.2fx raw)\n", qPrintable(name),
                    double(raw) / 1e6, double(probe.heapGrowth()) / 1e6, memory, double(probe.peakGrowth()) / 1e6, peak);
        // Releases these rows before postMs() opens a dataset of its own.
        kept.reset();

        // With 20 MB of raw data the heap may grow by up to 30 MB and the peak by up to 40 MB.
        bool met = memory <= MemoryRatio && peak <= PeakRatio;
        // The time of the open is judged at this size only; other sizes print their ratio and are
        // held to the memory limits alone.
        if (setting.rows == 100000)
            met = met && ratio <= (setting.tcp ? TcpOpenRatio : InProcessOpenRatio);
        // The post time is printed for information and does not affect the result.
        if (setting.rows == PostRows)
            std::printf("%s: post of one changed designation %.2f ms, median of %d\n", qPrintable(name),
                        postMs(connection), Posts);
        return met;
    } catch (const Exception& error) {
        std::printf("%s: FAILS: %s\n", qPrintable(name), qPrintable(error.message()));
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    // Has to come before the sizes are parsed, because toInt() would turn a leftover --sqlite into
    // a size of 0.
    const std::vector<SqlEngine> engines = BenchDatabase::takeEngines(arguments);
    std::vector<int> sizes;
    for (const QString& argument : arguments)
        sizes.push_back(argument.toInt());
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};

    bool met = true;
    for (SqlEngine engine : engines) {
        try {
            BenchDatabase database(engine);
            database.seed();
            // Declared after database and therefore destroyed first: the daemon is stopped before
            // the database under it is dropped.
            BenchServer server(database.url());
            for (int rows : sizes) {
                database.fillDesignations(rows);
                const qint64 raw = database.rawBytes(Statement);
                server.serveInProcess();
                // measure() stands left of && so that it runs even after an earlier miss; the
                // other way round, one miss would skip the remaining settings. The connection from
                // signOn() is a temporary that lives until the end of the statement, which covers
                // the whole measurement.
                met = measure({engine, rows, false}, database, *server.signOn(2), raw) && met;
                server.serveOverTcp();
                met = measure({engine, rows, true}, database, *server.signOn(2), raw) && met;
            }
        } catch (const Exception& error) {
            // Failures in seeding, filling or signing on end the run here, while a failed open is
            // caught in measure() and lets the next setting go ahead.
            std::fprintf(stderr, "client_open: %s\n", qPrintable(error.message()));
            return 1;
        }
    }
    std::printf("targets: open of 100 000 in-process <= %.1fx and over TCP <= %.1fx the engine's C interface; "
                "client memory <= %.1fx raw, peak <= %.1fx raw: %s\n",
                InProcessOpenRatio, TcpOpenRatio, MemoryRatio, PeakRatio, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
