/*
 * Keeps a list of live module states whose last entry is the current one. Construction creates the
 * application and adds the state; destruction tears down the application, clears the variables,
 * gives the reconcile handler back and only then leaves the list. The list holds plain pointers
 * and owns nothing.
 */
#include "master/TEstadoModulo.h"

#include "master/TfrmFormaMaestro.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ReconcileErrorForm.h"

#include <algorithm>
#include <vector>

namespace {

// The states alive, the latest last. Only the user interface thread touches them.
std::vector<TEstadoModulo*>& estados()
{
    static std::vector<TEstadoModulo*> lista;
    return lista;
}

} // namespace

TEstadoModulo::TEstadoModulo() : aplicacion_(std::make_unique<Application>())
{
    estados().push_back(this);
}

TEstadoModulo::~TEstadoModulo()
{
    // The state is still listed while the forms close, so a close handler that calls Actual() does
    // not fall through to an older state.
    aplicacion_.reset();
    LimpiarVariablesMaestro();
    if (conciliacionAnterior_)
        ReconcileErrorHandler::install(std::move(*conciliacionAnterior_));
    std::vector<TEstadoModulo*>& lista = estados();
    // Searched for rather than popped, because an older state may end before a newer one, which
    // then stays current.
    lista.erase(std::find(lista.begin(), lista.end(), this));
}

TEstadoModulo& TEstadoModulo::Actual()
{
    if (estados().empty())
        throw Exception(QStringLiteral("No hay ningún módulo cargado"));
    return *estados().back();
}

void TEstadoModulo::InstalarDialogoConciliacion()
{
    ReconcileErrorHandler::Handler anterior = ReconcileErrorForm::install();
    // Only the first handler replaced is kept: after a second call the one returned may be this
    // module's own dialog, and restoring that would lose the original.
    if (!conciliacionAnterior_)
        conciliacionAnterior_ = std::move(anterior);
}

void TEstadoModulo::LimpiarVariablesMaestro()
{
    Formatos.reset();
    gStConexion.clear();
    gStValorInicio.clear();
    gStServidorApp.clear();
    gStDerechos.clear();
    gStFiltroInicial.clear();
    gStAcercaDe1.clear();
    gStAcercaDe2.clear();
    gStClsidDcom.clear();
    gStProgIdDcom.clear();
    gStGuidNet.clear();
    gStProgIdNet.clear();
    gStTokenNet.clear();
    gStUsuarioCarga.clear();
    gStClaveCarga.clear();
    // Clearing a QPointer drops the reference without deleting the form.
    frmFormaMaestro.clear();
    gStPrograma.clear();
    gStUsuario.clear();
    gStClaveSesion.clear();
    gStUsuarioWindows.clear();
    gStEmpresa.clear();
    gStEmpresaInicial.clear();
    gStTipoUsuario.clear();
    gInPosTipo = 0;
    gBoFiltroInicial = false;
    gBoEnlaceFlujo = false;
    gBoSoloConsulta = false;
    gStPermEditar.clear();
    gStPermInsertar.clear();
    gStPermBorrar.clear();
    gStPermConsultar.clear();
    gStPermImprimir.clear();
    gInHandleAdmon = 0;
    gFrmWorkFlow.clear();
    gStIPLocal.clear();
    gStMotorBD.clear();
    gStSqlEmpresa.clear();
    PortapapelesRegistro = Variant();
    gBoColoresCambiados = false;
    gAfterOpenGuardado = nullptr;
    gBeforeDeleteGuardado = nullptr;
}
