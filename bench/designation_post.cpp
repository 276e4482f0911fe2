// Posts one designation in possession ("P") through the data module, with every side effect of
// the post (validation chain, observations, labour location, boss hierarchy with subordinates), on
// the server library loaded into this process and on a vorlix-appserver over loopback TCP, and
// prints the server requests of one post and the median time against the targets.

#include "BenchForm.h"
#include "BenchServer.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "module/TDtmZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "server/engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int Posts = 100;
constexpr double InProcessPostMs = 5.0;
constexpr double TcpPostMs = 15.0;

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "designation_post: %s\n", qPrintable(message));
    std::exit(1);
}

// The server as the data module reaches it, counting the requests.
class CountingServer : public RemoteServer {
public:
    explicit CountingServer(RemoteServer& target) : target_(target) {}
    DataPacket getRecords(const QString& provider, const QString& commandText,
                          const std::vector<RemoteParam>& params) override
    {
        ++requests;
        return target_.getRecords(provider, commandText, params);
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

// The demo data with the staff-plan slot of designation 2 vacant, so that it may be taken in possession.
void prepareDatabase(const QString& path)
{
    Engine engine(path);
    BenchServer::seed(engine);
    engine.execute(QStringLiteral("UPDATE AC_PLANT SET COD_EMPL = NULL WHERE RMT_PLAN = 102"), {});
}

struct Timing {
    int requests = 0;
    double postMs = 0;
};

// Each post records a new act of possession, so that every one writes a labour location too.
Timing measure(SDCOMConnection& connection)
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
        fail(QStringLiteral("no está la designación 2"));
    std::vector<double> posts;
    Timing timing;
    for (int post = 0; post < Posts; ++post) {
        QElapsedTimer timer;
        timer.start();
        const int before = server.requests;
        designations.edit();
        designations.fieldByName(QStringLiteral("EST_DESI")).setAsString(QStringLiteral("P"));
        designations.fieldByName(QStringLiteral("NRO_PROC")).setAsString(QStringLiteral("ACT-%1").arg(post));
        designations.fieldByName(QStringLiteral("FEC_PROC")).setAsDateTime(DateTime::encodeDate(2024, 3, 1));
        designations.post();
        posts.push_back(double(timer.nsecsElapsed()) / 1e6);
        timing.requests = server.requests - before;
    }
    timing.postMs = median(posts);
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    BenchServer server;
    try {
        prepareDatabase(server.databasePath());
        server.serveInProcess();
        const Timing inProcess = measure(*server.signOn(1));
        server.serveOverTcp();
        const Timing tcp = measure(*server.signOn(1));

        std::printf("post of a designation in possession, in-process: %d server requests, %.2f ms median of %d "
                    "(target <= %.1f ms)\n",
                    inProcess.requests, inProcess.postMs, Posts, InProcessPostMs);
        std::printf("post of a designation in possession, over TCP  : %d server requests, %.2f ms median of %d "
                    "(target <= %.1f ms)\n",
                    tcp.requests, tcp.postMs, Posts, TcpPostMs);
        return inProcess.postMs <= InProcessPostMs && tcp.postMs <= TcpPostMs ? 0 : 1;
    } catch (const Exception& error) {
        fail(error.message());
    }
}
