#pragma once

#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/db/DataSet.h"
#include "platform/db/ReconcileErrorHandler.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class Application;
class TDtmGnArbol;
class TfrmFormaMaestro;

// The state of one loaded module: the module-level variables of the master form's unit under the
// names of their definition, the module's application object, its own date and number formats and
// the standard reconcile dialog it installs. The load export creates it, the unload destroys it; the
// master forms keep the one that was current when they were created, so two loads in one process
// never see each other's values. The load export fills the host's parameters, the start-up the
// session values.
class TEstadoModulo {
public:
    // Becomes the current state, and its formats the ones in force.
    TEstadoModulo();
    // Frees the forms the application still holds (their close handlers see the state whole), then
    // runs the unit's finalization; the state before it is current again.
    ~TEstadoModulo();
    TEstadoModulo(const TEstadoModulo&) = delete;
    TEstadoModulo& operator=(const TEstadoModulo&) = delete;

    // The state of the latest load still alive; raises when no module is loaded.
    static TEstadoModulo& Actual();

    // The unit's finalization: every variable cleared and the formats back at the process defaults.
    void LimpiarVariablesMaestro();
    // Puts the standard reconcile dialog in place of what was installed, until the state ends.
    void InstalarDialogoConciliacion();

    Application& Aplicacion() const { return *aplicacion_; }

    // The module's own formats, in force while it is loaded.
    FormatSettings Formatos;

    // Filled by the load export.
    QString gStConexion;
    QString gStValorInicio;
    QString gStServidorApp;
    QString gStDerechos;
    QString gStFiltroInicial;
    QString gStAcercaDe1;
    QString gStAcercaDe2;
    QString gStClsidDcom;
    QString gStProgIdDcom;
    QString gStGuidNet;
    QString gStProgIdNet;
    QString gStTokenNet;
    // Load parameters 5 and 6, held until the start-up takes them as the user and the session key.
    QString gStUsuarioCarga;
    QString gStClaveCarga;

    // The bare master form of PFormCreate; null otherwise.
    QPointer<TfrmFormaMaestro> frmFormaMaestro;
    QString gStPrograma;
    QString gStUsuario;
    // The second sign-on value: passed on, never shown.
    QString gStClaveSesion;
    QString gStUsuarioWindows;
    QString gStEmpresa;
    QString gStEmpresaInicial;
    QString gStTipoUsuario;
    qint16 gInPosTipo = 0;
    bool gBoFiltroInicial = false;
    bool gBoEnlaceFlujo = false;
    bool gBoSoloConsulta = false;
    QString gStPermEditar;
    QString gStPermInsertar;
    QString gStPermBorrar;
    QString gStPermConsultar;
    QString gStPermImprimir;
    qint32 gInHandleAdmon = 0;
    QPointer<QWidget> gFrmWorkFlow;
    QString gStIPLocal;
    QString gStMotorBD;
    QString gStSqlEmpresa;
    // The organisation-tree data module whose level names the export query's rows get; the host
    // that wants those columns creates it, none otherwise.
    QPointer<TDtmGnArbol> DtmGnArbol;
    // The folder of the form's saved queries, set by the saved-filters button.
    QString CarpetaConsultas;

    // The record clipboard of the copy and paste tools.
    Variant PortapapelesRegistro;
    // Set when the user changed the grid colours; closing the form offers to keep them.
    bool gBoColoresCambiados = false;
    // The main dataset's own AfterOpen and BeforeDelete handlers, run after the master form's hooks.
    DataSet::DataSetEvent gAfterOpenGuardado;
    DataSet::DataSetEvent gBeforeDeleteGuardado;

private:
    FormatSettings::Use formatosEnUso_{Formatos};
    std::optional<ReconcileErrorHandler::Handler> conciliacionAnterior_;
    std::unique_ptr<Application> aplicacion_;
};
