#pragma once

#include "platform/core/Variant.h"
#include "platform/db/DataSet.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class TfrmFormaMaestro;

// The state of the signed-on user, shared by the master form, its descendants and the library's
// exports. The load export fills the host's parameters; the start-up fills the session values.
// They live until the library is unloaded, when LimpiarVariablesMaestro clears them.

// Filled by the load export.
extern QString gStConexion;
extern QString gStValorInicio;
extern QString gStServidorApp;
extern QString gStDerechos;
extern QString gStFiltroInicial;
extern QString gStAcercaDe1;
extern QString gStAcercaDe2;
extern QString gStClsidDcom;
extern QString gStProgIdDcom;
extern QString gStGuidNet;
extern QString gStProgIdNet;
extern QString gStTokenNet;
// Load parameters 5 and 6, held until the start-up takes them as the user and the session key.
extern QString gStUsuarioCarga;
extern QString gStClaveCarga;

// The bare master form of PFormCreate; null otherwise.
extern QPointer<TfrmFormaMaestro> frmFormaMaestro;
extern QString gStPrograma;
extern QString gStUsuario;
// The second sign-on value: passed on, never shown.
extern QString gStClaveSesion;
extern QString gStUsuarioWindows;
extern QString gStEmpresa;
extern QString gStEmpresaInicial;
extern QString gStTipoUsuario;
extern qint16 gInPosTipo;
extern bool gBoFiltroInicial;
extern bool gBoEnlaceFlujo;
extern bool gBoSoloConsulta;
extern QString gStPermEditar;
extern QString gStPermInsertar;
extern QString gStPermBorrar;
extern QString gStPermConsultar;
extern QString gStPermImprimir;
extern qint32 gInHandleAdmon;
extern QPointer<QWidget> gFrmWorkFlow;
extern QString gStIPLocal;
extern QString gStMotorBD;
extern QString gStSqlEmpresa;

// The record clipboard of the copy and paste tools.
extern Variant PortapapelesRegistro;
// Set when the user changed the grid colours; closing the form offers to keep them.
extern bool gBoColoresCambiados;
// The main dataset's own AfterOpen and BeforeDelete handlers, run after the master form's hooks.
extern DataSet::DataSetEvent gAfterOpenGuardado;
extern DataSet::DataSetEvent gBeforeDeleteGuardado;

// The unload: every text and reference above is cleared.
void LimpiarVariablesMaestro();
