/*
 * Shows the workflow panel for the record's flow or task and lets the current process lock
 * controls. CargarPanelWorkFlow drives it: it fixes the task in FCasCont, queries the flow or
 * task, fills the panel and applies the field modes and document rights of the process. The
 * queries share the dataset CdsTemporal, so each result must be read before the next one opens.
 * FControlesFlujo remembers the controls locked here, so that a later process can release them.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/DBGrid.h"
#include "services/ConsultaTemporal.h"
#include "services/TFrameWorkFlow.h"

#include <QBoxLayout>
#include <QSet>
#include <functional>
#include <optional>

namespace {

// Null, empty and 0 alike mean no task; the null test comes first, so toInt is not reached with
// it.
bool sinTarea(const Variant& casCont)
{
    return casCont.isEmptyOrNull() || casCont.toInt() == 0;
}

// Inner joins: a task whose flow or process has no row of its own yields nothing, the same as an
// unknown task.
const QString ConsultaTarea = QStringLiteral(
    " SELECT A.COD_FLUJ, A.COD_PROC, B.NOM_FLUJ, C.NOM_PROC, A.OBS_ERVA  FROM WF_NTARE A, WF_NFLUJ B, WF_NPROC C  WHERE "
    "A.COD_FLUJ = B.COD_FLUJ    AND A.COD_FLUJ = C.COD_FLUJ    AND A.COD_PROC = C.COD_PROC    AND A.CAS_CONT = :P_CAS_CONT");

// The field named by a process row decides a control whose upper-case name holds it, with or
// without its underscores; the first matching row wins. Empty when no row names the control.
std::optional<bool> modoDe(const QString& nombre, const QList<std::pair<QString, bool>>& modos)
{
    const QString control = nombre.toUpper();
    for (const auto& [campo, editable] : modos) {
        // COD_EMPR matches EDTCODEMPR through the form without underscores. A short field listed
        // earlier, such as COD, would also match and win, so row order counts.
        const QString sinGuiones = Text::trim(QString(campo).remove(u'_')).toUpper();
        if (control.contains(Text::trim(campo).toUpper()) || control.contains(sinGuiones))
            return editable;
    }
    return std::nullopt;
}

} // namespace

// Creates the panel on first use and returns the same one afterwards. User, connection and dataset
// are given at creation, so gStUsuario must be set by then. It stays hidden until
// CargarPanelWorkFlow has filled it.
TFrameWorkFlow* TfrmFormaMaestro::PanelWorkFlow()
{
    if (auto* panel = qobject_cast<TFrameWorkFlow*>(Modulo().gFrmWorkFlow.data()))
        return panel;
    auto* panel = new TFrameWorkFlow(this);
    panel->setParent(Panel2);
    // The work panel stacks its children: the workflow panel goes first, a margin below the bar.
    if (auto* capas = qobject_cast<QBoxLayout*>(Panel2->layout())) {
        capas->insertSpacing(0, 5);
        capas->insertWidget(1, panel);
    }
    panel->setDataSource(dtsFrm, false);
    panel->setConnection(DCOMCnction);
    panel->setCodiUsua(Modulo().gStUsuario);
    panel->setTemporal(CdsTemporal);
    panel->hide();
    Modulo().gFrmWorkFlow = panel;
    return panel;
}

void TfrmFormaMaestro::CargarPanelWorkFlow(const Variant& CasCont)
{
    if (!FExisPCasCont)
        return;
    // With FWFRegExis the task comes from FWFNewCasCont and not from the argument; ObtenerCasCont
    // repeats this rule.
    FCasCont = FWFRegExis ? (FWFNewCasCont.isEmpty() ? Variant::null() : FWFNewCasCont) : CasCont;
    EstablecerProceso(Variant::null());
    // Loading flow 0 and process 0 releases the controls of the previous process that no row names
    // now; a grid stays read-only until a row makes it editable.
    if (DCOMCnction->connected())
        AplicarModosCampos(0, 0);
    if (Modulo().gFrmWorkFlow)
        Modulo().gFrmWorkFlow->hide();
    TFrameWorkFlow* panel = nullptr;
    if (!FCodFluj.isEmptyOrNull()) {
        panel = PanelWorkFlow();
        // Without a task the process is the start of the flow's initial transition, COD_PROO; with
        // one it is the task's own COD_PROC.
        if (sinTarea(FCasCont)) {
            ConsultaTemporal::Abrir(
                *CdsTemporal,
                QStringLiteral(" SELECT A.COD_FLUJ, A.NOM_FLUJ, B.COD_PROO, C.NOM_PROC  FROM WF_NFLUJ A, WF_NTRAN B, "
                               "WF_NPROC C  WHERE A.COD_FLUJ = B.COD_FLUJ    AND B.COD_FLUJ = C.COD_FLUJ    AND "
                               "B.COD_PROO = C.COD_PROC    AND A.COD_FLUJ = :P_COD_FLUJ   AND B.TIP_TRAN = 'I'"),
                {{QStringLiteral("P_COD_FLUJ"), FCodFluj}});
            MostrarTarea(*panel, QStringLiteral("COD_PROO"));
        } else {
            ConsultaTemporal::Abrir(*CdsTemporal, ConsultaTarea, {{QStringLiteral("P_CAS_CONT"), FCasCont}});
            MostrarTarea(*panel, QStringLiteral("COD_PROC"));
        }
        panel->setCasCont(FCasCont);
        panel->setWFRegExis(FWFRegExis);
        panel->setWFCodEmpl(FWFCodEmpl);
        panel->setCodFluj(FCodFluj);
        // An empty text would become 0 in toInt and load the modes of another process.
        if (!panel->WEdtCodFluj->text().isEmpty() && !panel->WEdtCodProc->text().isEmpty())
            AplicarModosCampos(panel->WEdtCodFluj->text().toInt(), panel->WEdtCodProc->text().toInt());
        if (TFrameWorkFlow::EsNumero(panel->WEdtCodProc->text()))
            EstablecerProceso(panel->WEdtCodProc->text().toInt());
        panel->setCodProc(FCodProc);
        // The flow code is narrowed to 16 bits, which hold up to 32767.
        panel->WFCargarProcesos(qint16(FCodFluj.toInt()));
        panel->WBtnAplica->setEnabled(true);
        panel->show();
    } else if (!sinTarea(CasCont)) {
        // FCodFluj is empty here, so the task in the argument leads to its flow. An unknown task
        // leaves the panel hidden.
        ConsultaTemporal::Abrir(*CdsTemporal, ConsultaTarea, {{QStringLiteral("P_CAS_CONT"), CasCont}});
        if (CdsTemporal->isEmpty()) {
            CdsTemporal->close();
        } else {
            panel = PanelWorkFlow();
            // Read before MostrarTarea, which closes the dataset.
            const int flujo = CdsTemporal->fieldByName(QStringLiteral("COD_FLUJ")).asInteger();
            MostrarTarea(*panel, QStringLiteral("COD_PROC"));
            panel->setCodFluj(FCodFluj);
            panel->setCasCont(FCasCont);
            panel->setWFRegExis(FWFRegExis);
            panel->setWFCodEmpl(FWFCodEmpl);
            panel->WFCargarProcesos(qint16(flujo));
            AplicarModosCampos(panel->WEdtCodFluj->text().toInt(), panel->WEdtCodProc->text().toInt());
            panel->WBtnAplica->setEnabled(true);
            panel->show();
            // With FCodFluj empty this stores the process and calls nothing else.
            EstablecerProceso(panel->WEdtCodProc->text().toInt());
            panel->setCodProc(FCodProc);
        }
    }
    if (panel)
        MostrarDerechosDocumento(*panel);
}

// The row of the initial transition or of the task; a task's row also carries its observations.
void TfrmFormaMaestro::MostrarTarea(TFrameWorkFlow& Panel, const QString& CampoProceso)
{
    const bool hayFila = !CdsTemporal->isEmpty();
    const auto texto = [&](const char* campo) {
        return hayFila ? CdsTemporal->fieldByName(QLatin1String(campo)).asString() : QString();
    };
    // The initial transition query has no OBS_ERVA column, so in that case the observations are
    // left alone.
    if (CdsTemporal->findField(QStringLiteral("OBS_ERVA")))
        Panel.setWFObserva(texto("OBS_ERVA"));
    Panel.MostrarFlujo(texto("COD_FLUJ"), texto("NOM_FLUJ"), texto(CampoProceso.toLatin1().constData()), texto("NOM_PROC"));
    CdsTemporal->close();
}

void TfrmFormaMaestro::MostrarDerechosDocumento(TFrameWorkFlow& Panel)
{
    // Non-numeric codes leave the flags and both buttons as they were.
    if (!TFrameWorkFlow::EsNumero(Panel.WEdtCodFluj->text()) || !TFrameWorkFlow::EsNumero(Panel.WEdtCodProc->text()))
        return;
    bool tieneDocumento = false;
    DerechosDocumento(Panel.WEdtCodFluj->text().toInt(), Panel.WEdtCodProc->text().toInt(), FWFEliFile, FWFCarFile,
                      FWFLecFile, FWFVerFile, tieneDocumento);
    Panel.WBtnVerDocu->setVisible(tieneDocumento);
    Panel.WBtnAdjuntos->setVisible(FWFVerFile);
}

void TfrmFormaMaestro::EstablecerProceso(const Variant& Proceso)
{
    FCodProc = Proceso;
    if (!Proceso.isEmptyOrNull() && !FCodFluj.isEmptyOrNull())
        FlujoDeRegistroExistente(FCodFluj);
}

Variant TfrmFormaMaestro::ObtenerCasCont()
{
    if (FWFRegExis)
        return FWFNewCasCont.isEmpty() ? Variant::null() : FWFNewCasCont;
    return FCasCont;
}

// Reads the rows into a list and closes CdsTemporal, then visits every form of the application and
// the widgets owned below it. Mode L locks a field; any other value, even an empty one, leaves it
// editable.
void TfrmFormaMaestro::AplicarModosCampos(int Flujo, int Proceso)
{
    ConsultaTemporal::Abrir(*CdsTemporal,
                            QStringLiteral("SELECT COD_CAMP, MOD_DATO FROM WF_NPCAM WHERE COD_FLUJ = :P_COD_FLUJ AND "
                                           "COD_PROC = :P_COD_PROC"),
                            {{QStringLiteral("P_COD_FLUJ"), Flujo}, {QStringLiteral("P_COD_PROC"), Proceso}});
    QList<std::pair<QString, bool>> modos;
    for (CdsTemporal->first(); !CdsTemporal->eof(); CdsTemporal->next()) {
        const QString campo = Text::trim(CdsTemporal->fieldByName(QStringLiteral("COD_CAMP")).asString());
        // A blank name is skipped because every control name contains the empty text, so it would
        // match them all.
        if (!campo.isEmpty())
            modos.append({campo, CdsTemporal->fieldByName(QStringLiteral("MOD_DATO")).asString() != u"L"});
    }
    CdsTemporal->close();
    const Application* aplicacion = Application::of(this);
    if (!aplicacion)
        return;
    QSet<QObject*> vistos;
    const std::function<void(QWidget&)> aplicar = [&](QWidget& control) {
        if (vistos.contains(&control))
            return;
        // Marked before going down, so a widget reached twice or an ownership loop is handled
        // once.
        vistos.insert(&control);
        AplicarModoControl(control, modos);
        for (QObject* componente : Component::components(&control))
            if (auto* hijo = qobject_cast<QWidget*>(componente))
                aplicar(*hijo);
    };
    for (QWidget* forma : aplicacion->forms())
        aplicar(*forma);
}

// Only what this service disabled is enabled again: a control the rights or the record's rules
// disabled stays as they left it.
void TfrmFormaMaestro::AplicarModoControl(QWidget& Control, const QList<std::pair<QString, bool>>& Modos)
{
    FControlesFlujo.removeAll(nullptr);
    const std::optional<bool> editable = modoDe(Control.objectName(), Modos);
    auto* grilla = qobject_cast<DBGrid*>(&Control);
    const bool propio = FControlesFlujo.contains(&Control);
    // A button locked by mode L and then named by no row is enabled and leaves the list; one that
    // the rights had disabled was never listed, so it returns here untouched.
    if (!editable || *editable) {
        if (!propio || (grilla && !editable))
            return;
        if (grilla)
            grilla->setReadOnly(false);
        else
            Control.setEnabled(true);
        FControlesFlujo.removeAll(&Control);
        return;
    }
    // A grid is made read-only instead of disabled, so its rows can still be browsed.
    if (grilla && !grilla->readOnly()) {
        grilla->setReadOnly(true);
        FControlesFlujo.append(grilla);
    } else if (!grilla && !Control.testAttribute(Qt::WA_ForceDisabled)) {
        // WA_ForceDisabled marks a control disabled on its own; one that is grey just because its
        // parent is disabled still gets locked and listed.
        Control.setEnabled(false);
        FControlesFlujo.append(&Control);
    }
}

// The five outputs are assigned in each case: without a row they are all false, and a right needs
// exactly S. The references come as delete, load, read, view, unlike the query's columns, and
// being all bool a swapped pair would still compile.
void TfrmFormaMaestro::DerechosDocumento(int Flujo, int Proceso, bool& Eliminar, bool& Cargar, bool& Leer, bool& Ver,
                                         bool& TieneDocumento)
{
    ConsultaTemporal::Abrir(*CdsTemporal,
                            QStringLiteral("SELECT COD_TDOC, VER_FILE, LEC_FILE, CAR_FILE, ELI_FILE FROM WF_NPROC WHERE "
                                           "COD_FLUJ = :P_COD_FLUJ  AND COD_PROC = :P_COD_PROC"),
                            {{QStringLiteral("P_COD_FLUJ"), Flujo}, {QStringLiteral("P_COD_PROC"), Proceso}});
    const bool hayFila = !CdsTemporal->isEmpty();
    const auto derecho = [&](const char* campo) {
        return hayFila && CdsTemporal->fieldByName(QLatin1String(campo)).asString() == u"S";
    };
    TieneDocumento = hayFila && !CdsTemporal->fieldByName(QStringLiteral("COD_TDOC")).isNull();
    Ver = derecho("VER_FILE");
    Leer = derecho("LEC_FILE");
    Cargar = derecho("CAR_FILE");
    Eliminar = derecho("ELI_FILE");
    CdsTemporal->close();
}

// Operations of the workflow interface that mean nothing to a master form.
void TfrmFormaMaestro::AsignarTextoFlujo(const QString& /*Texto*/) {}
void TfrmFormaMaestro::AsignarCodigoFlujo(int /*Codigo*/) {}
void TfrmFormaMaestro::AsignarTextoProceso(const QString& /*Texto*/) {}
void TfrmFormaMaestro::AsignarCodigoProceso(int /*Codigo*/) {}
void TfrmFormaMaestro::AsignarTextoTarea(const QString& /*Texto*/) {}
void TfrmFormaMaestro::AsignarCodigoTarea(int /*Codigo*/) {}
void TfrmFormaMaestro::AsignarParametro(const QString& /*Nombre*/, int /*Valor*/) {}
