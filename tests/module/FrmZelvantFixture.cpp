/*
 * Builds a complete module against a demo database and lets the tests drive it through its forms.
 * SetUp starts the server, registers its two class identifiers on an in-process endpoint, fills
 * the module state and then creates the data module and the windows. The helpers then show the
 * form, position the dataset and script the answers of modal windows. TearDown releases it all in
 * dependency order.
 */
#include "tests/module/FrmZelvantFixture.h"

#include "framework/data/SClientDataSet.h"
#include "lookup/TCaptura.h"
#include "lookup/TVXDBQbe.h"
#include "module/TFrmFecha.h"
#include "module/TFrmGnArchi.h"
#include "platform/remote/ClassRegistry.h"
#include "platform/ui/Application.h"

#include <QPushButton>

void FrmZelvantTest::SetUp()
{
    servidor = std::make_unique<DemoServer>(GetParam());
    const ServerEndpoint endpoint = ServerEndpoint::parse(QStringLiteral("inproc:") + servidor->url());
    ClassRegistry registro;
    registro.registerClass(QStringLiteral("VZelvant.VZelvantDmr"),
                           ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}")), endpoint);
    registro.registerClass(QStringLiteral("VZelvantBD.VZelvant"),
                           ClassId::fromString(QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}")), endpoint);

    modulo = std::make_unique<TEstadoModulo>();
    modulo->gStConexion = QStringLiteral("DCOM");
    modulo->gStUsuarioCarga = QStringLiteral("ADMIN");
    modulo->gStClaveCarga = DemoServer::Secret;
    modulo->gStDerechos = QStringLiteral("1CSSSSSSSSS");
    modulo->gStClsidDcom = QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}");
    modulo->gStProgIdDcom = QStringLiteral("VZelvant.VZelvantDmr");
    // Both scripted users report through this callback, so a departure from the script is recorded
    // as a test failure and the test keeps running.
    const auto fallar = [](const QString& mensaje) { ADD_FAILURE() << mensaje.toStdString(); };
    responder = std::make_unique<ScriptedResponder>();
    responder->setOnFailure(fallar);
    runner = std::make_unique<ScriptedModalRunner>();
    runner->setOnFailure(fallar);
    Application& aplicacion = modulo->Aplicacion();
    // The data module comes before the forms, the reverse of the order in which TearDown deletes
    // them.
    aplicacion.createForm(DtmZelvant);
    aplicacion.createForm(FrmZelvant);
    aplicacion.createForm(FrmGnArchi);
    aplicacion.createForm(FrmFecha);
    aplicacion.createForm(Captura);
}

// As the unload export: the forms first, the data module after them, then the module's state.
void FrmZelvantTest::TearDown()
{
    for (QWidget* ventana : std::initializer_list<QWidget*>{Captura, FrmFecha, FrmGnArchi, FrmZelvant})
        delete ventana;
    delete DtmZelvant.data();
    modulo.reset();
    runner.reset();
    responder.reset();
    servidor.reset();
}

void FrmZelvantTest::mostrar()
{
    forma().show();
    ASSERT_TRUE(forma().startupDone());
    // An empty condition lists the designations without narrowing them, so a later ir() can find
    // its row.
    forma().DBQbe1->Vquery(QString());
}

Field& FrmZelvantTest::campo(const char* nombre)
{
    return zelvant().fieldByName(QString::fromLatin1(nombre));
}

void FrmZelvantTest::ir(int rmtRegi)
{
    ASSERT_TRUE(zelvant().locate(QStringLiteral("RMT_REGI"), rmtRegi)) << rmtRegi;
}

void FrmZelvantTest::elegirEnLupa(const char* columna, const Variant& valor, const std::function<void(TCaptura&)>& revisar)
{
    runner->on(QStringLiteral("TCaptura"), [columna, valor, revisar](Form& ventana) {
        auto& captura = static_cast<TCaptura&>(ventana);
        // The check runs before locate() moves the cursor, so it sees the window as it opened.
        if (revisar)
            revisar(captura);
        EXPECT_TRUE(captura.CdsTmp->locate(QString::fromLatin1(columna), valor)) << columna;
        captura.findChild<QPushButton*>(QStringLiteral("BitBtnAceptar"))->click();
    });
}

void FrmZelvantTest::cancelarLupa()
{
    runner->answer(QStringLiteral("TCaptura"), mrCancel);
}

QString FrmZelvantTest::ultimoError() const
{
    // The kind follows a double carriage return: "Texto\r\rTipo" gives "Texto". With no prompt
    // shown yet the result is an empty string.
    return responder->prompts().isEmpty() ? QString() : responder->lastPrompt().text.section(QStringLiteral("\r\r"), 0, 0);
}
