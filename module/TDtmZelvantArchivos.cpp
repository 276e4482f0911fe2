#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/UGWEncripta.h"
#include "module/IFrmZelvant.h"
#include "module/TFrmGnArchi.h"
#include "platform/core/Exceptions.h"
#include "platform/net/EFtpError.h"
#include "platform/packet/RemoteServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "services/TAlmacenArchivos.h"

#include <utility>

namespace {

const QString Programa = QStringLiteral("VZELVANT");
// A new row takes the next number whose stored file is not there yet, trying at most this many.
constexpr int IntentosNumero = 20;

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

} // namespace

void TDtmZelvant::EnlazarEventosArchivos()
{
    QryGnArchi->setOnNewRecord([this](DataSet&) { QryGnArchiNewRecord(); });
    QryGnArchi->setAfterEdit([this](DataSet&) { QryGnArchiAfterEdit(); });
    QryGnArchi->setBeforePost([this](DataSet&) { QryGnArchiBeforePost(); });
    QryGnArchi->setAfterPost([this](DataSet&) { QryGnArchiAfterPost(); });
    QryGnArchi->setBeforeDelete([this](DataSet&) { QryGnArchiBeforeDelete(); });
    QryGnArchi->setAfterDelete([this](DataSet&) { QryGnArchiAfterDelete(); });
    QryGnArchi->setAfterOpen([this](DataSet&) { QryGnArchiAfterOpen(); });
    // A choice made for a row that is given up is no choice for the next one.
    QryGnArchi->setAfterCancel([this](DataSet&) { FRutaArchivo.clear(); });
}

TAlmacenArchivos TDtmZelvant::AlmacenArchivos()
{
    QString clave;
    if (campo(*QryGnPakac, "USA_RFTP").asString() == u"S") {
        std::vector<Variant> argumentos = {Variant(Empresa())};
        clave = DesencriptarCadena(varToStr(Servidor().invoke(QStringLiteral("BuscarClaveArchivos"), argumentos)));
    }
    return TAlmacenArchivos(*QryGnPakac, clave);
}

void TDtmZelvant::AbrirArchivos()
{
    const DataSet& z = *QryZelvant;
    QryGnArchi->close();
    QryGnArchi->params().paramByName(QStringLiteral("cod_empr")).setAsSmallInt(qint16(Empresa()));
    QryGnArchi->params().paramByName(QStringLiteral("cod_empl")).setValue(campo(z, "COD_EMPL").value());
    QryGnArchi->params().paramByName(QStringLiteral("rmt_regi")).setValue(campo(z, "RMT_REGI").value());
    QryGnArchi->params().paramByName(QStringLiteral("cod_prog")).setAsString(Programa);
    QryGnArchi->open();
}

void TDtmZelvant::RecordarArchivo(const QString& Ruta)
{
    FRutaArchivo = Ruta;
}

int TDtmZelvant::SiguienteNumeroArchivo()
{
    const SClientDataSet& maximo = Consultar(*QryTemporal,
                                             QStringLiteral("SELECT MAX(RMT_ARCH) AS RMT_ARCH FROM GN_ARCHI  WHERE COD_EMPL = "
                                                            ":pCodEmpl AND COD_PROG = :pCodProg"),
                                             {{QStringLiteral("pCodEmpl"), Variant(campo(*QryZelvant, "COD_EMPL").asFloat())},
                                              {QStringLiteral("pCodProg"), Variant(Programa)}});
    const int mayor = campo(maximo, "RMT_ARCH").asInteger();
    return mayor > 0 ? mayor + 1 : 1;
}

// The stored name follows the number; a row whose file has not been chosen yet has no name.
void TDtmZelvant::NumerarArchivo(int Numero)
{
    FNumeroArchivo = Numero;
    DataSet& a = *QryGnArchi;
    const QString empleado = campo(*QryZelvant, "COD_EMPL").asString();
    campo(a, "RMT_ARCH").setAsInteger(Numero);
    campo(a, "COD_ARCH").setAsString(empleado + QStringLiteral("_VZELVANT_") + QString::number(Numero));
    if (!FRutaArchivo.isEmpty())
        campo(a, "NOM_ARCH").setAsString(empleado + QStringLiteral("_VBIEDFOR_") + QString::number(Numero) + u'_'
                                         + TFrmGnArchi::CambiarEspacios(campo(a, "NOM_PRAR").asString()));
}

void TDtmZelvant::QryGnArchiNewRecord()
{
    const DataSet& z = *QryZelvant;
    if (campo(z, "COD_EMPL").isNull())
        throw Exception(QStringLiteral("No Existe Registro de Empleado"));
    FRutaArchivo.clear();
    DataSet& a = *QryGnArchi;
    campo(a, "COD_EMPR").setAsInteger(Empresa());
    campo(a, "ACT_USUA").setAsString(CodUsuario());
    campo(a, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    campo(a, "ACT_ESTA").setAsString(QStringLiteral("A"));
    campo(a, "COD_EMPL").setValue(campo(z, "COD_EMPL").value());
    campo(a, "RMT_REGI").setValue(campo(z, "RMT_REGI").value());
    campo(a, "COD_MODU").setAsString(QStringLiteral("NM"));
    campo(a, "COD_PROG").setAsString(Programa);
    campo(a, "NUM_ARCH").clear();
    NumerarArchivo(SiguienteNumeroArchivo());
}

// Editing keeps the row's number and names; it stamps the change.
void TDtmZelvant::QryGnArchiAfterEdit()
{
    FRutaArchivo.clear();
    DataSet& a = *QryGnArchi;
    campo(a, "ACT_USUA").setAsString(CodUsuario());
    campo(a, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    campo(a, "ACT_ESTA").setAsString(QStringLiteral("M"));
}

// The file goes to the store before the row is written, and a row is never written without its
// file: a new row needs one, and a failed transfer stops the post.
void TDtmZelvant::QryGnArchiBeforePost()
{
    FArchivoReemplazado.clear();
    if (QryGnArchi->state() == DataSetState::Insert && FRutaArchivo.isEmpty())
        throw Exception(QStringLiteral("Seleccione el archivo que desea cargar..!!"));
    if (!FRutaArchivo.isEmpty())
        SubirArchivo();
}

void TDtmZelvant::SubirArchivo()
{
    const TAlmacenArchivos almacen = AlmacenArchivos();
    DataSet& a = *QryGnArchi;
    const bool nuevo = a.state() == DataSetState::Insert;
    try {
        // Another session may have taken the number meanwhile: a new row never replaces a stored file.
        if (nuevo)
            NumerarArchivo(SiguienteNumeroArchivo());
        const auto nombre = [&a] { return campo(a, "NOM_ARCH").asString() + campo(a, "EXT_ARCH").asString(); };
        int intentos = 1;
        while (!almacen.Subir(FRutaArchivo, nombre(), !nuevo)) {
            if (++intentos > IntentosNumero)
                throw EInOutError(QStringLiteral("Sin número libre para el archivo"));
            NumerarArchivo(FNumeroArchivo + 1);
        }
        // A file of another kind chosen for an existing row replaces the one stored before, once
        // the server has taken the row's new name.
        const QString anterior = varToStr(campo(a, "NOM_ARCH").oldValue()) + varToStr(campo(a, "EXT_ARCH").oldValue());
        if (!nuevo && anterior != nombre())
            FArchivoReemplazado = anterior;
    } catch (const ESecurityError&) {
        throw;
    } catch (const Exception& error) {
        const auto* ftp = dynamic_cast<const EFtpError*>(&error);
        if (ftp && ftp->connectFailed())
            throw;
        if (Application* aplicacion = Application::of(this))
            aplicacion->setCursor(crDefault);
        Dialogs::messageDlg(QStringLiteral("Problemas transfiriendo archivo..!!"), mtError, mbOK);
        abortSilently();
    }
}

void TDtmZelvant::QryGnArchiAfterPost()
{
    FRutaArchivo.clear();
    const QString reemplazado = std::exchange(FArchivoReemplazado, QString());
    AbrirArchivos();
    if (!reemplazado.isEmpty())
        AlmacenArchivos().Borrar(reemplazado);
}

void TDtmZelvant::QryGnArchiBeforeDelete()
{
    const DataSet& a = *QryGnArchi;
    FArchivoBorrado = campo(a, "NOM_ARCH").asString() + campo(a, "EXT_ARCH").asString();
}

void TDtmZelvant::QryGnArchiAfterDelete()
{
    AlmacenArchivos().Borrar(FArchivoBorrado);
    if (FrmGnArchi)
        FrmGnArchi->HabilitarVisualizar();
}

void TDtmZelvant::QryGnArchiAfterOpen()
{
    if (FForma)
        FForma->MostrarDocumentos(!QryGnArchi->isEmpty());
    if (FrmGnArchi)
        FrmGnArchi->HabilitarVisualizar();
}
