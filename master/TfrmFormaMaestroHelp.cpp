// The "?" menu's help command: the program's help file named in the suite's program catalogue, or
// the fallback page when the catalogue names none.
#include "master/TfrmFormaMaestro.h"
#include "master/TEstadoModulo.h"

#include "framework/data/SClientDataSet.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"
#include "platform/core/TextEncoding.h"
#include "platform/system/Launcher.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString CarpetaAyudaPorOmision = QStringLiteral("C:\\VorliX\\Ayuda");

bool esDireccionWeb(const QString& ruta)
{
    return ruta.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || ruta.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The suite wrote the help path for its own file system; here a web server's address is opened as
// a link and a path of the suite's folder is found under the suite's root. Any other place is not
// ours to open, and the shell's answer was never looked at anyway.
void AbrirArchivoAyuda(const QString& ruta)
{
    if (esDireccionWeb(ruta)) {
        Launcher::shellOpen(QString(ruta).replace(u'\\', u'/'));
        return;
    }
    try {
        Launcher::shellOpen(SuitePaths::suiteFile(ruta));
    } catch (const ESecurityError&) {
    }
}

} // namespace

QString TfrmFormaMaestro::CarpetaAyuda()
{
    const IniFile ayuda(SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\help.ini")));
    const QString servidor = ayuda.readString(QStringLiteral("AYUDAS"), QStringLiteral("ServidorWeb"), QStringLiteral("ERROR"));
    return servidor != u"ERROR" ? servidor + QStringLiteral("\\Ayudas") : CarpetaAyudaPorOmision;
}

void TfrmFormaMaestro::Ayuda1Click(QObject* /*Sender*/)
{
    const QString carpeta = CarpetaAyuda();
    CdsTemporal->close();
    CdsTemporal->setCommandText(QStringLiteral(" select * from gn_progr  where upper (cod_prog) = upper(:P_COD_PROG) "));
    CdsTemporal->params().paramByName(QStringLiteral("P_COD_PROG")).setValue(Modulo().gStPrograma);
    CdsTemporal->open();
    const QString archivo = CdsTemporal->isEmpty() ? QString() : CdsTemporal->fieldByName(QStringLiteral("rtf_help")).asString();
    if (!archivo.isEmpty())
        AbrirArchivoAyuda(carpeta + u'\\' + archivo);
    else
        EscribirPaginaAyuda(QString());
}

void TfrmFormaMaestro::EscribirPaginaAyuda(const QString& Detalle)
{
    const QString pagina = QStringLiteral("<html>\r\n"
                                          "\t<head>\r\n"
                                          "\t\t<title>Corvane </title>\r\n"
                                          "\t</head>\r\n"
                                          "\t<body BGCOLOR=\"#cbdbea\">\r\n"
                                          "\t  <H1><font face=\"Arial\" size=\"3\"><b>No fue posible localizar el archivo de ayuda seleccionado</b></font></H1>\r\n"
                                          "\t  <p><font face=\"Arial\" size=\"2\">%1</font>\r\n"
                                          "\t</body>\r\n"
                                          "</html>\r\n")
                                .arg(Detalle);
    const QString ruta = SuitePaths::suiteFile(QStringLiteral("c:\\vorlix\\vdblocal\\errayuda.html"));
    SuitePaths::ensureFolder(QFileInfo(ruta).path());
    QFile archivo(ruta);
    const QByteArray contenido = TextEncoding::encode(pagina, TextEncoding::Encoding::Windows1252);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(contenido) != contenido.size())
        throw EInOutError(QStringLiteral("No se puede escribir %1").arg(ruta));
}
