#pragma once

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "server/engine/Engine.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/server/support/ServerThread.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

enum class Transport { InProcess, Tcp };
using ClientServerSetting = std::tuple<SqlEngine, Transport>;

// The demo suite on the real server, reached as the module reaches it: a connection that finds the
// server through the class registry, either the server library loaded into this process or a TCP
// server on loopback, and one signed-on session per connection.
class ClientServerTest : public ::testing::TestWithParam<ClientServerSetting> {
protected:
    static const QString Designations;

    ClientServerTest() { TestDatabase::skipUnlessAvailable(std::get<SqlEngine>(GetParam())); }
    void SetUp() override;
    void TearDown() override;

    Transport transport() const { return std::get<Transport>(GetParam()); }
    // The TCP server's port; only for the TCP setting.
    quint16 port() const { return serverThread_->port; }
    Engine& engine() { return *engine_; }

    // A new connection signed on as user in company 1: one more session on the server.
    SDCOMConnection& signOn(const QString& user = QStringLiteral("ADMIN"));
    // A connection whose sign-on the server refused: the refusal, or empty when it signed on.
    QString refusedSignOn(const QString& user, const QString& key);
    // A user of the designations program with the given type letter, nine flags and companies.
    void addUser(const QString& user, const QString& type, const QString& flags, const QList<int>& companies);
    void setServerSetting(const QString& name, const QString& value);
    // An open dataset of the connection that applies every post at once and raises the server's
    // refusal as a database error, as the module's forms bind it.
    std::unique_ptr<SClientDataSet> openDataSet(SDCOMConnection& connection, const QString& provider,
                                                const QString& statement);
    // The rows of statement as a session of its own reads them now.
    std::unique_ptr<SClientDataSet> readBack(const QString& statement);

    // The TCP server's limits, read when the test sets up.
    ConnectionLimits serverLimits;

private:
    std::unique_ptr<SDCOMConnection> connect();

    ScopedEnvironment libraryFolder_{"VORLIX_LIB_DIR", QByteArray(VX_BUILD_LIB_DIR)};
    TempDir dir_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ServerThread> serverThread_;
    std::vector<std::unique_ptr<SDCOMConnection>> connections_;
    SDCOMConnection* reader_ = nullptr;
};

// The text of the error operation raises; fails the test when it raises none.
QString failureOf(const std::function<void()>& operation);
// The values of the dataset's current record, in field order.
std::vector<Variant> currentValues(const DataSet& dataSet);

// Every tested database with each of the given transports.
#define VX_CLIENT_SERVER_TEST_SUITE(Suite, ...)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Settings, Suite,                                                                        \
                             ::testing::Combine(::testing::ValuesIn(TestDatabase::testedEngines()),                \
                                                ::testing::Values(__VA_ARGS__)),                                     \
                             [](const auto& info) { return clientServerSettingName(info.param); })

std::string clientServerSettingName(const ClientServerSetting& setting);
