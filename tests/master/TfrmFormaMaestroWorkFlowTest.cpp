#include "framework/data/SClientDataSet.h"
#include "platform/core/Exceptions.h"
#include "platform/system/Launcher.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "services/TFrameWorkFlow.h"
#include "services/TFrmWfArchivos.h"
#include "services/TFrmWfObserva.h"
#include "tests/master/MasterFormFixture.h"
#include "tests/peers/SoapPeer.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/ErrorDe.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The parameters of a request body, by name, in order.
QStringList parametros(const QByteArray& body)
{
    QStringList result;
    QXmlStreamReader xml(body);
    while (xml.readNextStartElement() && (xml.name() == u"Envelope" || xml.name() == u"Body")) {
    }
    while (xml.readNextStartElement()) {
        const QString nombre = xml.name().toString();
        result << nombre + u'=' + xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return result;
}

// The master form on the demo designations, opened from the workflow: the demo's workflow data,
// the workflow service of the spyne peer at the company's address, designation 2 on the seed's
// task 1001, and the record's workflow case reloaded at each scroll as the data module does. The
// form carries an edit of the employee, an edit the rights disabled and a grid of the employee.
class WorkFlowTest : public MasterFormTest {
protected:
    void SetUp() override
    {
        MasterFormTest::SetUp();
        engine->execute(QStringLiteral("UPDATE GN_WEBSE SET WES_URLU = :P WHERE COD_EMPR = 1 AND TIP_SERV = 'W'"), {peer.url()});
        engine->execute(QStringLiteral("UPDATE NM_ZLVNT SET CAS_CONT = 1001 WHERE COD_EMPR = 1 AND RMT_REGI = 2"), {});
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }

    // Opens the form with the host's filter, as a module started from a task.
    void abrir(const char* filtro)
    {
        modulo.gStFiltroInicial = QString::fromUtf8(filtro);
        createForm();
        designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI"));
        // The start-up recognises its filter by the fields the descendant gave the main dataset.
        if (designations.fieldCount() == 0) {
            designations.addField(QStringLiteral("ACT_USUA"), FieldType::String, 8);
            designations.addField(QStringLiteral("COD_EMPR"), FieldType::Smallint);
            designations.addField(QStringLiteral("RMT_REGI"), FieldType::Integer);
            designations.addField(QStringLiteral("COD_EMPL"), FieldType::Float);
            designations.addField(QStringLiteral("NRO_CONT"), FieldType::String, 12);
            designations.addField(QStringLiteral("EST_DESI"), FieldType::String, 1);
            designations.addField(QStringLiteral("TIP_JEDE"), FieldType::String, 1);
            designations.addField(QStringLiteral("FEC_SOLI"), FieldType::DateTime);
            designations.addField(QStringLiteral("CAS_CONT"), FieldType::Integer);
        }
        designations.setAfterScroll([this](DataSet& data) {
            const Field& caso = data.fieldByName(QStringLiteral("CAS_CONT"));
            form->CargarPanelWorkFlow(caso.isNull() ? Variant::null() : caso.value());
        });
        empleado = new QLineEdit(form->ScBFrmContenido);
        empleado->setObjectName(QStringLiteral("DBECOD_EMPL"));
        sueldo = new QLineEdit(form->ScBFrmContenido);
        sueldo->setObjectName(QStringLiteral("DBESUE_EJEF"));
        sueldo->setEnabled(false);
        grilla = new DBGrid(form->ScBFrmContenido);
        grilla->setObjectName(QStringLiteral("GrdCodEmpl"));
        show();
    }

    TFrameWorkFlow& panel()
    {
        auto* panel = qobject_cast<TFrameWorkFlow*>(modulo.gFrmWorkFlow.data());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }

    QStringList mostrado()
    {
        TFrameWorkFlow& p = panel();
        return {p.WEdtCodFluj->text(), p.WEdtNomFluj->text(), p.WEdtCodProc->text(), p.WEdtNomProc->text()};
    }

    QStringList destinos()
    {
        QStringList result;
        for (int i = 0; i < panel().WCBProNext->count(); ++i)
            result << panel().WCBProNext->itemText(i) + u'=' + panel().WFProcEsta().at(i);
        return result;
    }

    // The observations form answers with these observations and this result.
    void observar(const QString& texto, ModalResult resultado)
    {
        runner.on(QStringLiteral("FrmWfObserva"), [=](Form& forma) {
            static_cast<TFrmWfObserva&>(forma).MmObserva->setPlainText(texto);
            forma.setModalResult(resultado);
        });
    }

    void aplicar(int destino)
    {
        panel().WCBProNext->setCurrentIndex(destino);
        panel().WBtnAplicaClick(panel().WBtnAplica);
    }

    Variant casoEnBase(int rmtRegi)
    {
        return engine->select(QStringLiteral("SELECT CAS_CONT FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = :R"),
                              {rmtRegi})
            .at(0)
            .at(0);
    }

    SoapPeer peer;
    ScriptedModalRunner runner;
    QPointer<QLineEdit> empleado;
    QPointer<QLineEdit> sueldo;
    QPointer<DBGrid> grilla;
};

// Opened on the task's record, the panel shows the task's flow and process, its observations
// and the destinations the service gives; the process makes the employee read-only on every form.
TEST_F(WorkFlowTest, TheStartUpFilterOpensOnTheFlowsRecordWithItsTask)
{
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_EQ(designations.commandText().trimmed(),
              QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (CAS_CONT = 1001) ORDER BY RMT_REGI"));
    ASSERT_EQ(designations.recordCount(), 1);
    EXPECT_EQ(designations.fieldByName(QStringLiteral("RMT_REGI")).asInteger(), 2);
    ASSERT_TRUE(panel().isVisibleTo(form.get()));
    EXPECT_EQ(mostrado(), QStringList({"1", "Designación de jefatura", "20", "Revisión de jefatura"}));
    EXPECT_EQ(destinos(), QStringList({"Revisión de jefatura=20_1", "Aprobación=30_2"}));
    EXPECT_EQ(panel().WCBProNext->currentIndex(), -1);
    EXPECT_TRUE(panel().WBtnVerDocu->isVisibleTo(form.get())) << "process 20 produces an act";
    EXPECT_TRUE(panel().WBtnAdjuntos->isVisibleTo(form.get()));
    const QList<ReceivedSoapRequest> pedidos = peer.requestsFor(QStringLiteral("getSiguientesProcesosTarea"));
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(parametros(pedidos.last().body),
              QStringList({"CodEmpr=1", "CodEmplUsuario=1006", "CasCont=1001", "CodFluj=1", "CodProc=0"}));

    EXPECT_FALSE(empleado->isEnabled());
    EXPECT_TRUE(grilla->readOnly());
    EXPECT_FALSE(sueldo->isEnabled()) << "the rights' choice stays although the process allows the field";
    // A record without a task of a form without a flow: nothing of the process is left behind.
    form->FlujoDeRegistroExistente(Variant::null());
    form->CargarPanelWorkFlow(0);
    EXPECT_FALSE(panel().isVisibleTo(form.get()));
    EXPECT_TRUE(empleado->isEnabled());
    EXPECT_FALSE(sueldo->isEnabled());
    EXPECT_TRUE(grilla->readOnly()) << "a grid no row names is left as it is";
}

// A new case of a flow on new records starts in the process of the flow's initial transition.
TEST_F(WorkFlowTest, ANewCaseShowsTheInitialProcessAndItsDestinations)
{
    peer.answer({{"getSiguientesProcesosTarea", "20|x|1|Revisión,30|2|Roto,40|x|3|Cierre"}});
    abrir("AND|CAS_CONT=0|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    EXPECT_EQ(designations.state(), DataSetState::Insert);
    form->CargarPanelWorkFlow(Variant::null());
    EXPECT_EQ(mostrado(), QStringList({"1", "Designación de jefatura", "10", "Solicitud de la designación"}));
    EXPECT_EQ(destinos(), QStringList({"Revisión=20_1", "Cierre=40_3"})) << "an entry of three fields is skipped";
    EXPECT_EQ(parametros(peer.requestsFor(QStringLiteral("getSiguientesProcesosTarea")).last().body).at(2),
              QStringLiteral("CasCont=0"));
    EXPECT_TRUE(empleado->isEnabled()) << "process 10 leaves the employee editable";
    // The process's fixed values go into the new record.
    form->CargarValoresCaso();
    EXPECT_EQ(designations.fieldByName(QStringLiteral("EST_DESI")).asString(), QStringLiteral("S"));
    EXPECT_EQ(designations.fieldByName(QStringLiteral("COD_EMPL")).asInteger(), 1007);
}

// "Aplicar" on a record without a task: a new key from the server, the record posted with it,
// the task registered with the observations typed, the message, and "Aplicar" disabled.
TEST_F(WorkFlowTest, ApplyingGivesTheRecordANewTask)
{
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    designations.close();
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 1"));
    designations.open();
    ASSERT_TRUE(panel().CasCont().isEmptyOrNull());
    observar(QStringLiteral("Primera revisión"), mrOk);
    responder->answer(mrOk);
    aplicar(0);
    const int clave = casoEnBase(1).toInt();
    EXPECT_GT(clave, 0);
    EXPECT_EQ(designations.fieldByName(QStringLiteral("CAS_CONT")).asInteger(), clave);
    const QList<ReceivedSoapRequest> tareas = peer.requestsFor(QStringLiteral("newTarea"));
    ASSERT_EQ(tareas.size(), 1);
    EXPECT_EQ(tareas[0].action, QStringLiteral("\"http://tempuri.org/newTarea\""));
    EXPECT_EQ(parametros(tareas[0].body),
              QStringList({QStringLiteral("CasCont=%1").arg(clave), "CodEmplTransicion=1006", "CodFluj=1", "CodProd=20",
                           "CodEsta=1", "Observaciones=Primera revisión", "CodEmpr=1", "CodEmpl=1001", "NroCont=1"}));
    EXPECT_EQ(promptTexts(), QStringList({"Su tarea ha sido registrada"}));
    EXPECT_FALSE(panel().WBtnAplica->isEnabled());
}

// A task the service does not register is an error, and the record goes back to no task, so
// that it names no task the service lacks; a task that fails on the way is handled the same.
TEST_F(WorkFlowTest, ARefusedNewTaskIsAnErrorAndTheRecordKeepsNoTask)
{
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    designations.close();
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 1"));
    designations.open();
    for (const QJsonObject& respuesta : {QJsonObject{{"newTarea", false}}, QJsonObject{{"fault", QJsonArray{"newTarea"}}}}) {
        peer.answer(respuesta);
        observar(QStringLiteral("x"), mrOk);
        const QString error = errorDe([&] { aplicar(0); });
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(casoEnBase(1).isNull()) << error.toStdString();
        EXPECT_TRUE(designations.fieldByName(QStringLiteral("CAS_CONT")).isNull());
        EXPECT_EQ(designations.state(), DataSetState::Browse);
    }
    EXPECT_TRUE(promptTexts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_EQ(peer.requestsFor(QStringLiteral("newTarea")).size(), 2);
}

// A record with a task moves it once the observations are accepted; cancelling sends nothing, and
// a close ("A") moves it with process and state 0, without validations or document.
TEST_F(WorkFlowTest, AMoveSendsTheTransitionWithItsObservations)
{
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    observar(QStringLiteral("Aprobada por el comité"), mrOk);
    aplicar(1);
    observar(QStringLiteral("no"), mrCancel);
    aplicar(1);
    const QList<ReceivedSoapRequest> movidas = peer.requestsFor(QStringLiteral("setTransicion"));
    ASSERT_EQ(movidas.size(), 1);
    EXPECT_EQ(parametros(movidas[0].body), QStringList({"CasCont=1001", "CodEmplTransicion=1006", "CodProd=30",
                                                         "CodEsta=2", "Observaciones=Aprobada por el comité"}));
    EXPECT_EQ(peer.requestsFor(QStringLiteral("getValidacionesQuivera")).size(), 3) << "B, A, then B again: a cancelled move ends the step";
    EXPECT_EQ(peer.requestsFor(QStringLiteral("newDocumento")).size(), 1) << "process 20 produces its act";
    EXPECT_EQ(casoEnBase(2).toInt(), 1001) << "no new key for a record with a task";

    peer.answer({{"getSiguientesProcesosTarea", "A|x|9|Cerrar la tarea"}});
    form->CargarPanelWorkFlow(1001);
    const qsizetype validaciones = peer.requestsFor(QStringLiteral("getValidacionesQuivera")).size();
    observar(QString(), mrOk);
    aplicar(0);
    EXPECT_EQ(parametros(peer.requestsFor(QStringLiteral("setTransicion")).last().body).mid(2, 2),
              QStringList({"CodProd=0", "CodEsta=0"}));
    EXPECT_EQ(peer.requestsFor(QStringLiteral("getValidacionesQuivera")).size(), validaciones);
    EXPECT_TRUE(promptTexts().isEmpty());
}

// The service's validations get the record's values: a field as its type and value, placeholders
// as SQL literals; a failing one raises the process's message and stops before the move.
TEST_F(WorkFlowTest, AFailingValidationRaisesItsMessageWithTheRecordsValues)
{
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    engine->execute(QStringLiteral("UPDATE NM_ZLVNT SET NRO_CONT = 'O''Hara' WHERE COD_EMPR = 1 AND RMT_REGI = 2"), {});
    designations.close();
    designations.open();
    peer.answer({{"getValidacionesQuivera", "3;EST_DESI|7;COD_EMPL,FEC_SOLI,:FEC_SOLI y :NRO_CONT :NO_EXISTE,libre"},
                 {"validarFuncionString", false}});
    EXPECT_EQ(errorDe([&] { aplicar(1); }), QStringLiteral("Validaciones de WorkFlow: No hay mensaje para la validación [3]"));
    peer.answer({{"getValidacionesQuivera", "7;COD_EMPL,FEC_SOLI,:FEC_SOLI y :NRO_CONT :NO_EXISTE,libre"},
                 {"validarFuncionString", false}});
    EXPECT_EQ(errorDe([&] { aplicar(1); }), QStringLiteral("El empleado no tiene un contrato activo para la jefatura."));
    const QList<ReceivedSoapRequest> pedidos = peer.requestsFor(QStringLiteral("validarFuncionString"));
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(parametros(pedidos[0].body), QStringList({"CodEmplTransicion=1007", "CodigoFuncion=3", "ParametrosEntrada=S|A"}));
    QXmlStreamReader xml(pedidos[1].body);
    QStringList items;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"string")
            items << xml.readElementText();
    EXPECT_EQ(items, QStringList({"F|1007", "D|02022024", "[02/02/2024] y 'O''Hara' ", "libre"}));
    EXPECT_TRUE(peer.requestsFor(QStringLiteral("setTransicion")).isEmpty());
}

// The rules of a flow on existing records pick the records a new case may start from.
TEST_F(WorkFlowTest, TheTransitionRulesBuildTheConditionOfANewCase)
{
    abrir("AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1007");
    EXPECT_EQ(designations.commandText().trimmed(),
              QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (COD_EMPL = 1007 AND EST_DESI IN "
                             "('A','P') AND TIP_JEDE = 'D') ORDER BY RMT_REGI"));
    EXPECT_EQ(designations.recordCount(), 1) << "designation 2, approved, of employee 1007";
    struct Caso {
        const char* valor;
        const char* filtro;
        bool existen;
        const char* condicion;
    };
    const Caso casos[] = {
        {"A,P", "AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1007", true,
         " AND COD_EMPL = 1007 AND EST_DESI IN ('A','P') AND TIP_JEDE = 'D'"},
        {"O'Hara", "AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1007", true,
         " AND COD_EMPL = 1007 AND EST_DESI = 'O''Hara' AND TIP_JEDE = 'D'"},
        {"A", "AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1 OR 1=1", true, " AND 1=0 AND EST_DESI = 'A' AND TIP_JEDE = 'D'"},
    };
    for (const Caso& c : casos) {
        engine->execute(QStringLiteral("UPDATE WF_NTREG SET VAL_VALO = :V WHERE COD_CAMP = 'EST_DESI'"),
                        {QString::fromUtf8(c.valor)});
        bool existen = false;
        QString condicion;
        form->AplicarReglasTransicion(QString::fromUtf8(c.filtro), existen, condicion);
        EXPECT_EQ(existen, c.existen) << c.valor;
        EXPECT_EQ(condicion, QString::fromUtf8(c.condicion)) << c.valor;
    }
    engine->execute(QStringLiteral("UPDATE WF_NTREG SET COD_CAMP = 'EST_DESI = EST_DESI OR 1' WHERE COD_CAMP = 'EST_DESI'"), {});
    bool existen = false;
    QString condicion;
    EXPECT_TRUE(errorDe([&] { form->AplicarReglasTransicion(QStringLiteral("AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1"), existen, condicion); })
                    .startsWith(QStringLiteral("La regla del flujo nombra un campo que no es de los datos")));
    form->FlujoDeRegistroExistente(1);
    form->AplicarReglasTransicion(QStringLiteral("AND|CAS_CONT=0|AND|COD_FLUJ=1|AND|COD_EMPL=1007"), existen, condicion);
    EXPECT_FALSE(existen);
    EXPECT_EQ(condicion, QStringLiteral(" AND 1=0"));
}

// A flow on existing records gives the new task a dependency on the record's own task, which the
// record keeps; a form opened later on the new task finds the record through that dependency. A
// record without a task cannot start such a flow.
TEST_F(WorkFlowTest, AFlowOnAnExistingRecordMakesTheNewTaskDependOnTheRecordsTask)
{
    abrir("AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1007");
    ASSERT_EQ(designations.recordCount(), 1);
    EXPECT_EQ(mostrado(), QStringList({"2", "Revisión de una designación", "40", "Revisión de la designación"}));
    observar(QStringLiteral("Revisión anual"), mrOk);
    responder->answer(mrOk);
    aplicar(0);
    const QList<ReceivedSoapRequest> tareas = peer.requestsFor(QStringLiteral("newTarea"));
    ASSERT_EQ(tareas.size(), 1);
    const int nueva = parametros(tareas[0].body).at(0).section(u'=', 1).toInt();
    EXPECT_GT(nueva, 0);
    EXPECT_EQ(casoEnBase(2).toInt(), 1001);
    const auto dependencia = engine->select(
        QStringLiteral("SELECT CAS_CONT, ACT_USUA, ACT_ESTA FROM WF_NTARX WHERE CAS_DEPE = :N"), {nueva});
    ASSERT_EQ(dependencia.size(), 1u);
    EXPECT_EQ(dependencia[0][0].toInt(), 1001);
    EXPECT_EQ(dependencia[0][1].toString().trimmed(), QStringLiteral("ADMIN"));
    EXPECT_EQ(dependencia[0][2].toString(), QStringLiteral("A"));

    abrir(QStringLiteral("AND|CAS_CONT=%1|AND|COD_FLUJ=2|AND|COD_EMPL=1007").arg(nueva).toUtf8().constData());
    EXPECT_EQ(designations.commandText().trimmed(),
              QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND (CAS_CONT = 1001) ORDER BY RMT_REGI"));
    EXPECT_EQ(designations.recordCount(), 1);

    engine->execute(QStringLiteral("UPDATE NM_ZLVNT SET CAS_CONT = NULL WHERE COD_EMPR = 1 AND RMT_REGI = 2"), {});
    abrir("AND|CAS_CONT=0|AND|COD_FLUJ=2|AND|COD_EMPL=1007");
    EXPECT_EQ(errorDe([&] { aplicar(0); }), QStringLiteral("El Flujo Seleccionado es de Registro Anterior, pero el "
                                                            "Registro Anterior No Posee Secuencial de WorkFlow"));
    EXPECT_EQ(peer.requestsFor(QStringLiteral("newTarea")).size(), 1);
}

TEST_F(WorkFlowTest, ARecordWithATaskIsNotDeleted)
{
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    responder->answer(mrOk).answer(mrOk);
    EXPECT_THROW(designations.deleteRecord(), EAbort);
    EXPECT_EQ(promptTexts(), QStringList({"Eliminar Registro ?", "El Registro a Borrorar posee una Tarea de Flujos en "
                                                                 "WF_NTARE.  \r No se Puede Borrar "}));
    EXPECT_EQ(designations.recordCount(), 1);
    EXPECT_EQ(casoEnBase(2).toInt(), 1001);
}

// The attachments of the task as fields, whatever their names hold; the list's buttons without a
// defined action are disabled. The observations are shown read-only, with nothing to cancel.
TEST_F(WorkFlowTest, TheTaskShowsItsAttachmentsAndObservations)
{
    for (const auto& [numero, nombre] : {std::pair{1, "acta;;firmada"}, std::pair{2, "anexo||dos"}})
        engine->execute(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_MODU, COD_PROG, RMT_ARCH, "
                                       "NOM_PRAR, NOM_ARCH) VALUES (1, 1007, 1001, 'WF', 'VZELVANT', :N, :P, :A)"),
                        {numero, QString::fromUtf8(nombre), QStringLiteral("archivo%1").arg(numero)});
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    QStringList filas;
    runner.on(QStringLiteral("FrmWfArchivos"), [&](Form& forma) {
        auto& lista = static_cast<TFrmWfArchivos&>(forma);
        for (int i = 0; i < lista.LVFile->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lista.LVFile->topLevelItem(i);
            filas << item->text(0) + u'/' + item->text(1) + u'/' + item->text(2);
        }
        EXPECT_FALSE(lista.BtnVer->isEnabled() || lista.BtnCargar->isEnabled() || lista.BtnEliminar->isEnabled());
        forma.setModalResult(mrOk);
    });
    panel().WBtnAdjuntosClick(nullptr);
    EXPECT_EQ(filas, QStringList({"acta;;firmada/archivo1/1", "anexo||dos/archivo2/2"}));

    runner.on(QStringLiteral("FrmWfObserva"), [](Form& forma) {
        auto& observaciones = static_cast<TFrmWfObserva&>(forma);
        EXPECT_EQ(observaciones.MmObserva->toPlainText(), QStringLiteral("Revisar el nivel del cargo antes de aprobar la jefatura."));
        EXPECT_TRUE(observaciones.MmObserva->isReadOnly());
        EXPECT_FALSE(observaciones.BtnCancelar->isVisibleTo(&forma));
        forma.setModalResult(mrOk);
    });
    panel().WBtnVerObsClick(nullptr);
}

// The act is produced for the task's requester and opened at the viewer's address, which must be
// a web link.
TEST_F(WorkFlowTest, TheDocumentIsProducedAndOpenedOnlyAsAWebLink)
{
    QStringList abiertos;
    Launcher::setOpener([&](const QString& destino) {
        abiertos << destino;
        return true;
    });
    abrir("AND|CAS_CONT=1001|AND|COD_FLUJ=1|AND|COD_EMPL=1007");
    panel().WBtnVerDocuClick(nullptr);
    EXPECT_EQ(abiertos, QStringList({"http://127.0.0.1:8791/actos/Acto_N_1007.pdf"}));
    EXPECT_EQ(parametros(peer.requestsFor(QStringLiteral("generarDocumento")).last().body),
              QStringList({"CasCont=1001", "CodEmpr=1", "CodEmplLogin=1007", "CodEmplSolicitante=1007"}));
    engine->execute(QStringLiteral("UPDATE GN_WEBSE SET WUE_URLU = 'file:///tmp/' WHERE TIP_SERV = 'A'"), {});
    EXPECT_TRUE(errorDe([&] { panel().WBtnVerDocuClick(nullptr); }).startsWith(QStringLiteral("El visor de documentos no tiene")));
    EXPECT_EQ(abiertos.size(), 1);
    Launcher::setOpener({});
}

} // namespace
