/*
 * Builds a seeded demo database, the module state and a master form bound to a dataset, and takes
 * them down again. SetUp prepares the server side first, then the parameters and registrations,
 * and creates the form last. Tests can call createForm again for a second form on the same
 * dataset.
 */
#include "tests/master/MasterFormFixture.h"

#include "framework/data/SDataSource.h"
#include "platform/remote/ClassRegistry.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"

const QString MasterFormTest::Secret = QStringLiteral("clave del maestro");

void MasterFormTest::SetUp()
{
    responder->setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    const QString database = root.file(QStringLiteral("demo.sqlite"));
    engine = std::make_unique<Engine>(database);
    engine->createSchema();
    Seeder(*engine).seed();
    Credentials credentials(*engine);
    for (const QString& user : Seeder::demoUsers())
        credentials.setPassword(user, Secret, 1);

    modulo.gStConexion = QStringLiteral("DCOM");
    modulo.gStServidorApp = QString();
    modulo.gStUsuarioCarga = QStringLiteral("ADMIN");
    modulo.gStClaveCarga = Secret;
    // Company 1, type letter C and nine S flags, which grants every right.
    modulo.gStDerechos = QStringLiteral("1CSSSSSSSSS");
    modulo.gStClsidDcom = QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}");
    modulo.gStProgIdDcom = QStringLiteral("VZelvant.VZelvantDmr");
    modulo.gStGuidNet = QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}");
    modulo.gStProgIdNet = QStringLiteral("VZelvantBD.VZelvant");
    modulo.gStPrograma = QStringLiteral("VZELVANT");
    // Both identities lead to the same in-process server, on the file the engine has just filled.
    const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("inproc:") + database);
    ClassRegistry registry;
    registry.registerClass(modulo.gStProgIdDcom, ClassId::fromString(modulo.gStClsidDcom), endpoint);
    registry.registerClass(modulo.gStProgIdNet, ClassId::fromString(modulo.gStGuidNet), endpoint);

    designations.setProviderName(QStringLiteral("DtsPZelvant"));
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    designations.setSMainTable(QStringLiteral("NM_ZLVNT"));
    createForm();
}

void MasterFormTest::createForm()
{
    // The old form goes first, since its data source and query button refer to the dataset. The
    // dataset is then closed and unbound, so the new form finds it without a server.
    form.reset();
    designations.close();
    designations.setRemoteServer(nullptr);
    form = std::make_unique<TfrmFormaMaestro>();
    application.adopt(form.get());
    form->dtsFrm->setDataSet(&designations);
    form->DBQbe1->setDataset(&designations);
}

void MasterFormTest::TearDown()
{
    form.reset();
    designations.close();
    // Released last, so it is still there for a prompt raised while the form goes.
    responder.reset();
}

QStringList MasterFormTest::promptTexts() const
{
    QStringList texts;
    for (const DialogPrompt& prompt : responder->prompts())
        texts.append(prompt.text);
    return texts;
}
