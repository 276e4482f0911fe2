/*
 * Holds the session state that the master form and the library's exports share, and returns it to
 * its starting values on unload. As these are globals, the numbers and flags start at zero and
 * false before any code here runs. A new variable needs its declaration in the header, its
 * definition here and a line in LimpiarVariablesMaestro.
 */
#include "master/TfrmFormaMaestroGlobals.h"

#include "master/TfrmFormaMaestro.h"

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
QString gStUsuarioCarga;
QString gStClaveCarga;
QPointer<TfrmFormaMaestro> frmFormaMaestro;
QString gStPrograma;
QString gStUsuario;
QString gStClaveSesion;
QString gStUsuarioWindows;
QString gStEmpresa;
QString gStEmpresaInicial;
QString gStTipoUsuario;
qint16 gInPosTipo;
bool gBoFiltroInicial;
bool gBoEnlaceFlujo;
bool gBoSoloConsulta;
QString gStPermEditar;
QString gStPermInsertar;
QString gStPermBorrar;
QString gStPermConsultar;
QString gStPermImprimir;
qint32 gInHandleAdmon;
QPointer<QWidget> gFrmWorkFlow;
QString gStIPLocal;
QString gStMotorBD;
QString gStSqlEmpresa;
Variant PortapapelesRegistro;
bool gBoColoresCambiados;
DataSet::DataSetEvent gAfterOpenGuardado;
DataSet::DataSetEvent gBeforeDeleteGuardado;

// Resets each variable defined above, in the same order, which makes a forgotten one easy to spot.
// Calling it again does no harm.
void LimpiarVariablesMaestro()
{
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
    // Clearing a QPointer only drops the reference; the form itself is not deleted.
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
    // A null handler also releases whatever the stored one had captured.
    gAfterOpenGuardado = nullptr;
    gBeforeDeleteGuardado = nullptr;
}
