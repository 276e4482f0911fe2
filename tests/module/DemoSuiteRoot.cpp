/*
 * Prepares the demo server the tests sign on to: a seeded database whose demo users all share one
 * password, with both class identities registered to the same in-process endpoint.
 */
#include "tests/module/DemoSuiteRoot.h"

#include "platform/remote/ClassRegistry.h"
#include "server/engine/Engine.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"

const QString DemoSuiteRoot::Secret = QStringLiteral("clave de la demostración");

DemoSuiteRoot::DemoSuiteRoot()
{
    {
        // The schema must exist before seeding. The inner block destroys the engine before the
        // endpoint for the same database is registered.
        Engine engine(database());
        engine.createSchema();
        Seeder(engine).seed();
        Credentials credentials(engine);
        for (const QString& user : Seeder::demoUsers())
            credentials.setPassword(user, Secret, 1);
    }
    const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("inproc:") + database());
    ClassRegistry registry;
    registry.registerClass(QStringLiteral("VZelvant.VZelvantDmr"),
                           ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}")), endpoint);
    registry.registerClass(QStringLiteral("VZelvantBD.VZelvant"),
                           ClassId::fromString(QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}")), endpoint);
}
