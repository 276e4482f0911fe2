// Posts one designation in possession ("P") through the data module, with every side effect of
// the post (validation chain, observations, labour location, boss hierarchy with subordinates), on
// the server library loaded into this process and on a vorlix-appserver over loopback TCP, and
// prints the server requests of one post and the median time against the targets.

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "module/IFrmZelvant.h"
#include "module/TDtmZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/ClassRegistry.h"
#include "platform/ui/Application.h"
#include "server/engine/Engine.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Posts = 100;
constexpr double InProcessPostMs = 5.0;
constexpr double TcpPostMs = 15.0;
const QString Secret = QStringLiteral("clave-del-banco-de-pruebas");
const QString ProgId = QStringLiteral("VZelvant.VZelvantDmr");
const ClassId Clsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));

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

// The designations form as far as a post needs it: the user and the observations.
class BenchForm : public IFrmZelvant {
public:
    void HabilitarGrupoActo(GrupoActo, bool, TColor) override {}
    void HabilitarItemEstado(int, bool) override {}
    QString TextoMemo(Memo memo) const override
    {
        return memo == Memo::MmObs_erva ? QStringLiteral("Posesión de la jefatura") : QString();
    }
    void LimpiarMemo(Memo) override {}
    void AgregarLineaMemo(Memo, const QString&) override {}
    QString CodUsuario() const override { return QStringLiteral("ADMIN"); }
    void CargarPanelFlujo(const Variant&) override {}
};

// The demo data with the staff-plan slot of designation 2 vacant, so that it may be taken in possession.
void prepareDatabase(const QString& path)
{
    Engine engine(path);
    engine.createSchema();
    Seeder(engine).seed();
    Credentials(engine).setPassword(QStringLiteral("ADMIN"), Secret, 1000);
    engine.execute(QStringLiteral("UPDATE AC_PLANT SET COD_EMPL = NULL WHERE RMT_PLAN = 102"), {});
}

std::unique_ptr<SDCOMConnection> signedOn(const QString& registryFile)
{
    auto connection = std::make_unique<SDCOMConnection>();
    connection->setObjectName(QStringLiteral("DCOMCnction"));
    connection->setClassRegistryFile(registryFile);
    connection->setServerName(ProgId);
    // The daemon may still be starting.
    for (int attempt = 0; !connection->connected(); ++attempt) {
        try {
            connection->open();
        } catch (const Exception& error) {
            if (attempt == 200)
                fail(error.message());
            QThread::msleep(25);
        }
    }
    std::vector<Variant> args{Variant::arrayOf({QStringLiteral("inicio"), QStringLiteral("ADMIN"), Secret,
                                                QStringLiteral("C"), 1, QStringLiteral("VZelvant"),
                                                QStringLiteral("127.0.0.1"), QStringLiteral("NET")}),
                              Variant(), Variant()};
    if (connection->appServer().invoke(QStringLiteral("ProgramLogin"), args).toInt() != 0)
        fail(args[2].toString());
    return connection;
}

struct Timing {
    int requests = 0;
    double postMs = 0;
};

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Each post records a new act of possession, so that every one writes a labour location too.
Timing measure(SDCOMConnection& connection)
{
    Application application;
    application.setTag(1);
    BenchForm form;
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

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("VORLIX_LIB_DIR", VX_LIB_DIR);
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("banco.sqlite"));
    const QString registryFile = dir.filePath(QStringLiteral("classes.ini"));
    ClassRegistry registry(registryFile);
    try {
        prepareDatabase(database);
        registry.registerClass(ProgId, Clsid, ServerEndpoint::parse(QStringLiteral("inproc:") + database));
        const Timing inProcess = measure(*signedOn(registryFile));

        const quint16 port = freePort();
        QProcess daemon;
        daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        daemon.start(QStringLiteral(VX_APPSERVER),
                     {QStringLiteral("--db"), database, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
        registry.registerClass(ProgId, Clsid, ServerEndpoint::parse(QStringLiteral("tcp://127.0.0.1:%1").arg(port)));
        const Timing tcp = measure(*signedOn(registryFile));
        daemon.terminate();
        daemon.waitForFinished(5000);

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
