/*
 * Builds the module's datasets and gives the rest of the class its access to the server.
 * CrearConsultas must run before the datasets are used, and AsignarServidor then hands them the
 * connection, which happens each time QryZelvant is about to open. Reads go through Consultar,
 * which reuses a dataset with new text, while changes go through EjecutarSQL as remote calls on
 * the connection of QryZelvant. Empresa and CodUsuario supply the context from the application and
 * the form.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "module/IFrmZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/packet/RemoteServer.h"
#include "platform/ui/Application.h"

namespace {

using ParametrosConsulta = std::vector<std::pair<const char*, FieldType>>;

} // namespace

// The module is the parent of the new dataset, which ties its lifetime to the module and lets
// AsignarServidor find it among the direct children. The object name also matters: it opens the
// keys of the stored calculations, so two datasets used there must not share one.
SClientDataSet* TDtmZelvant::CrearConsulta(const char* Nombre, const char* Proveedor, const ParametrosConsulta& Parametros)
{
    auto* consulta = new SClientDataSet(this);
    consulta->setObjectName(QString::fromLatin1(Nombre));
    consulta->setProviderName(QString::fromLatin1(Proveedor));
    consulta->setSAuditFields(true);
    for (const auto& [nombre, tipo] : Parametros)
        consulta->params().createParam(QString::fromLatin1(nombre), tipo);
    return consulta;
}

void TDtmZelvant::CrearConsultas()
{
    // Lookups opened with AbrirConsultaParametros pass their values without names, company first,
    // so the order of these parameters has to match those calls.
    QryBiCargo = CrearConsulta("QryBiCargo", "DtsPBiCargo", {{"CODEMPR", FieldType::Smallint}, {"CODCARG", FieldType::String}});
    QryAcNivel = CrearConsulta("QryAcNivel", "DtsPAcNivel", {{"CODEMPR", FieldType::Smallint}, {"CODNIVE", FieldType::String}});
    QryBiEmple = CrearConsulta("QryBiEmple", "DtsPBiEmple", {{"CODEMPR", FieldType::Smallint}, {"CODEMPL", FieldType::Float}});
    QryNmJedes = CrearConsulta("QryNmJedes", "DtsPNmJedes", {{"CODEMPR", FieldType::Smallint}, {"CODJEDE", FieldType::Smallint}});
    QryGnInfsc = CrearConsulta("QryGnInfsc", "DtsPGnInfsc", {{"CODEMPR", FieldType::Smallint}, {"CODSECC", FieldType::String}});
    // Two scratch datasets on one provider have separate results, so a query on one does not
    // replace the rows held by the other.
    QryTemporal = CrearConsulta("QryTemporal", "DtsPTemp");
    QryTemporal2 = CrearConsulta("QryTemporal2", "DtsPTemp");
    QryNmPddje = CrearConsulta("QryNmPddje", "DtsPNmPddje", {{"CODEMPR", FieldType::Smallint}});
    QryGnPermi = CrearConsulta("QryGnPermi", "DtsPTemporal");
    QryGnPermi->setCommandText(QStringLiteral(
        "select * from gn_permi where UPPER(cod_prog) = UPPER(:pCodprog) and cod_usua = :pCodUsua"));
    QryGnArchi = CrearConsulta("QryGnArchi", "DtsPGnArchi",
                               {{"cod_empr", FieldType::Smallint}, {"cod_empl", FieldType::Float},
                                {"rmt_regi", FieldType::Integer}, {"cod_prog", FieldType::String}});
    QryGnPakac = CrearConsulta("QryGnPakac", "DtsPTemporal");
    // Every column but the FTP password, which only BuscarClaveArchivos hands out.
    QryGnPakac->setCommandText(QStringLiteral("SELECT COD_EMPR, USA_RFTP, FTP_HOST, FTP_PUER, FTP_USUA, FTP_RUTA, ARC_PHAT, "
                                              "PES_ARCH FROM GN_PAKAC WHERE COD_EMPR = :P_COD_EMPR"));
    QryGnNivel = CrearConsulta("QryGnNivel", "DtsPGnNivel",
                               {{"P_COD_EMPR", FieldType::Smallint}, {"P_COD_ARBO", FieldType::Smallint},
                                {"P_IDE_ARBO", FieldType::String}});
    QryNmVarig = CrearConsulta("QryNmVarig", "DtsPNmVarig", {{"P_COD_EMPR", FieldType::Smallint}, {"P_COD_VARI", FieldType::String}});
    QryGnEmpre = CrearConsulta("QryGnEmpre", "DtsGnEmpre", {{"PSM_COD_EMPR", FieldType::Smallint}});
    QryBiCargoRol = CrearConsulta("QryBiCargoRol", "DtsPBiCargoRol",
                                  {{"P_COD_EMPR", FieldType::Smallint}, {"P_COD_CARG", FieldType::String}});
    CrearEmpCarg();
}

// Holds in memory the employees gathered by BuscarSubordinados. The fields have to be defined
// before createDataSet, which builds the structure from them.
void TDtmZelvant::CrearEmpCarg()
{
    CdsEmpCarg = new ClientDataSet(this);
    CdsEmpCarg->setObjectName(QStringLiteral("CdsEmpCarg"));
    CdsEmpCarg->addField(QStringLiteral("COD_EMPL"), FieldType::Float);
    CdsEmpCarg->addField(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    CdsEmpCarg->createDataSet();
}

// Visits direct children of type SClientDataSet, so a dataset created with another parent would be
// left without the connection.
void TDtmZelvant::AsignarServidor(RemoteServer* Servidor)
{
    for (SClientDataSet* consulta : findChildren<SClientDataSet*>(QString(), Qt::FindDirectChildrenOnly))
        consulta->setRemoteServer(Servidor);
}

// The application's tag carries the active company. Without an application the result is 0, and
// queries then run with company 0 instead of failing.
int TDtmZelvant::Empresa() const
{
    const Application* aplicacion = Application::of(this);
    return aplicacion ? aplicacion->tag() : 0;
}

QString TDtmZelvant::CodUsuario() const
{
    return FForma ? FForma->CodUsuario() : QString();
}

// Turns a missing connection into a named error before a remote call can dereference a null
// pointer.
RemoteServer& TDtmZelvant::Servidor() const
{
    RemoteServer* servidor = QryZelvant->remoteServer();
    if (!servidor)
        throw EDatabaseError(QStringLiteral("%1: sin conexión al servidor").arg(objectName()));
    return *servidor;
}

DateTime TDtmZelvant::BuscarFechaServidor()
{
    std::vector<Variant> ninguno;
    return Servidor().invoke(QStringLiteral("BuscarFechaServidor"), ninguno).toDateTime();
}

// Closes first because the text is about to change, and sets the values after the text because the
// scratch datasets are created without parameters of their own. The returned reference is Consulta
// itself, so a caller can test isEmpty() in the same expression; earlier rows are gone.
SClientDataSet& TDtmZelvant::Consultar(SClientDataSet& Consulta, const QString& Sentencia,
                                       const std::vector<Parametro>& Valores)
{
    Consulta.close();
    Consulta.setCommandText(Sentencia);
    for (const auto& [nombre, valor] : Valores)
        Consulta.params().paramByName(nombre).setValue(valor);
    Consulta.open();
    return Consulta;
}

SClientDataSet& TDtmZelvant::Consultar(SClientDataSet& Consulta, const StringList& Lineas,
                                       const std::vector<Parametro>& Valores)
{
    return Consultar(Consulta, Lineas.text(), Valores);
}

// The first element of Valores is the sentence and the rest are its parameter values. The third
// argument is an output slot: the call writes the message there, so it is read after invoke
// returns. The result code is left for the caller to judge.
int TDtmZelvant::EjecutarSQL(const std::vector<Variant>& Valores, const Variant& Segundo, QString& Mensaje)
{
    std::vector<Variant> argumentos = {Variant::arrayOf(Valores), Segundo, QString()};
    const int resultado = Servidor().invoke(QStringLiteral("EjecutarSQL"), argumentos).toInt();
    Mensaje = varToStr(argumentos[2]);
    return resultado;
}

// Raises an error for result 1 alone; other codes pass silently, and their message is dropped.
void TDtmZelvant::EjecutarSQLOError(const std::vector<Variant>& Valores, const QString& Prefijo)
{
    QString mensaje;
    if (EjecutarSQL(Valores, Variant(), mensaje) == 1)
        throw Exception(Prefijo + mensaje);
}
