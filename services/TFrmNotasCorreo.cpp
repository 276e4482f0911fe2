#include "services/TFrmNotas.h"

#include "framework/data/SClientDataSet.h"
#include "platform/core/ExceptionClassName.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/StringList.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"
#include "platform/net/SmtpClient.h"
#include "platform/packet/RemoteServer.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

namespace {

const QString ArchivoCorreo = QStringLiteral("C:\\VORLIX\\Version\\Textos.ini");
// Roots the mail server's certificate may also chain to, beside the system's.
const QString CertificadosCorreo = QStringLiteral("C:\\VORLIX\\Version\\CorreoCA.pem");
const QString SeccionCorreo = QStringLiteral("CORREO");

const QString BuzonAlterno = QStringLiteral(" select usu_mbox  from gn_usuar  where (UPPER(RTRIM(cod_usua)) = :P_COD_USUA) ");

struct ConfiguracionCorreo {
    QString Servidor;
    int Puerto = 0;
    bool UsarSsl = false;
    bool UsarExchange = false;
    bool UsarTls = false;
};

struct Remitente {
    QString Nombre;
    QString Buzon;
    QString Clave;
};

// A key is on only when it holds exactly "S".
bool activa(const IniFile& ini, const QString& clave)
{
    return ini.readString(SeccionCorreo, clave, QStringLiteral("N")) == u"S";
}

ConfiguracionCorreo leerConfiguracion()
{
    const IniFile ini(SuitePaths::suiteFile(ArchivoCorreo));
    ConfiguracionCorreo correo;
    correo.Servidor = ini.readString(SeccionCorreo, QStringLiteral("SERVIDOR"), QString());
    correo.Puerto = ini.readInteger(SeccionCorreo, QStringLiteral("PORT"), 0);
    correo.UsarSsl = activa(ini, QStringLiteral("USEASSL"));
    correo.UsarExchange = activa(ini, QStringLiteral("USEAEXCHANGE"));
    correo.UsarTls = activa(ini, QStringLiteral("USETLS"));
    return correo;
}

// STARTTLS whenever it is asked for, with or without the SSL key; the SSL key alone is TLS from the
// first byte. A login travels only over TLS, which the client itself holds to.
SmtpSettings ajustes(const ConfiguracionCorreo& correo, const Remitente& remitente)
{
    SmtpSettings smtp;
    smtp.host = correo.Servidor;
    smtp.port = correo.Puerto;
    smtp.security = correo.UsarTls ? SmtpSecurity::StartTls : correo.UsarSsl ? SmtpSecurity::ImplicitTls : SmtpSecurity::None;
    smtp.authenticate = !correo.UsarExchange;
    smtp.userName = remitente.Buzon;
    smtp.password = remitente.Clave;
    const QString certificados = SuitePaths::suiteFile(CertificadosCorreo);
    if (QFileInfo(certificados).isFile())
        smtp.caFile = certificados;
    return smtp;
}

// The file's name: what follows the last separator of the path, whichever system wrote it.
QString nombreArchivo(const QString& ruta)
{
    const qsizetype corte = std::max({ruta.lastIndexOf(u'\\'), ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u':')});
    return ruta.mid(corte + 1);
}

// A mail's lines end in CR LF, however the note's text was written.
QStringList lineasDe(const QString& texto)
{
    QString unificado = texto;
    unificado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return unificado.split(u'\n');
}

} // namespace

void TFrmNotas::EnviarCorreoNota()
{
    try {
        const ConfiguracionCorreo correo = leerConfiguracion();
        std::vector<Variant> ninguno;
        const Variant buzon = QryTemporal->server().invoke(QStringLiteral("BuscarCorreoUsuario"), ninguno);
        const Remitente remitente{Text::trim(varToStr(buzon.at(0))), Text::trim(varToStr(buzon.at(1))),
                                  Text::trim(varToStr(buzon.at(2)))};
        if (remitente.Buzon.isEmpty() && remitente.Clave.isEmpty())
            return;
        SmtpClient cliente(ajustes(correo, remitente));
        try {
            cliente.connect();
        } catch (const Exception& error) {
            throw Exception(QStringLiteral("Imposible conectar con el servidor \"") + correo.Servidor
                            + QStringLiteral("\"\r") + error.message());
        }
        MailMessage mensaje = MensajeNota();
        mensaje.fromAddress = remitente.Buzon;
        mensaje.fromName = remitente.Nombre;
        mensaje.recipients = DestinatariosNota();
        try {
            cliente.send(mensaje);
        } catch (const Exception& error) {
            Dialogs::messageBox(QStringLiteral("Error enviando correo electrónico. \r\n") + exceptionClassName(error)
                                    + QStringLiteral(": ") + error.message(),
                                FTituloForma, MB_OK | MB_ICONERROR);
        }
    } catch (const Exception& error) {
        Dialogs::showMessage(error.message());
    }
}

// The subject, the body and the files of the current note. The files are listed at the end of the
// body, which leaves the files' list on its last row.
MailMessage TFrmNotas::MensajeNota()
{
    MailMessage mensaje;
    mensaje.subject = Campo(*QryGnNotas, "TEM_NOTA").asString();
    StringList cuerpo;
    const Field& fecha = Campo(*QryGnNotas, "FEC_ALER");
    if (!fecha.isNull())
        cuerpo.add(QStringLiteral("Fecha: ") + fecha.displayText());
    if (DBCCBPrio->currentIndex() >= 0)
        cuerpo.add(QStringLiteral("Prioridad: ") + DBCCBPrio->currentText());
    cuerpo.add(QString());
    for (int linea = 1; linea <= 5; ++linea) {
        const Field& nota = QryGnNotas->fieldByName(QStringLiteral("DES_NOT%1").arg(linea));
        if (!nota.isNull())
            cuerpo.add(QStringLiteral("%1: ").arg(linea) + nota.asString());
    }
    const Field& texto = Campo(*QryGnNotas, "LIT_NOTA");
    if (!texto.isNull()) {
        cuerpo.add(QStringLiteral("Texto: "));
        for (const QString& linea : lineasDe(texto.asString()))
            cuerpo.add(linea);
    }
    cuerpo.add(QString());
    for (QryGnNfile->first(); QryGnNfile->active() && !QryGnNfile->eof(); QryGnNfile->next()) {
        const QString ruta = Text::trim(Campo(*QryGnNfile, "RUT_FILE").asString());
        mensaje.attachments << ruta;
        cuerpo.add(QStringLiteral("Archivo: ") + nombreArchivo(ruta));
        cuerpo.add(Campo(*QryGnNfile, "DES_FILE").asString());
    }
    mensaje.body = cuerpo.text();
    return mensaje;
}

// The alternate user's mailbox; one that holds several addresses separated by commas gives
// several recipients, and a user without one gives none.
QStringList TFrmNotas::DestinatariosNota()
{
    Consultar(*QryTemporal, BuzonAlterno,
              {{QStringLiteral("P_COD_USUA"), Text::upperCase(Text::trim(Campo(*QryGnNotas, "USU_ALTE").asString()))}});
    QStringList destinatarios;
    if (!QryTemporal->isEmpty())
        for (const QString& direccion : Campo(*QryTemporal, "usu_mbox").asString().split(u','))
            if (!Text::trim(direccion).isEmpty())
                destinatarios << Text::trim(direccion);
    QryTemporal->close();
    return destinatarios;
}
