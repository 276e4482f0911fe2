#include "tests/master/MasterFormFixture.h"

#include "framework/data/SDataSource.h"
#include "master/TfrmFormaMaestroGlobals.h"
#include "platform/core/FormatSettings.h"
#include "platform/remote/ClassRegistry.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"

const QString MasterFormTest::Secret = QStringLiteral("clave del maestro");

void MasterFormTest::SetUp()
{
    const QString database = root.file(QStringLiteral("demo.sqlite"));
    engine = std::make_unique<Engine>(database);
    engine->createSchema();
    Seeder(*engine).seed();
    Credentials credentials(*engine);
    for (const QString& user : Seeder::demoUsers())
        credentials.setPassword(user, Secret, 1);

    LimpiarVariablesMaestro();
    gStConexion = QStringLiteral("DCOM");
    gStServidorApp = QString();
    gStUsuarioCarga = QStringLiteral("ADMIN");
    gStClaveCarga = Secret;
    gStDerechos = QStringLiteral("1CSSSSSSSSS");
    gStClsidDcom = QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}");
    gStProgIdDcom = QStringLiteral("VZelvant.VZelvantDmr");
    gStGuidNet = QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}");
    gStProgIdNet = QStringLiteral("VZelvantBD.VZelvant");
    gStPrograma = QStringLiteral("VZELVANT");
    const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("inproc:") + database);
    ClassRegistry registry;
    registry.registerClass(gStProgIdDcom, ClassId::fromString(gStClsidDcom), endpoint);
    registry.registerClass(gStProgIdNet, ClassId::fromString(gStGuidNet), endpoint);

    designations.setProviderName(QStringLiteral("DtsPZelvant"));
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    designations.setSMainTable(QStringLiteral("NM_ZLVNT"));
    createForm();
}

void MasterFormTest::createForm()
{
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
    responder.reset();
    LimpiarVariablesMaestro();
    FormatSettings::instance().reset();
}

QStringList MasterFormTest::promptTexts() const
{
    QStringList texts;
    for (const DialogPrompt& prompt : responder->prompts())
        texts.append(prompt.text);
    return texts;
}
