/*
 * Handles the events of the master form: errors, hints, opening, changing and deleting records,
 * closing, and the workflow lookups behind a record. Opening the main dataset and later data
 * changes decide whether the data source may enter edit mode by itself. The workflow methods share
 * one dataset, CdsTemporal, so a method must finish reading it and close it before another one
 * runs. FlujoDeRegistroExistente stores the flow in FCodFluj, which AplicarReglasTransicion and
 * CargarValoresCaso then use as a query parameter, so it has to run before them when the flow
 * comes from the start-up filter.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/controls/TVNavegador.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TVSiblingLibraries.h"
#include "master/TEstadoModulo.h"
#include "master/TCursorAlTerminar.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Text.h"
#include "platform/db/Param.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NavButton.h"
#include "services/ConsultaTemporal.h"

#include <new>

void TfrmFormaMaestro::AppException(QObject* /*Sender*/, std::exception_ptr E)
{
    const TCursorAlTerminar cursor(this);
    const QString tipo = TipoError(E);
    // An empty letter stands for both EOutOfMemory and std::bad_alloc, so either one leaves this
    // handler as a new std::bad_alloc and no error window is requested.
    if (tipo.isEmpty())
        throw std::bad_alloc();
    Librerias().MostrarError(winId(), TituloForma(), tipo, E);
}

// The kind letter of the error library; empty for running out of memory, which is never shown.
QString TfrmFormaMaestro::TipoError(std::exception_ptr E)
{
    // This test must come first, because std::rethrow_exception has undefined behaviour on a null
    // pointer. A null one is classed as "G".
    if (!E)
        return QStringLiteral("G");
    // The type of a stored exception can be read only by throwing it again. Handlers are tried
    // from top to bottom, so a new type has to stand above any base class of it, or the base's
    // letter would win.
    try {
        std::rethrow_exception(E);
    } catch (const EOutOfResources&) {
        return QStringLiteral("R");
    } catch (const EOutOfMemory&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const EDatabaseError&) {
        return QStringLiteral("D");
    } catch (const EConvertError&) {
        return QStringLiteral("C");
    } catch (...) {
        return QStringLiteral("X");
    }
}

void TfrmFormaMaestro::MostrarAyuda(QObject* /*Sender*/)
{
    const Application* application = Application::of(this);
    const QString pista = application ? application->hint() : QString();
    // Without an application or a hint the panel falls back to TextoEstado, the same text that
    // ObjectMouseLeave puts back.
    PD->setText(pista.isEmpty() ? TextoEstado : pista);
}

void TfrmFormaMaestro::ObjectMouseEnter(QObject* Sender)
{
    const auto* control = qobject_cast<QWidget*>(Sender);
    // A control without a tooltip leaves the panel's text as it was instead of blanking it.
    if (control && !control->toolTip().isEmpty())
        PD->setText(control->toolTip());
}

void TfrmFormaMaestro::ObjectMouseLeave(QObject* /*Sender*/)
{
    PD->setText(TextoEstado);
}

void TfrmFormaMaestro::AfterOpenMaestro(::DataSet& DataSet)
{
    TEstadoModulo& modulo = Modulo();
    // The order matters: the permission switches AutoEdit on first and the empty dataset switches
    // it off afterwards, so with no records it ends up off even for a user who may edit. With "N"
    // this step leaves AutoEdit untouched.
    if (modulo.gStPermEditar != u"N")
        dtsFrm->setAutoEdit(true);
    const int registros = DataSet.recordCount();
    if (registros == 0) {
        VNvgdrFrm->button(nbEdit)->setEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
    Panel4->setText(QString::number(registros));
    // The saved handler runs last, so it finds the buttons and the record count already updated.
    if (modulo.gAfterOpenGuardado)
        modulo.gAfterOpenGuardado(DataSet);
}

void TfrmFormaMaestro::BeforeDeleteMaestro(::DataSet& DataSet)
{
    // Any answer but OK must leave the method here through abortSilently, since nothing else keeps
    // the later steps from running. The saved handler is reached only after both the confirmation
    // and the task check have passed.
    if (Dialogs::messageBox(QStringLiteral("Eliminar Registro ?"), QStringLiteral("Confirmación"),
                            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        abortSilently();
    if (!FCasCont.isEmptyOrNull() && FCasCont.toInt() > 0)
        ValidarTareaAlBorrar(FCasCont.toInt());
    if (Modulo().gBeforeDeleteGuardado)
        Modulo().gBeforeDeleteGuardado(DataSet);
}

void TfrmFormaMaestro::dtsFrmDataChange(QObject* /*Sender*/, ::Field* /*Field*/)
{
    ::DataSet* dataSet = dtsFrm->dataSet();
    // The event also arrives while the dataset is missing or closed, when there is no record count
    // to judge by.
    if (!dataSet || !dataSet->active())
        return;
    if (Modulo().gStPermEditar != u"N")
        dtsFrm->setAutoEdit(true);
    // Applied after the permission for the same reason as in AfterOpenMaestro: having no records
    // overrides the right to edit.
    if (dataSet->recordCount() == 0) {
        VNvgdrFrm->button(nbEdit)->setEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
}

void TfrmFormaMaestro::FormClose(QObject* /*Sender*/, CloseAction& /*Action*/)
{
    // The question appears only if the colours changed. Saving them stays outside the try below,
    // so a failure there is not swallowed as one of the server call is.
    if (Modulo().gBoColoresCambiados
        && Dialogs::messageDlg(QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"),
                               mtConfirmation, mbYes | mbNo)
               == mrYes)
        GuardarColoresGrilla();
    try {
        std::vector<Variant> programa = {Modulo().gStPrograma};
        DCOMCnction->appServer().invoke(QStringLiteral("ActualizarSalidas"), programa);
    } catch (...) {
        // The form closes whatever the server says about the exit.
    }
}

void TfrmFormaMaestro::FlujoDeRegistroExistente(const Variant& Flujo)
{
    // The flow is stored even when it is empty; in that case the flag is cleared without a query,
    // so no value from an earlier flow remains.
    FCodFluj = Flujo;
    if (Flujo.isEmptyOrNull()) {
        FWFRegExis = false;
        return;
    }
    CdsTemporal->close();
    CdsTemporal->setCommandText(QStringLiteral("SELECT REG_EXIS FROM WF_NFLUJ WHERE COD_FLUJ = :P_COD_FLUJ"));
    CdsTemporal->params().paramByName(QStringLiteral("P_COD_FLUJ")).setValue(Flujo);
    CdsTemporal->open();
    // Only exactly "S" marks a flow that works on an existing record; AbrirConFiltroInicial and
    // IniciarRegistroFiltrado branch on this flag.
    FWFRegExis = CdsTemporal->fieldByName(QStringLiteral("REG_EXIS")).asString() == u"S";
    CdsTemporal->close();
}

void TfrmFormaMaestro::ValidarTareaAlBorrar(int CasCont)
{
    CdsTemporal->close();
    CdsTemporal->setCommandText(QStringLiteral(" SELECT *  FROM WF_NTARE  WHERE CAS_CONT =:PCASCONT "));
    CdsTemporal->params().paramByName(QStringLiteral("PCASCONT")).setAsInteger(CasCont);
    CdsTemporal->open();
    const bool tieneTarea = !CdsTemporal->isEmpty();
    // The answer is copied and the dataset closed before the message, so the abort below does not
    // leave CdsTemporal open.
    CdsTemporal->close();
    if (!tieneTarea)
        return;
    Dialogs::messageBox(
        QStringLiteral("El Registro a Borrorar posee una Tarea de Flujos en WF_NTARE.  \r No se Puede Borrar "),
        QString(), MB_OK | MB_ICONERROR);
    abortSilently();
}

// The rules of the flow's initial transition say which records a new case may start from: the
// employee of the filter and the rule values, each written as a quoted literal.
void TfrmFormaMaestro::AplicarReglasTransicion(const QString& Filtro, bool& Existen, QString& Condicion)
{
    // The employee is what follows the third "=" of the filter. For
    // "AND|CAS_CONT=0|AND|COD_FLUJ=12|AND|COD_EMPL=345" the scan stops at the "=" after COD_EMPL
    // and gives "345". With fewer than three the text is empty and does not convert to a number.
    int iguales = 0;
    qsizetype tercero = -1;
    for (qsizetype i = 0; i < Filtro.size() && tercero < 0; ++i)
        if (Filtro[i] == u'=' && ++iguales == 3)
            tercero = i;
    const QString empleado = tercero < 0 ? QString() : Text::trim(Filtro.mid(tercero + 1));
    int codigo = 0;
    const bool esNumero = tryStrToInt(empleado, codigo);
    ConsultaTemporal::Abrir(*CdsTemporal,
                  QStringLiteral("SELECT B.COD_CAMP, B.TIP_VALO, B.VAL_VALO FROM WF_NTRAN A, WF_NTREG B WHERE "
                                 "A.COD_FLUJ = B.COD_FLUJ AND A.COD_PROO = B.COD_PROO   AND A.COD_PROD = B.COD_PROD AND "
                                 "A.COD_FLUJ = :P_COD_FLUJ  AND A.TIP_TRAN = 'I'"),
                  {{QStringLiteral("P_COD_FLUJ"), FCodFluj}});
    // Both forms of the condition begin with " AND ", and AbrirConFiltroInicial cuts exactly those
    // five characters off; a different start would damage the statement. A flow without rules for
    // its initial transition selects nothing.
    Existen = !CdsTemporal->isEmpty();
    // An employee code that is not a number selects nothing rather than everything.
    Condicion = Existen && esNumero ? QStringLiteral(" AND COD_EMPL = ") + QString::number(codigo)
                                    : QStringLiteral(" AND 1=0");
    // Each rule of type "E" narrows the condition with one more AND term. For employee 345 and a
    // rule on field X with "A,B" the result is " AND COD_EMPL = 345 AND X IN ('A','B')". After "
    // AND 1=0" further terms change nothing, as the whole stays false.
    for (CdsTemporal->first(); Existen && !CdsTemporal->eof(); CdsTemporal->next()) {
        if (CdsTemporal->fieldByName(QStringLiteral("TIP_VALO")).asString() != u"E")
            continue;
        const QString campo = Text::trim(CdsTemporal->fieldByName(QStringLiteral("COD_CAMP")).asString());
        // The rule's field becomes part of the statement: it must be one of the main dataset's.
        if (!DatasetMaestro() || !DatasetMaestro()->findField(campo))
            throw Exception(QStringLiteral("La regla del flujo nombra un campo que no es de los datos: \"%1\".").arg(campo));
        // Splitting gives at least one item even for an empty value, so literales.first() below
        // has an element to read.
        const QStringList valores = CdsTemporal->fieldByName(QStringLiteral("VAL_VALO")).asString().split(u',');
        QStringList literales;
        for (const QString& valor : valores)
            literales.append(SqlLiteral::text(valor));
        Condicion += QStringLiteral(" AND ") + campo +
                     (valores.size() > 1 ? QStringLiteral(" IN (") + literales.join(u',') + u')'
                                         : QStringLiteral(" = ") + literales.first());
    }
    CdsTemporal->close();
}

int TfrmFormaMaestro::BuscarTareaDependiente(int CasCont)
{
    ConsultaTemporal::Abrir(*CdsTemporal, QStringLiteral("SELECT CAS_CONT FROM WF_NTARX WHERE CAS_DEPE = :P_CAS_DEPE"),
                  {{QStringLiteral("P_CAS_DEPE"), CasCont}});
    // Zero means that no task depends on the case; if several do, the first row returned is used.
    const int tarea = CdsTemporal->isEmpty() ? 0 : CdsTemporal->fieldByName(QStringLiteral("CAS_CONT")).asInteger();
    CdsTemporal->close();
    return tarea;
}

void TfrmFormaMaestro::CargarValoresCaso()
{
    ::DataSet* dataSet = dtsFrm->dataSet();
    if (!dataSet)
        return;
    // Values are written only into a record being edited or inserted, which is why
    // IniciarRegistroFiltrado calls insert() before this method. Without a case number, both the
    // flow and the process must be known.
    const bool editando = dataSet->state() == DataSetState::Edit || dataSet->state() == DataSetState::Insert;
    const bool conCaso = !FCasCont.isEmptyOrNull() && FCasCont.toInt() > 0;
    if (!editando || (!conCaso && (FCodFluj.isEmptyOrNull() || FCodProc.isEmptyOrNull())))
        return;
    if (conCaso) {
        ConsultaTemporal::Abrir(*CdsTemporal,
                      QStringLiteral(" SELECT B.COD_CAMP, B.CAL_VRMT, B.CAM_VRMT  FROM WF_NTARE A, WF_NPCAM B  WHERE "
                                     "A.COD_FLUJ = B.COD_FLUJ    AND A.COD_PROC = B.COD_PROC    AND A.CAS_CONT = :P_CAS_CONT"),
                      {{QStringLiteral("P_CAS_CONT"), FCasCont}});
    } else {
        // The employee goes in before the configured values, so a fixed value for COD_EMPL in the
        // loop below replaces it.
        if (Field* empleado = dataSet->findField(QStringLiteral("COD_EMPL")); empleado && !FWFCodEmpl.isEmptyOrNull())
            empleado->setValue(FWFCodEmpl);
        ConsultaTemporal::Abrir(*CdsTemporal,
                      QStringLiteral(" SELECT B.COD_CAMP, B.CAL_VRMT, B.CAM_VRMT  FROM WF_NPCAM B  WHERE "
                                     "B.COD_FLUJ = :P_COD_FLUJ   AND B.COD_PROC = :P_COD_PROC"),
                      {{QStringLiteral("P_COD_FLUJ"), FCodFluj}, {QStringLiteral("P_COD_PROC"), FCodProc}});
    }
    for (CdsTemporal->first(); !CdsTemporal->eof(); CdsTemporal->next()) {
        const QString valor = CdsTemporal->fieldByName(QStringLiteral("CAM_VRMT")).asString();
        Field* campo = dataSet->findField(Text::trim(CdsTemporal->fieldByName(QStringLiteral("COD_CAMP")).asString()));
        // Only rows marked "F" with a non-empty value are copied, and fields that the dataset
        // lacks are skipped. The conditions of the start-up filter are written after this method
        // returns, so they win over these values.
        if (campo && CdsTemporal->fieldByName(QStringLiteral("CAL_VRMT")).asString() == u"F" && !valor.isEmpty())
            campo->setAsString(valor);
    }
    CdsTemporal->close();
}
