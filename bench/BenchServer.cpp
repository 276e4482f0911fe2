/*
 * Makes an application server reachable through a class registry file and signs clients on to it.
 * serveInProcess() and serveOverTcp() both stop a running daemon and register the same class with
 * a new endpoint, so signOn() reaches the one served last. The database has to be prepared with
 * seed() beforehand, since that sets the password signOn() sends.
 */
#include "BenchServer.h"

#include "framework/data/SDCOMConnection.h"
#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"

#include <QTcpServer>
#include <QThread>

namespace {

const QString Secret = QStringLiteral("clave-del-banco-de-pruebas");
const QString ProgId = QStringLiteral("VZelvant.VZelvantDmr");
const ClassId Clsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));

quint16 freePort()
{
    // Listening on port 0 makes the system choose a free port. The probe closes it again on
    // return, which leaves it for the daemon to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

BenchServer::BenchServer(const QString& databaseUrl)
    : database_(databaseUrl),
      registryFile_(dir_.filePath(QStringLiteral("classes.ini"))),
      registry_(registryFile_)
{
    // The in-process server and the daemon load the suite's libraries from this build.
    qputenv("VORLIX_LIB_DIR", VX_LIB_DIR);
    // The daemon writes straight to the benchmark's own output, so no pipe has to be drained while
    // it runs.
    daemon_.setProcessChannelMode(QProcess::ForwardedChannels);
}

BenchServer::~BenchServer()
{
    stopDaemon();
}

void BenchServer::stopDaemon()
{
    // Lets both serve methods and the destructor call this whether or not a daemon was ever
    // started.
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    daemon_.waitForFinished(5000);
}

void BenchServer::seed(Engine& engine)
{
    engine.createSchema();
    Seeder(engine).seed();
    Credentials(engine).setPassword(QStringLiteral("ADMIN"), Secret, 1000);
}

void BenchServer::serveInProcess()
{
    stopDaemon();
    registry_.registerClass(ProgId, Clsid, ServerEndpoint::parse(QStringLiteral("inproc:") + database_));
}

void BenchServer::serveOverTcp()
{
    stopDaemon();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
    daemon_.start(QStringLiteral(VX_APPSERVER), {QStringLiteral("--db"), database_, QStringLiteral("--listen"), address});
    registry_.registerClass(ProgId, Clsid, ServerEndpoint::parse(QStringLiteral("tcp://") + address));
}

std::unique_ptr<SDCOMConnection> BenchServer::signOn(int company) const
{
    auto connection = std::make_unique<SDCOMConnection>();
    connection->setObjectName(QStringLiteral("DCOMCnction"));
    connection->setClassRegistryFile(registryFile_);
    connection->setServerName(ProgId);
    // start() returns before the daemon listens, so early attempts may fail. Up to 200 pauses of
    // 25 ms allow about five seconds besides the attempts themselves; the 201st failure is passed
    // on.
    for (int attempt = 0; !connection->connected(); ++attempt) {
        try {
            connection->open();
        } catch (const Exception&) {
            if (attempt == 200)
                throw;
            QThread::msleep(25);
        }
    }
    // The vector is named because invoke() can write to it: after a non-zero result the third
    // element is read as the error message.
    std::vector<Variant> args{Variant::arrayOf({QStringLiteral("inicio"), QStringLiteral("ADMIN"), Secret,
                                                QStringLiteral("C"), company, QStringLiteral("VZelvant"),
                                                QStringLiteral("127.0.0.1"), QStringLiteral("NET")}),
                              Variant(), Variant()};
    if (connection->appServer().invoke(QStringLiteral("ProgramLogin"), args).toInt() != 0)
        throw Exception(args[2].toString());
    return connection;
}
