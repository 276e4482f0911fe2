#pragma once

#include "framework/data/TVSiblingExport.h"
#include "framework/data/TVSiblingLibraries.h"
#include "master/TEntradaBeforePost.h"
#include "master/TFrmCliAncestro.h"
#include "platform/core/DateTime.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/db/Params.h"
#include "platform/ui/CloseAction.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigateBtn.h"
#include "platform/ui/NotifyEvent.h"
#include "services/IWfServiceImpl.h"
#include "services/TArregloCampos.h"
#include "ui_TfrmFormaMaestro.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ClientDataSet;
class DBGrid;
class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class DataSet;
class Field;
class SClientDataSet;
class SDCOMConnection;
class SDataSource;
class SaveDialog;
class TEstadoModulo;
class TFrameWorkFlow;
class TVDatasetLog;

// The suite's master form, ancestor of every master-data screen: it signs the module on at the
// application server when first shown, applies the user's rights, offers the companies, watches
// the main dataset (the dataset of DBQbe1 and dtsFrm, set by the descendant) and shows every error
// of the module through the suite's error library.
//
// The components of its definition are members under their component names; a descendant puts
// its own controls into ScBFrm and its dataset into dtsFrm and DBQbe1 before the start-up runs.
// The module-level variables of its unit are those of the module state current when the form was
// created (Modulo()).
class TfrmFormaMaestro : public TFrmCliAncestro, public Ui::TfrmFormaMaestro, public IWfServiceImpl {
    Q_OBJECT

public:
    explicit TfrmFormaMaestro(QWidget* parent = nullptr);
    ~TfrmFormaMaestro() override;

    TEstadoModulo& Modulo() const { return modulo_; }

    // The idle text of the status panel PD.
    static const QString TextoEstado;

    // Non-visual components, owned by the form.
    SDCOMConnection* DCOMCnction;
    SDataSource* dtsFrm;
    TVDatasetLog* VDtstLgFrm;
    SClientDataSet* CdsGnEmpre;
    SDataSource* DtsGnEmpre;
    SClientDataSet* CdsTemporal;
    // Runs the export query of a descendant (gStSqlExcel) with the main query's condition.
    SClientDataSet* CdsTmpExpExcel;
    // The file dialog of the text and XML exports.
    SaveDialog* Exportar;

    // The start-up, bound to the first show; a descendant's own start-up calls it as inherited.
    virtual void FormCreate(QObject* Sender);
    void CambiarAltura(int AHeight);
    void CambiarTamano(int AHeight, int AWidth);
    void AjustarResolucion(QObject* AOwner);

    // Rights.
    void LeerPermisos();
    void AplicarPermisos(const QString& R1, const QString& R2, const QString& R3, const QString& R4,
                         const QString& R5, const QString& R8, const QString& R9, const QString& R6,
                         const QString& R7);
    // Permisos: an array of rights 1 to 4.
    void AplicarPermisosControles(QWidget* Contenedor, const Variant& Permisos);

    // Companies and the first opening of the main dataset.
    void LlenarComboEmpresas(const StringList& Codes, const StringList& Names);
    void SeleccionarEmpresaActual();
    virtual void cmbEmpresaChange(QObject* Sender);
    void AplicarFiltroInicial();
    void AbrirGrillaAuditor();
    void ColorearPanelesEstado(TColor Color);
    // Down on the last record, or Tab on the last column of it, appends a record in the grid; a
    // user without the insert right stays on the last record instead.
    void DBGFrmKeyDown(DBGrid& Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Grid and record tools: the grid or the record panel, the grid's colours and columns, the
    // sum of a column on the server, and the record clipboard.
    virtual void SpeedButton1Click(QObject* Sender);
    virtual void DBGFrmDblClick(QObject* Sender);
    virtual void Tabla1Click(QObject* Sender);
    virtual void QBE1Click(QObject* Sender);
    // The letters a to z typed into a field with the tag 1 become capitals.
    void DBGFrmKeyPress(DBGrid& Sender, QChar& Key);
    virtual void ColorFoco1Click(QObject* Sender);
    virtual void ColorFilaA1Click(QObject* Sender);
    virtual void ColorFilaB1Click(QObject* Sender);
    void CustomColor(QObject* Sender);
    virtual void DesactivarColores1Click(QObject* Sender);
    virtual void ColoresDefault1Click(QObject* Sender);
    void SetupColumnaGrilla(QObject* Sender);
    void SumarColumna(QObject* Sender);
    // Copy, paste and cut of the whole current record.
    virtual void SpeedButton2Click(QObject* Sender);
    virtual void SpeedButton4Click(QObject* Sender);
    virtual void SpbCortarClick(QObject* Sender);

    // The saved filters of the form and the audit-date filter.
    virtual void TBtnFiltroClick(QObject* Sender);
    void PpFiltroPopup(QObject* Sender);
    virtual void MyPopupHandler(QObject* Sender);
    // The main statement: the company's base statement up to its company condition, then the new
    // condition and ordering.
    void RecombinarConsultaEmpresa(const QString& Condicion, const QString& Orden, const QString& Alias);
    virtual void SpFiltroFechaClick(QObject* Sender);
    virtual void SpFecFiltrClick(QObject* Sender);
    void EdtFecFiltKeyPress(QObject* Sender, QChar& Key);
    void EdtFecFiltExit(QObject* Sender);

    // Text routines of the filters. Alias: the alias of the main table in the main query, or empty.
    void SepararFromWhere(QString& Alias) const;
    // The next condition "AND field = value" of Text: Variable and Value without blanks, UPPER,
    // parentheses and (in Value) quotes; Text keeps the rest, More turns false at the last one.
    static void HallarVariyValor(QString& Text, bool& More, QString& Value, QString& Variable);
    // A filter's value as a literal of the field's type (quoted text, a date of the process format,
    // a number); none when the value does not read as that type.
    static std::optional<QString> LiteralDeCampo(const Field& Campo, const QString& Valor);
    void MostrarPrograma();
    void LeerNombreEquipo();

    // The application's exception and hint handlers, and the status-bar hints.
    void AppException(QObject* Sender, std::exception_ptr E);
    void MostrarAyuda(QObject* Sender);
    void ObjectMouseEnter(QObject* Sender);
    void ObjectMouseLeave(QObject* Sender);
    // The "?" menu's help: the program's help file, or the fallback page when there is none.
    void Ayuda1Click(QObject* Sender);
    static QString CarpetaAyuda();
    static void EscribirPaginaAyuda(const QString& Detalle);

    // The hooks on the main dataset and the form's own events.
    virtual void AfterOpenMaestro(::DataSet& DataSet);
    virtual void BeforeDeleteMaestro(::DataSet& DataSet);
    // For the datasets of ListaBeforePost: ACT_HORA takes the server's time.
    virtual void BeforePostMaestro(::DataSet& DataSet);
    virtual void dtsFrmDataChange(QObject* Sender, ::Field* Field);
    virtual void FormClose(QObject* Sender, CloseAction& Action);
    virtual void FormDestroy(QObject* Sender);
    // Tab moves between the form's controls everywhere but in a data grid.
    virtual void FormKeyPress(QObject* Sender, QChar& Key, Qt::KeyboardModifiers Shift);

    // Group delete and group update of the whole selection of the main dataset.
    // Appends the two lines of the DELETE of the selection; raises for a query of several tables.
    void GenerarSqlBorrado(StringList& Lines);
    virtual void LogRegistro1Click(QObject* Sender);
    virtual void LogGeneral1Click(QObject* Sender);
    virtual void LogRegistro2Click(QObject* Sender);
    virtual void LogGeneral2Click(QObject* Sender);

    // Workflow services of the form (TfrmFormaMaestroWorkFlow.cpp).
    void CargarPanelWorkFlow(const Variant& CasCont) override;
    void FlujoDeRegistroExistente(const Variant& Flujo) override;
    // Controls named by a field the process makes read-only are disabled (grids made read-only);
    // a control is enabled again only when this service was what disabled it.
    void AplicarModosCampos(int Flujo, int Proceso) override;
    void CargarValoresCaso() override;
    void EstablecerProceso(const Variant& Proceso) override;
    void DerechosDocumento(int Flujo, int Proceso, bool& Eliminar, bool& Cargar, bool& Leer, bool& Ver,
                           bool& TieneDocumento) override;
    void AsignarTextoFlujo(const QString& Texto) override;
    void AsignarCodigoFlujo(int Codigo) override;
    void AsignarTextoProceso(const QString& Texto) override;
    void AsignarCodigoProceso(int Codigo) override;
    void AsignarTextoTarea(const QString& Texto) override;
    void AsignarCodigoTarea(int Codigo) override;
    void AsignarParametro(const QString& Nombre, int Valor) override;
    Variant ObtenerCasCont() override;
    int BuscarTareaDependiente(int CasCont) override;
    void AplicarReglasTransicion(const QString& Filtro, bool& Existen, QString& Condicion) override;
    void ValidarTareaAlBorrar(int CasCont);
    // The panel of the module, created on first use.
    TFrameWorkFlow* PanelWorkFlow();

    // Tools the start-up builds; their commands belong to the tool menus and filters.
    void CargarBitmapsMenu();
    void CrearMenuHerramientas();
    void CrearMenuColumnas();
    void CrearFiltroFecha();
    void GuardarColoresGrilla();
    void ActualizarGlifoNotas();

    // Where a dynamic submenu's entries live and what its items do.
    struct TTablaMenu;
    // The saved dynamic reports, graphs, Word merges and rules of the program, as submenus.
    void ActualizarMenuReportes();
    void ActualizarMenuGraficas();
    void ActualizarMenuWord();
    void ActualizarMenuReglas();
    // The number of a saved entry, read back from its caption "&N name".
    static int ObtenerIdMenu(const QString& Caption);
    // A menu item's caption less the first "&" the menu may have put in it; a text written so that
    // the menu shows each "&" as it is.
    static QString SinAtajo(QString Caption);
    static QString TextoLiteral(const QString& Texto);

    // The tool commands: the suite's sibling libraries, the calculator and the about box.
    virtual void DBQbe1Click(QObject* Sender);
    virtual void SpdBttnGraphClick(QObject* Sender);
    virtual void Eliminar2Click(QObject* Sender);
    virtual void EditarGraficaDinamicaClick(QObject* Sender);
    virtual void ClickGraficaDinamica(QObject* Sender);
    virtual void SpdBttnReportesClick(QObject* Sender);
    virtual void EliminarReportesDinamicos1Click(QObject* Sender);
    virtual void EditarReporteDinamicos1Click(QObject* Sender);
    virtual void ClickReporteDinamico(QObject* Sender);
    virtual void SpBAyudaClick(QObject* Sender);
    virtual void EliminarCombinacionWord1Click(QObject* Sender);
    virtual void EditarCombinacionWord1Click(QObject* Sender);
    virtual void ClickCombinacionWord(QObject* Sender);
    virtual void SpdBttnCorreoClick(QObject* Sender);
    virtual void Correo2Click(QObject* Sender);
    virtual void GenerarReportes1Click(QObject* Sender);
    virtual void zzz1Click(QObject* Sender);
    virtual void ImgVorliXClick(QObject* Sender);
    virtual void AcercadeVorliX1Click(QObject* Sender);
    // The exports of the visible data: they need the print and export right and a current record.
    // The workbook and desktop-database exports go through the field chooser; with an export query
    // the workbook gets that query's rows, with the names of the tree levels, instead.
    virtual void SpBExcelClick(QObject* Sender);
    virtual void spAccessExportClick(QObject* Sender);
    virtual void Texto1Click(QObject* Sender);
    virtual void MnuIExportXMLClick(QObject* Sender);
    void ExpExcelOnCalcFields(::DataSet& DataSet);
    // Kind 1: the exportable fields of every record, one tab-separated line each, in UTF-8. Kind 2:
    // the whole main dataset in the client dataset's XML file.
    void ExportarArchivo(int Kind, const QString& FileName);
    bool EsCampoExportable(const ::Field& Field) const;
    // Brings the suite's task administrator back to the front.
    void MostrarAdmonTareas();
    // The setting that names the calculator program, by absolute path.
    static const char* const VariableCalculadora;

    // The main dataset: the dataset of DBQbe1.
    ::DataSet* DatasetMaestro() const;
    // Its command text; empty for a dataset that is not a client dataset.
    QString ComandoMaestro() const;
    // The title of the form's messages.
    QString TituloForma() const;
    // The sibling libraries the form loads and keeps: the suite's, unless it is given others.
    TVSiblingLibraries& Librerias() const { return *FLibrerias; }
    void setLibrerias(TVSiblingLibraries& Librerias) { FLibrerias = &Librerias; }

    // The saved filters' button and the audit-date filter's controls, made by the start-up.
    QPointer<QToolBar> ToolBar1;
    QPointer<QToolButton> TBtnFiltro;
    QPointer<QLineEdit> EdtFecIfil;
    QPointer<QLineEdit> EdtFecFfil;
    QPointer<SpeedButton> SpFecFiltr;

    // Public state of the form.
    TListaCampos Lista;
    std::vector<TEntradaBeforePost> ListaBeforePost;
    bool Bandera = false;
    NavButtonSet BtnNavigator;
    QString gStSvrVersion;
    QString gStSvrDate;
    QString gStSqlExcel;
    QString gStMaquina;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Steps of the start-up: the launch hand-off with the task administrator, and the caption of
    // the connection from the sign-on's engine, database and server.
    bool ValidarLanzamiento(const QString& Mensaje, bool Mostrar, bool NoUsado);
    void MostrarConexion(const QString& Motor, const QString& Base, const QString& Servidor);

private:
    bool tabuladorConsumido(QObject* watched, Qt::KeyboardModifiers modifiers);
    bool esCajaFecha(const QObject* watched) const;
    static bool haciaOtraVentana(const QFocusEvent& event);
    bool fechaRechazada(QObject* watched, const QKeyEvent& event);

private:
    void LeerDireccionesLocales();
    void LeerParametrosInicio();
    void LeerFiltroInicial();
    void ConfigurarConexion();
    void AsignarServidorComponentes();
    void AsignarGlifos();
    void InstalarGanchos();
    void IniciarSesion(Variant& Resultado);
    bool ComprobarNumeroLanzamiento();
    bool RechazarLanzamiento(const QString& Mensaje);
    void EnlazarFlujo();
    void PrepararEmpresas(const Variant& Resultado);
    void AsignarFormatoFecha(const QString& Formato);
    void AdjuntarAuditoria();
    void GenerarEstructuraActualizacion();
    void EnlazarBotonesNavegador();
    void EnlazarPistas();
    void MostrarInsertar(bool Mostrar);
    void AbrirConFiltroInicial();
    void LeerFlujoDelFiltro(QString& Filtro);
    QString CondicionVerificada(const QString& Filtro, QList<std::pair<QString, QString>>& Valores) const;
    void IniciarRegistroFiltrado(const QList<std::pair<QString, QString>>& Valores);
    void OcultarBotones(NavButtonSet Botones);
    void AplicarModoControl(QWidget& Control, const QList<std::pair<QString, bool>>& Modos);
    // The flow and process of the scratch dataset's row in the panel, empty without a row.
    void MostrarTarea(TFrameWorkFlow& Panel, const QString& CampoProceso);
    void MostrarDerechosDocumento(TFrameWorkFlow& Panel);
    static QString TipoError(std::exception_ptr E);

    TEstadoModulo& modulo_;
    DateTime FechaServidor();
    // EjecutarSQL of the server: the statement, then its parameters' values.
    int EjecutarSQL(const std::vector<Variant>& Valores, QString& Mensaje);
    void RegistrarLogGrupo(const QString& Statement, const QString& Operation);
    bool EsTablaUnica() const;
    // The statement and the values of its parameters, from Valores and the main dataset's own.
    std::vector<Variant> SentenciaConValores(const QString& Sentencia, const Params& Valores) const;
    void InstalarVistaPreviaTeclas();

    void CrearMenuExportar();
    // The main dataset when the user may export it and it has a current record; raises otherwise.
    ::DataSet& DatasetExportable() const;
    // The export query's rows in a dataset shaped as the main one (steps of the workbook export).
    void PrepararExportacion(ClientDataSet& CdsExpExcel);
    void AgregarCamposNivel(ClientDataSet& CdsExpExcel, int Nivel);
    void ExportarArchivoTexto(::DataSet& Maestro, const QString& FileName);
    void PedirArchivo(int Kind, const QString& Extension, const QString& Filtro);
    QMenu* CrearSubmenu(const QString& Nombre, const QString& Caption, const QString& Bitmap, const TTablaMenu& Tabla);
    // Its three fixed items, then the program's saved entries after a separator, if there are any.
    void ReconstruirSubmenu(QMenu& Menu, const TTablaMenu& Tabla, bool LeerEntradas);
    void AgregarItem(QMenu& Menu, const QString& Caption, void (TfrmFormaMaestro::*Comando)(QObject*));
    void EnlazarComandos();
    void EnlazarHerramientasGrilla();
    void ApilarVistas();
    void EnlazarFiltros();
    void CopiarRegistro();
    Field* CampoEnfocado() const;
    // The condition of a saved query's line "Campo=Valor", as the filters menu writes it.
    QString TerminoGuardado(const QString& Campo, const QString& Valor) const;
    QString OrdenGuardado(const QStringList& Orden) const;
    const Field& CampoGuardado(const QString& Referencia) const;
    DateTime FechaFiltro(QLineEdit* Edicion) const;
    void DevolverPanelFecha();
    void AbrirMaestroFiltrado();
    // Calls the export when its library has it, with the cursor put back afterwards; false when
    // the library lacks it. A library that does not load raises the suite's message for it.
    template <typename Funcion, typename Llamada>
    bool LlamarLibreria(const TVSiblingExport<Funcion>& Exportacion, Llamada&& Llamar);
    quintptr VentanaAplicacion() const;
    qint16 EmpresaActual() const;

    bool GBoUseWorkFlowW = false;
    bool FWFRegExis = false;
    bool FExisPCasCont = false;
    bool gBoCopyPaste = false;
    bool gBoActivarSound = false;
    Variant FWFCodEmpl;
    Variant FCodProc;
    Variant FCasCont;
    Variant FCodFluj;
    Variant FWFNewCasCont;
    bool FWFVerFile = false;
    bool FWFLecFile = false;
    bool FWFCarFile = false;
    bool FWFEliFile = false;
    // What AplicarModosCampos disabled (or made read-only), the only controls it enables again.
    QList<QPointer<QWidget>> FControlesFlujo;
    quint32 gWrTamano = 0;

    TVSiblingLibraries* FLibrerias;
    QPointer<QMenu> FMenuReportes;
    QPointer<QMenu> FMenuGraficas;
    QPointer<QMenu> FMenuWord;
    QPointer<QMenu> FMenuReglas;
};
