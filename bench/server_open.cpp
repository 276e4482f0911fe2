// Opens 100 000 designations through the server engine alone, alternating in rounds with the
// engine's own C interface reading every column of the same rows, on SQLite and (when a server is
// named) on PostgreSQL.
//
//   bench_server_open [ROWS] [--sqlite | --postgres]

#include "BenchDatabase.h"
#include "BenchRounds.h"

#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"
#include "server/engine/SessionContext.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int Rounds = 5;
// The reference and the engine run this same text. The row check in measure() needs company 2 to
// hold exactly the rows that fillDesignations was asked for.
const QString Statement = QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 2");

// A fixed signed-on user in company 2, the company of Statement, which lets the engine be called
// without any sign-on or connection.
class BenchSession : public SessionContext {
public:
    bool isSignedOn() const override { return true; }
    QString userCode() const override { return QStringLiteral("ADMIN"); }
    int company() const override { return 2; }
    QList<int> companies() const override { return {1, 2}; }
    QString shortDateFormat() const override { return QStringLiteral("dd/mm/yyyy"); }
    // Returning without an exception lets a write through; this bench only reads.
    void checkWrite(const QString&, UpdateKind) const override {}
};

void measure(SqlEngine engineKind, int rows)
{
    BenchDatabase database(engineKind);
    database.seed();
    database.fillDesignations(rows);
    Engine engine(database.url());
    const BenchSession session;
    BenchRounds rounds(QStringLiteral("%1 engine %2 rows")
                           .arg(engineKind == SqlEngine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres"))
                           .arg(rows));
    // Both readings belong to the same round, so a slow spell of the machine tends to weigh on
    // both and less on their ratio.
    for (int i = 0; i < Rounds; ++i)
        rounds.round([&] { database.readEveryColumn(Statement); },
                     [&] {
                         // The packet lives inside the lambda, so its memory is released before
                         // the next reading begins.
                         const DataPacket packet = engine.getRecords(session, QStringLiteral("DtsPZelvant"), Statement, {});
                         // A short or overfull result stops the bench, so that a fast but
                         // incomplete read is never reported.
                         if (packet.rowCount() != rows)
                             throw Exception(QStringLiteral("llegaron %1 filas").arg(packet.rowCount()));
                     });
    rounds.report(engineKind == SqlEngine::Sqlite ? "sqlite3" : "libpq");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const std::vector<SqlEngine> engines = BenchDatabase::takeEngines(arguments);
    // The engine switches are taken out first, so what is left in front is the number of rows.
    const int rows = arguments.isEmpty() ? 100000 : arguments.front().toInt();
    try {
        for (SqlEngine engine : engines)
            measure(engine, rows);
    } catch (const Exception& error) {
        // An error on one engine also ends the run for the engines after it.
        std::fprintf(stderr, "server_open: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
