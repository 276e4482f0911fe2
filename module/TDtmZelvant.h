#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/packet/FieldType.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class BandReport;
class ClientDataSet;
class DataSet;
class Field;
class IFrmZelvant;
class RemoteServer;
class ReconcileError;
class SClientDataSet;
class TAlmacenArchivos;
enum class UpdateKind;
enum class ReconcileAction;

// The data module of the designations: every dataset of the module lives here, so that the form,
// the report and the dialogs read one and the same record.
class TDtmZelvant : public QObject {
    Q_OBJECT

public:
    explicit TDtmZelvant(QObject* parent = nullptr);

    // The designations register NM_ZLVNT, the main dataset of the designations form.
    SClientDataSet* QryZelvant;
    SClientDataSet* QryBiCargo = nullptr;
    SClientDataSet* QryAcNivel = nullptr;
    SClientDataSet* QryBiEmple = nullptr;
    SClientDataSet* QryNmJedes = nullptr;
    SClientDataSet* QryGnInfsc = nullptr;
    SClientDataSet* QryTemporal = nullptr;
    SClientDataSet* QryTemporal2 = nullptr;
    SClientDataSet* QryNmPddje = nullptr;
    SClientDataSet* QryGnPermi = nullptr;
    SClientDataSet* QryGnArchi = nullptr;
    SClientDataSet* QryGnPakac = nullptr;
    SClientDataSet* QryGnNivel = nullptr;
    SClientDataSet* QryNmVarig = nullptr;
    SClientDataSet* QryGnEmpre = nullptr;
    SClientDataSet* QryBiCargoRol = nullptr;
    // The subordinates gathered after a possession; in memory, open from creation.
    ClientDataSet* CdsEmpCarg = nullptr;

    // Every client dataset reads through the designations form's connection; opening the main
    // dataset gives the others its server.
    void AsignarServidor(RemoteServer* Servidor);
    // The designations form while it exists; nullptr otherwise.
    IFrmZelvant* Forma() const { return FForma; }
    void setForma(IFrmZelvant* Forma) { FForma = Forma; }

    const QString& EstadoAnterior() const { return FEstadoAnterior; }
    int RmtRegiBorrado() const { return FRmtRegiBorrado; }

    void ValidarEstado(const QString& PEstado);
    double VariableGlobal();
    void ObtValDigiFlag(const QString& Codigo, int Empresa, QString& Valor, int Pais);
    void AsignarNombreCargo(Field& Llave, Field& Destino);
    void AsignarNombreNivel(Field& Llave, Field& Destino);
    void CargarFlujoTrabajo();
    void CargarObservaciones();
    void GuardarObservaciones();
    void CalcularDiferenciasSueldo();
    bool EsNivelDirectivo(const QString& Codigo);
    double ObtenerPorcentajeEmpleado(int Empresa, double Empleado, const QString& Contrato);
    QString ObtenerRegimenSalarial();
    void ValidarDesignacion();
    void ValidarDocumentosEstado(const QString& Estado);

    // A parameter of an ad-hoc statement: its name and its value (whose type is the one sent).
    using Parametro = std::pair<QString, Variant>;
    // Closes the scratch dataset, gives it the statement (text or lines) and opens it; the forms of
    // the module ask through the same scratch datasets.
    SClientDataSet& Consultar(SClientDataSet& Consulta, const QString& Sentencia, const std::vector<Parametro>& Valores = {});
    SClientDataSet& Consultar(SClientDataSet& Consulta, const StringList& Lineas, const std::vector<Parametro>& Valores);

    void InsertarUbicacionLaboral();
    void CargarNivelesArbol(qint16 Empresa, qint16 Arbol, const QString& IdeArbol, int Nodo);
    void RecorrerNivelesArbol(int Nodo);
    void RegistrarJefeInmediato(double Empleado, const QString& Contrato);
    void BuscarSubordinados();
    void AgregarEmpleadoCargo(DataSet& Origen);
    void CerrarHistoricoDesignacion();

    // The attachments of the current designation (QryGnArchi) and the company's file store.
    // The company's store from QryGnPakac; the FTP password is asked of the server only for an
    // FTP store, and descrambled.
    TAlmacenArchivos AlmacenArchivos();
    // Reopens QryGnArchi on the current designation.
    void AbrirArchivos();
    // The number the row being inserted will be posted with.
    int NumeroArchivo() const { return FNumeroArchivo; }
    // The file chosen for the row being edited or inserted; empty once it was posted.
    const QString& RutaArchivo() const { return FRutaArchivo; }
    void RecordarArchivo(const QString& Ruta);
    // Gives the row being inserted the number and the names that go with it.
    void NumerarArchivo(int Numero);

    // The designations report: its variable hook, the name of a state letter (gStNomEsta) and the
    // report of the rows of QryZelvant as filtered and ordered now, each with its own observations.
    // Raises while the designation is being edited.
    Variant frxZelvantGetValue(const QString& VarName) const;
    static QString NombreEstado(const QString& EstDesi);
    std::unique_ptr<BandReport> ReporteDesignaciones();

private:
    void CrearConsultas();
    SClientDataSet* CrearConsulta(const char* Nombre, const char* Proveedor,
                                  const std::vector<std::pair<const char*, FieldType>>& Parametros = {});
    void CrearEmpCarg();
    void EnlazarEventos();

    // The company chosen in the master form, kept in the application's tag.
    int Empresa() const;
    QString CodUsuario() const;
    // The main dataset's server; raises while the module has none.
    RemoteServer& Servidor() const;
    DateTime BuscarFechaServidor();
    // EjecutarSQL of the server: element 0 the statement, then its parameters in order; returns the
    // server's result and puts its message in Mensaje.
    int EjecutarSQL(const std::vector<Variant>& Valores, const Variant& Segundo, QString& Mensaje);
    // The same, raising Prefijo + the server's message when it answers 1.
    void EjecutarSQLOError(const std::vector<Variant>& Valores, const QString& Prefijo = {});

    // Calculated fields.
    void QryZelvantCalcFields();
    std::vector<Variant> Empleado(const Field& Codigo);
    void CalcularEmpleado();
    void CalcularAutoriza();
    void CalcularNombreNodo(const char* Arbol, const char* Ide, const char* Nodo, const char* Destino);
    void CalcularPlanta();
    void CalcularRol();
    void CalcularMotivo();
    void AsignarNombre(SClientDataSet& Consulta, const char* Columna, Field& Llave, Field& Destino);
    // The first row's columns of one lookup of the calculation pass (empty when there is none), asked
    // of the server once per key until the main dataset is opened, closed or moved, or the company
    // changes.
    std::vector<Variant> Calculo(const QString& Clave, const std::function<std::vector<Variant>()>& Consulta);
    static std::vector<Variant> PrimeraFila(const DataSet& Consulta, std::initializer_list<const char*> Columnas);
    void OlvidarCalculos();

    // Events.
    void QryZelvantNewRecord();
    void QryZelvantBeforePost();
    void QryZelvantAfterPost();
    void QryZelvantAfterDelete();
    void Numerar();
    // The designation's pending change goes to the server; a number another session took in the
    // meantime is replaced by the next free one. Raises (silently after the reconcile dialog) when
    // the server refuses.
    void AplicarZelvant();
    bool RenumerarInsercion(ReconcileError& Error);
    void LimpiarRolPlanta();
    void ActualizarUbicacionLaboral();
    // InsertarUbicacionLaboral with the server date-time the rule was decided on.
    void InsertarUbicacionLaboral(DateTime Ahora);
    bool UbicacionYaRegistrada(const QString& Estado);
    void ActualizarJerarquia();
    void CerrarJerarquia();
    void GuardarObservacion(const QString& Tipo, const QString& Texto, const Variant& Registro);
    // CargarObservaciones; without Releer it shows the rows QryNmPddje holds.
    void MostrarObservaciones(bool Releer);

    // Field validations.
    void ValidarEmpleado(Field& Campo);
    void ValidarSeccional(Field& Campo);
    void ValidarJefatura(Field& Campo);
    double SueldoCargo(const QString& Regimen, const QString& Cargo);

    // The state before this post: none for an inserted row, whatever EstadoAnterior holds.
    QString EstadoPrevio() const { return FInsertando ? QString() : FEstadoAnterior; }

    IFrmZelvant* FForma = nullptr;
    bool FInsertando = false;
    QString FEstadoAnterior;
    int FRmtRegiBorrado = 0;
    std::array<int, 7> FNiveles{};
    QHash<QString, std::vector<Variant>> FCalculos;
    int FEmpresaCalculos = 0;

    void CrearCamposZelvant();
    void CrearCamposCalculados();

    // The general and rejection observations of every designation of the company, by RMT_REGI.
    QHash<int, std::pair<QString, QString>> ObservacionesReporte();

    // The attachments' events.
    void EnlazarEventosArchivos();
    void QryGnArchiNewRecord();
    void QryGnArchiBeforePost();
    void QryGnArchiAfterPost();
    void QryGnArchiBeforeDelete();
    void QryGnArchiAfterDelete();
    void QryGnArchiAfterOpen();
    void QryGnArchiAfterEdit();
    // The next attachment number of the designation's employee over all his designations and companies.
    int SiguienteNumeroArchivo();
    void SubirArchivo();

    QString FRutaArchivo;
    int FNumeroArchivo = 0;
    QString FArchivoBorrado;
    // The stored file an edited row named before it took a file of another kind; it goes only once
    // the row is written with its new name.
    QString FArchivoReemplazado;
};

// The module's one data module, created by the load export and freed by the unload export.
extern QPointer<TDtmZelvant> DtmZelvant;
