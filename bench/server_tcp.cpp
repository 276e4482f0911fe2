// Opens 100 000 designations over TCP from a vorlix-appserver on a seeded SQLite database and
// compares the time with sqlite3 reading the same rows in the same run; then measures how long
// the post of one changed designation takes over the same connection.

#include "platform/core/Exceptions.h"
#include "platform/remote/TcpRemoteServer.h"
#include "server/engine/Engine.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Rows = 100000;
constexpr int Company = 2;
// The copies are numbered from 1000001 to 1100000, well above the seeded row they are taken from.
constexpr int FirstNumber = 1000001;
constexpr int Posts = 200;
const QString Secret = QStringLiteral("clave-del-banco-de-pruebas");

// Being marked as not returning, it may stand at the end of connectTo, which has no value to give
// back there.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "server_tcp: %s\n", qPrintable(message));
    std::exit(1);
}

// sqlite3_exec runs several statements separated by semicolons, which the copying loop uses to
// renumber and insert in one call. The first error ends the process.
void runSql(sqlite3* db, const char* statement)
{
    char* error = nullptr;
    if (sqlite3_exec(db, statement, nullptr, nullptr, &error) != SQLITE_OK)
        fail(QString::fromUtf8(error));
}

// The demo data, then copies of one seeded designation into the other company: the copies keep
// the values exactly as the server stored them.
void prepareDatabase(const QString& path)
{
    Engine engine(path);
    // The order matters: the seeder needs the tables, and the password is set for a user that has
    // to exist. signOn() later presents the same Secret.
    engine.createSchema();
    Seeder(engine).seed();
    Credentials(engine).setPassword(QStringLiteral("ADMIN"), Secret, 1000);

    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail(QStringLiteral("no se abrió %1").arg(path));
    // A temporary table belongs to this connection and disappears when it closes, so the
    // application server never sees it. Made with SELECT *, it has the columns in the order that
    // the INSERT below relies on.
    runSql(db, "CREATE TEMP TABLE MODELO AS SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 1");
    runSql(db, QStringLiteral("UPDATE MODELO SET COD_EMPR = %1").arg(Company).toUtf8().constData());
    // One transaction for all the copies; without it each INSERT would be committed to disk on its
    // own, 100000 times.
    runSql(db, "BEGIN");
    for (int i = 0; i < Rows; ++i)
        runSql(db, QStringLiteral("UPDATE MODELO SET RMT_REGI = %1; INSERT INTO NM_ZLVNT SELECT * FROM MODELO")
                       .arg(FirstNumber + i)
                       .toUtf8()
                       .constData());
    runSql(db, "COMMIT");
    sqlite3_close(db);
}

// sqlite3 reading every column of the same rows: the reference of the run.
qint64 sqliteMilliseconds(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer timer;
    // The timer starts after the file is opened but before the statement is prepared, so
    // preparing, binding and stepping all count.
    timer.start();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = ?", -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, Company);
    // Each value is fetched and used, so the reading cannot be skipped. Texts count when not empty
    // and other values when not zero; a NULL reads as 0.0 and is not counted. A total of zero
    // means that nothing useful was read.
    qint64 cells = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
                cells += sqlite3_column_bytes(statement, column) > 0;
            else
                cells += sqlite3_column_double(statement, column) != 0;
        }
    }
    sqlite3_finalize(statement);
    const qint64 elapsed = timer.elapsed();
    sqlite3_close(db);
    if (cells == 0)
        fail(QStringLiteral("sqlite3 no leyó nada"));
    // Never less than 1, since main divides by it.
    return std::max<qint64>(elapsed, 1);
}

// Listening on port 0 lets the system choose a free port. The probe closes when the function
// returns, which releases the port for the server process to take.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The server process needs time to start listening, so a refused connection is tried again every
// 25 ms, up to 200 times, which allows it at least 5 seconds. Exceptions other than EOleError are
// not retried and reach main.
std::unique_ptr<TcpRemoteServer> connectTo(quint16 port)
{
    const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
    for (int attempt = 0; attempt < 200; ++attempt) {
        try {
            return std::make_unique<TcpRemoteServer>(endpoint);
        } catch (const EOleError&) {
            QThread::msleep(25);
        }
    }
    fail(QStringLiteral("el servidor no escucha"));
}

void signOn(RemoteServer& server)
{
    // The first argument is one array with the sign-on data; the two empty ones are room for the
    // reply. A result other than 0 is a refusal, with its text in the third argument.
    std::vector<Variant> args{Variant::arrayOf({Variant(QString()), Variant(QStringLiteral("ADMIN")), Variant(Secret),
                                                Variant(QStringLiteral("C")), Variant(Company), Variant(QStringLiteral("VZELVANT")),
                                                Variant(QStringLiteral("127.0.0.1")), Variant(QStringLiteral("DCOM"))}),
                              Variant(), Variant()};
    if (server.invoke(QStringLiteral("ProgramLogin"), args).toInt() != 0)
        fail(args[2].toString());
}

// Posts of one designation, its approval number changing back and forth, as a dataset with
// AutoApply sends them.
double postMilliseconds(RemoteServer& server, const DataPacket& packet)
{
    const int column = packet.fieldIndex(QStringLiteral("NRO_APRO"));
    Delta delta;
    delta.tableName = packet.tableName();
    delta.fields = packet.fields();
    DeltaRow row;
    // The old values are the first row as it was received, so the packet must hold at least one
    // row; main checks that before calling.
    for (int i = 0; i < int(packet.fields().size()); ++i)
        row.oldValues.push_back(packet.value(0, i));
    // Every new value starts as an empty Variant and only NRO_APRO is filled in, so the delta
    // carries a change to that one field.
    row.newValues.assign(packet.fields().size(), Variant());
    QElapsedTimer timer;
    timer.start();
    for (int post = 0; post < Posts; ++post) {
        row.newValues[size_t(column)] = Variant(QStringLiteral("RES-%1").arg(post));
        delta.rows = {row};
        const ApplyResult result = server.applyUpdates(QStringLiteral("DtsPZelvant"), delta, 0);
        if (!result.errors.empty())
            fail(result.errors.front().message);
        // The next delta has to describe the row as now stored: post 0 writes RES-0, so post 1
        // goes out with RES-0 as old value and RES-1 as new.
        row.oldValues[size_t(column)] = row.newValues[size_t(column)];
    }
    // A mean over the 200 posts, not a median, so one slow post raises it.
    return double(timer.nsecsElapsed()) / 1e6 / Posts;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Declared outside the try block, so the folder with the database outlives the server process
    // that uses it.
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("banco.sqlite"));
    try {
        prepareDatabase(database);
        const quint16 port = freePort();
        QProcess daemon;
        // What the server process prints appears in the output of the bench.
        daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        daemon.start(QStringLiteral(VX_APPSERVER),
                     {QStringLiteral("--db"), database, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
        const std::unique_ptr<TcpRemoteServer> server = connectTo(port);
        signOn(*server);

        const qint64 reference = sqliteMilliseconds(database);
        QElapsedTimer timer;
        timer.start();
        const DataPacket packet = server->getRecords(
            QStringLiteral("DtsPZelvant"), QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = :P_COD_EMPR"),
            {{QStringLiteral("P_COD_EMPR"), FieldType::Smallint, ParamType::Input, Variant(qint16(Company))}});
        const qint64 open = std::max<qint64>(timer.elapsed(), 1);
        // More rows than Rows are accepted, because company 2 may have seeded designations besides
        // the copies; fewer mean an incomplete read.
        if (packet.rowCount() < Rows)
            fail(QStringLiteral("solo llegaron %1 filas").arg(packet.rowCount()));
        const double post = postMilliseconds(*server, packet);

        std::printf("open %d designations over TCP: %lld ms; sqlite3 reading the same rows: %lld ms; ratio %.2f\n",
                    packet.rowCount(), static_cast<long long>(open), static_cast<long long>(reference),
                    double(open) / double(reference));
        std::printf("post of one designation over TCP: %.2f ms (target <= 15 ms)\n", post);
        daemon.terminate();
        // Waits up to 5 seconds for the process to end before the temporary folder is removed.
        daemon.waitForFinished(5000);
        return post <= 15.0 ? 0 : 1;
    } catch (const Exception& error) {
        fail(error.message());
    }
}
