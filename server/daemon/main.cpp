/*
 * Turns the command line into a running server, a seeded database, a registry entry or the usage
 * text. main parses the options and hands them to one function per task, which builds its own
 * objects, reports through say and returns the exit status. The tasks handle no errors themselves:
 * these travel up to main, which prints them and ends with 1. Only serving enters the event loop.
 */
#include "platform/core/Exceptions.h"
#include "platform/remote/ClassRegistry.h"
#include "server/daemon/AppServerOptions.h"
#include "server/engine/Engine.h"
#include "server/net/TcpServer.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "server/session/Session.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void say(const QString& text)
{
    // The text is an argument and not the format, so a percent sign in an error message prints as
    // it is.
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int registerClass(const AppServerOptions& options)
{
    ClassRegistry registry;
    registry.registerClass(options.progId(), ClassId::fromString(options.clsid()), options.endpoint());
    say(QStringLiteral("%1 %2 registrado en %3").arg(options.progId(), ClassId::fromString(options.clsid()).toString(), registry.fileName()));
    return 0;
}

int initialise(const AppServerOptions& options)
{
    // Read first: without a password there is nothing to seed.
    const QString password = Seeder::demoPassword();
    Engine engine(options.databaseUrl());
    // The tables must exist before the demo rows go in; the users' passwords, all the same one,
    // are set last.
    engine.createSchema();
    Seeder(engine).seed();
    Credentials credentials(engine);
    for (const QString& user : Seeder::demoUsers())
        credentials.setPassword(user, password, options.iterations());
    say(QStringLiteral("Esquema creado y datos de demostración cargados (usuarios %1)").arg(Seeder::demoUsers().join(u',')));
    return 0;
}

int serve(QCoreApplication& application, const AppServerOptions& options)
{
    Engine engine(options.databaseUrl());
    // The factory holds the engine by reference, so the engine is declared before the server and
    // outlives it.
    TcpServer server([&engine] { return std::make_unique<Session>(engine); });
    if (options.usesTls())
        server.setTls(options.tlsCertificate(), options.tlsKey());
    server.setLimits(options.limits());
    server.start(options.listenAddress(), options.listenPort());
    say(QStringLiteral("vorlix-appserver escucha en %1:%2 (%3)")
            .arg(options.listenAddress().toString())
            .arg(server.serverPort())
            .arg(server.usesTls() ? QStringLiteral("TLS") : QStringLiteral("sin cifrar, solo local")));
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // arguments() is answered by the application object, which therefore comes before parsing.
    QCoreApplication application(argc, argv);
    try {
        const AppServerOptions options = AppServerOptions::parse(application.arguments());
        switch (options.task()) {
        case AppServerOptions::Task::Help:
            say(AppServerOptions::usage());
            return 0;
        case AppServerOptions::Task::Register:
            return registerClass(options);
        case AppServerOptions::Task::Init:
            return initialise(options);
        case AppServerOptions::Task::Serve:
            return serve(application, options);
        }
    } catch (const Exception& error) {
        say(error.message());
    } catch (const std::exception& error) {
        say(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after a caught error, since each task returns its own status.
    return 1;
}
