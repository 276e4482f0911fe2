/*
 * Answers the master form's events: errors, hints, opening, deleting, closing and the workflow
 * case behind the record. Errors are sorted into a kind letter and passed to the suite's error
 * library. The dataset handlers do the form's own work first and then call the handler saved in a
 * global, if there is one. The workflow methods share FCasCont and FWFRegExis, which later decide
 * whether a delete is checked for tasks, and they run their queries through the one dataset
 * CdsTemporal.
 */
#include "framework/master/TfrmFormaMaestro.h"

#include "framework/controls/TVNavegador.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TVSiblingLibraries.h"
#include "framework/master/TfrmFormaMaestroGlobals.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Param.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NavButton.h"

#include <new>

void TfrmFormaMaestro::AppException(QObject* /*Sender*/, std::exception_ptr E)
{
    // The destructor resets the cursor on every way out, including the throw below and an error
    // raised by MostrarError.
    struct CursorNormal {
        Application* application;
        ~CursorNormal()
        {
            if (application)
                application->setCursor(crDefault);
        }
    } cursor{Application::of(this)};
    const QString tipo = TipoError(E);
    if (tipo.isEmpty())
        throw std::bad_alloc();
    TVSiblingLibraries::Suite().MostrarError(winId(), TituloForma(), tipo, E);
}

// The kind letter of the error library; empty for running out of memory, which is never shown.
QString TfrmFormaMaestro::TipoError(std::exception_ptr E)
{
    if (!E)
        return QStringLiteral("G");
    // Rethrowing lets the handlers sort the error by type. They are tried from the top, so
    // EOutOfResources must stay above EOutOfMemory to get its R rather than the empty kind, and
    // the catch-all must stay last.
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
    PD->setText(pista.isEmpty() ? TextoEstado : pista);
}

void TfrmFormaMaestro::ObjectMouseEnter(QObject* Sender)
{
    // A control without a tooltip leaves the panel's text as it was.
    const auto* control = qobject_cast<QWidget*>(Sender);
    if (control && !control->toolTip().isEmpty())
        PD->setText(control->toolTip());
}

void TfrmFormaMaestro::ObjectMouseLeave(QObject* /*Sender*/)
{
    PD->setText(TextoEstado);
}

void TfrmFormaMaestro::AfterOpenMaestro(::DataSet& DataSet)
{
    if (gStPermEditar != u"N")
        dtsFrm->setAutoEdit(true);
    const int registros = DataSet.recordCount();
    // Must follow the permission test above: with no records there is nothing to edit, so AutoEdit
    // goes off again even for a user who may edit.
    if (registros == 0) {
        VNvgdrFrm->button(nbEdit)->setEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
    Panel4->setText(QString::number(registros));
    if (gAfterOpenGuardado)
        gAfterOpenGuardado(DataSet);
}

void TfrmFormaMaestro::BeforeDeleteMaestro(::DataSet& DataSet)
{
    // This runs before the record goes, so leaving through abortSilently keeps it. The question
    // comes first, then the workflow check, and the saved handler sees only deletes that passed
    // both.
    if (Dialogs::messageBox(QStringLiteral("Eliminar Registro ?"), QStringLiteral("Confirmación"),
                            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        abortSilently();
    // A Null, Empty or zero case means no workflow case, so no query is made.
    if (!FCasCont.isEmptyOrNull() && FCasCont.toInt() > 0)
        ValidarTareaAlBorrar(FCasCont.toInt());
    if (gBeforeDeleteGuardado)
        gBeforeDeleteGuardado(DataSet);
}

void TfrmFormaMaestro::dtsFrmDataChange(QObject* /*Sender*/, ::Field* /*Field*/)
{
    ::DataSet* dataSet = dtsFrm->dataSet();
    if (!dataSet || !dataSet->active())
        return;
    if (gStPermEditar != u"N")
        dtsFrm->setAutoEdit(true);
    // The same rule as after opening, applied again because the record count can change while the
    // dataset stays open, as when the last record is deleted.
    if (dataSet->recordCount() == 0) {
        VNvgdrFrm->button(nbEdit)->setEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
}

void TfrmFormaMaestro::FormClose(QObject* /*Sender*/, CloseAction& /*Action*/)
{
    // The question is asked only when colours have changed, since && stops at the flag.
    if (gBoColoresCambiados
        && Dialogs::messageDlg(QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"),
                               mtConfirmation, mbYes | mbNo)
               == mrYes)
        GuardarColoresGrilla();
    try {
        std::vector<Variant> programa = {gStPrograma};
        DCOMCnction->appServer().invoke(QStringLiteral("ActualizarSalidas"), programa);
    } catch (...) {
        // The form closes whatever the server says about the exit.
    }
}

void TfrmFormaMaestro::FlujoDeRegistroExistente(const Variant& Flujo)
{
    // Kept even when Null. Call this before CargarPanelWorkFlow, which reads the FWFRegExis set
    // here.
    FCodFluj = Flujo;
    if (Flujo.isEmptyOrNull()) {
        FWFRegExis = false;
        return;
    }
    // CdsTemporal is shared with ValidarTareaAlBorrar, so it is closed before its command text is
    // replaced and again once the answer is read.
    CdsTemporal->close();
    CdsTemporal->setCommandText(QStringLiteral("SELECT REG_EXIS FROM WF_NFLUJ WHERE COD_FLUJ = :P_COD_FLUJ"));
    CdsTemporal->params().paramByName(QStringLiteral("P_COD_FLUJ")).setValue(Flujo);
    CdsTemporal->open();
    FWFRegExis = CdsTemporal->fieldByName(QStringLiteral("REG_EXIS")).asString() == u"S";
    CdsTemporal->close();
}

// The panel is loaded only for a form opened on a workflow case; without a flow and without a
// task there is nothing to show.
void TfrmFormaMaestro::CargarPanelWorkFlow(const Variant& CasCont)
{
    if (!FExisPCasCont)
        return;
    // A flow on existing records drops the case: with FWFRegExis true and case 15, FCasCont
    // becomes Null and BeforeDeleteMaestro skips the task check.
    FCasCont = FWFRegExis ? Variant::null() : CasCont;
    FCodProc = Variant::null();
    if (gFrmWorkFlow)
        gFrmWorkFlow->hide();
}

void TfrmFormaMaestro::ValidarTareaAlBorrar(int CasCont)
{
    CdsTemporal->close();
    CdsTemporal->setCommandText(QStringLiteral(" SELECT *  FROM WF_NTARE  WHERE CAS_CONT =:PCASCONT "));
    CdsTemporal->params().paramByName(QStringLiteral("PCASCONT")).setAsInteger(CasCont);
    CdsTemporal->open();
    // The answer is saved before closing, so the dataset is already closed while the message shows
    // and when the abort leaves the method.
    const bool tieneTarea = !CdsTemporal->isEmpty();
    CdsTemporal->close();
    if (!tieneTarea)
        return;
    Dialogs::messageBox(
        QStringLiteral("El Registro a Borrorar posee una Tarea de Flujos en WF_NTARE.  \r No se Puede Borrar "),
        QString(), MB_OK | MB_ICONERROR);
    abortSilently();
}
