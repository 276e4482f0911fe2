// Posts one designation in possession ("P") through the data module, with every side effect of
// the post (validation chain, observations, labour location, boss hierarchy with subordinates), on
// the server library loaded into this process and on a vorlix-appserver over loopback TCP, and
// prints the server requests of one post and the median time against the targets. Each half runs
// on a fresh database, the TCP half continuing the act numbers of the in-process half, so that both
// do the same work; SQLite always, PostgreSQL when a server is named.
//
//   bench_designation_post [--sqlite | --postgres]

#include "BenchDatabase.h"
#include "BenchForm.h"
#include "BenchRounds.h"
#include "BenchServer.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "module/TDtmZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int Posts = 100;
constexpr double InProcessPostMs = 2.0;
constexpr double TcpPostMs = 6.0;

// The server as the data module reaches it, counting the requests.
class CountingServer : public RemoteServer {
public:
    explicit CountingServer(RemoteServer& target) : target_(target) {}
    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override
    {
        ++requests;
        target_.streamRecords(provider, commandText, params, receiver);
    }
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override
    {
        ++requests;
        return target_.applyUpdates(provider, delta, maxErrors);
    }
    Variant invoke(const QString& method, std::vector<Variant>& args) override
    {
        ++requests;
        return target_.invoke(method, args);
    }

    int requests = 0;

private:
    RemoteServer& target_;
};

struct Timing {
    int requests = 0;
    double postMs = 0;
};

// Each post records a new act of possession, numbered from firstAct, so that every one writes a
// labour location too.
Timing measure(SDCOMConnection& connection, int firstAct)
{
    Application application;
    application.setTag(1);
    BenchForm form(QStringLiteral("Posesión de la jefatura"));
    CountingServer server(connection.appServer());
    auto* module = new TDtmZelvant(&application);
    module->setForma(&form);
    module->AsignarServidor(&server);
    DataSet& designations = *module->QryZelvant;
    designations.open();
    if (!designations.locate(QStringLiteral("COD_EMPR;RMT_REGI"), Variant::arrayOf({1, 2})))
        throw Exception(QStringLiteral("no está la designación 2"));
    std::vector<double> posts;
    Timing timing;
    for (int post = firstAct; post < firstAct + Posts; ++post) {
        const int before = server.requests;
        posts.push_back(timedMs([&] {
            designations.edit();
            designations.fieldByName(QStringLiteral("EST_DESI")).setAsString(QStringLiteral("P"));
            designations.fieldByName(QStringLiteral("NRO_PROC")).setAsString(QStringLiteral("ACT-%1").arg(post));
            designations.fieldByName(QStringLiteral("FEC_PROC")).setAsDateTime(DateTime::encodeDate(2024, 3, 1));
            designations.post();
        }));
        timing.requests = server.requests - before;
    }
    timing.postMs = median(posts);
    return timing;
}

// The demo data with the staff-plan slot of designation 2 vacant, so that it may be taken in possession.
Timing measureOnFreshDatabase(SqlEngine engine, bool tcp, int firstAct)
{
    BenchDatabase database(engine);
    database.seed();
    database.execute(QStringLiteral("UPDATE AC_PLANT SET COD_EMPL = NULL WHERE RMT_PLAN = 102"));
    BenchServer server(database.url());
    if (tcp)
        server.serveOverTcp();
    else
        server.serveInProcess();
    return measure(*server.signOn(1), firstAct);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const std::vector<SqlEngine> engines = BenchDatabase::takeEngines(arguments);
    bool met = true;
    try {
        for (SqlEngine engine : engines) {
            const char* name = engine == SqlEngine::Sqlite ? "sqlite" : "postgres";
            const Timing inProcess = measureOnFreshDatabase(engine, false, 0);
            const Timing tcp = measureOnFreshDatabase(engine, true, Posts);
            std::printf("%s: post of a designation in possession, in-process: %d server requests, %.2f ms median of %d "
                        "(target <= %.1f ms)\n",
                        name, inProcess.requests, inProcess.postMs, Posts, InProcessPostMs);
            std::printf("%s: post of a designation in possession, over TCP  : %d server requests, %.2f ms median of %d "
                        "(target <= %.1f ms)\n",
                        name, tcp.requests, tcp.postMs, Posts, TcpPostMs);
            met = met && inProcess.postMs <= InProcessPostMs && tcp.postMs <= TcpPostMs;
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "designation_post: %s\n", qPrintable(error.message()));
        return 1;
    }
    return met ? 0 : 1;
}
