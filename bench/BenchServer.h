#pragma once

#include "platform/remote/ClassRegistry.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Engine;
class SDCOMConnection;

// The application server a benchmark measures, on the database at databaseUrl: registered first as
// the server library loaded into this process, then as a vorlix-appserver over loopback TCP that
// runs as long as this object. Failures raise Exception, so that each benchmark reports them its way.
class BenchServer {
public:
    explicit BenchServer(const QString& databaseUrl);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // The demo data, with the administrator's password that signOn uses.
    static void seed(Engine& engine);

    void serveInProcess();
    void serveOverTcp();
    // Signed on as the administrator of company through the server served last; waits for a daemon
    // that is still starting.
    std::unique_ptr<SDCOMConnection> signOn(int company) const;

private:
    void stopDaemon();

    QTemporaryDir dir_;
    QString database_;
    QString registryFile_;
    ClassRegistry registry_;
    QProcess daemon_;
};
