#pragma once

#include "services/TArregloCampos.h"
#include "master/TEntradaBeforePost.h"
#include "master/TFrmCliAncestro.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/ui/CloseAction.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigateBtn.h"
#include "ui_TfrmFormaMaestro.h"

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

class DBGrid;
class DataSet;
class Field;
class SClientDataSet;
class SDCOMConnection;
class SDataSource;
class TEstadoModulo;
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
class TfrmFormaMaestro : public TFrmCliAncestro, public Ui::TfrmFormaMaestro {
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

    // Text routines of the filters. Alias: the alias of the main table in the main query, or empty.
    void SepararFromWhere(QString& Alias) const;
    // The next condition "AND field = value" of Text: Variable and Value without blanks, UPPER,
    // parentheses and (in Value) quotes; Text keeps the rest, More turns false at the last one.
    static void HallarVariyValor(QString& Text, bool& More, QString& Value, QString& Variable);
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
    virtual void dtsFrmDataChange(QObject* Sender, ::Field* Field);
    virtual void FormClose(QObject* Sender, CloseAction& Action);

    // Workflow services of the form.
    void FlujoDeRegistroExistente(const Variant& Flujo);
    void CargarPanelWorkFlow(const Variant& CasCont);
    void ValidarTareaAlBorrar(int CasCont);
    void AplicarReglasTransicion(const QString& Filtro, bool& Existen, QString& Condicion);
    int BuscarTareaDependiente(int CasCont);
    void CargarValoresCaso();

    // Tools the start-up builds; their commands belong to the tool menus and filters.
    void CargarBitmapsMenu();
    void CrearMenuHerramientas();
    void CrearMenuColumnas();
    void CrearFiltroFecha();
    void GuardarColoresGrilla();

    // The main dataset: the dataset of DBQbe1.
    ::DataSet* DatasetMaestro() const;
    // The title of the form's messages.
    QString TituloForma() const;

    // Public state of the form.
    std::vector<std::unique_ptr<TArregloCampos>> Lista;
    std::vector<TEntradaBeforePost> ListaBeforePost;
    bool Bandera = false;
    NavButtonSet BtnNavigator;
    QString gStSvrVersion;
    QString gStSvrDate;
    QString gStSqlExcel;
    QString gStMaquina;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LeerDireccionesLocales();
    void LeerParametrosInicio();
    void LeerFiltroInicial();
    void ConfigurarConexion();
    void AsignarServidorComponentes();
    void AsignarGlifos();
    void InstalarGanchos();
    void IniciarSesion(Variant& Resultado);
    bool ValidarLanzamiento(const QString& Mensaje, bool Mostrar, bool NoUsado);
    bool ComprobarNumeroLanzamiento();
    bool RechazarLanzamiento(const QString& Mensaje);
    void EnlazarFlujo();
    void PrepararEmpresas(const Variant& Resultado);
    void AsignarFormatoFecha(const QString& Formato);
    void AdjuntarAuditoria();
    void GenerarEstructuraActualizacion();
    void MostrarConexion(const QString& Motor, const QString& Base, const QString& Servidor);
    void EnlazarBotonesNavegador();
    void EnlazarPistas();
    void MostrarInsertar(bool Mostrar);
    void AbrirConFiltroInicial();
    void LeerFlujoDelFiltro(QString& Filtro);
    QString CondicionVerificada(const QString& Filtro, QList<std::pair<QString, QString>>& Valores) const;
    void IniciarRegistroFiltrado(const QList<std::pair<QString, QString>>& Valores);
    void OcultarBotones(NavButtonSet Botones);
    static QString TipoError(std::exception_ptr E);

    TEstadoModulo& modulo_;
    bool GBoUseWorkFlowW = false;
    bool FWFRegExis = false;
    bool FExisPCasCont = false;
    bool gBoCopyPaste = false;
    bool gBoActivarSound = false;
    Variant FWFCodEmpl;
    Variant FCodProc;
    Variant FCasCont;
    Variant FCodFluj;
    quint32 gWrTamano = 0;
};
