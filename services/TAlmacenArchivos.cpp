/*
 * Stores, fetches and deletes a company's files on an FTP server or in a shared folder, as chosen
 * once from the company's row when the object is made. On the FTP side each operation goes through
 * ConFtp, which opens a connection of its own, moves to the configured directory and runs the work
 * passed to it. On the folder side a name is first resolved and checked by ArchivoCompartido and
 * ArchivoEn, and stored or fetched files are then copied by Copiar. The operations are const and
 * keep no connection between calls.
 */
#include "services/TAlmacenArchivos.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/db/DataSet.h"
#include "platform/net/EFtpError.h"
#include "platform/net/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString ArchivoTextos = QStringLiteral("c:\\Vorlix\\Version\\Textos.ini");

// True for an ASCII letter followed by a colon, whatever comes next: "d:\actas" and "d:" both
// count, "actas" does not.
bool TieneUnidad(const QString& Ruta)
{
    return Ruta.size() >= 2 && Ruta.at(1) == u':' && Ruta.at(0).unicode() < 0x80 && Ruta.at(0).isLetter();
}

// A folder of the suite in its Windows form: ARC_PHAT as a drive path, or below the suite's own
// folder when it names none.
QString CarpetaSuite(const QString& Carpeta)
{
    return TieneUnidad(Carpeta) ? Carpeta : QStringLiteral("c:\\Vorlix\\") + Carpeta;
}

// Looks for characters below 0x20, such as tab or line break, and for 0x7f.
bool TieneControl(const QString& Texto)
{
    for (QChar c : Texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The path must still lie inside the folder once links are followed; a link whose target is not
// there yet resolves to nothing, so it is refused too.
void DentroDe(const QString& Carpeta, const QString& Ruta)
{
    const QString carpeta = QFileInfo(Carpeta).canonicalFilePath();
    const QFileInfo destino(Ruta);
    // A file that is already there is resolved itself. For one still to be created only its folder
    // can be resolved, and the name is added afterwards, so new files can be checked too.
    const QString resuelta = destino.exists() || destino.isSymLink()
                                 ? destino.canonicalFilePath()
                                 : QFileInfo(destino.path()).canonicalFilePath() + u'/' + destino.fileName();
    // The slash after the folder matters: without it "/datos/almacen2/a.pdf" would pass as being
    // inside "/datos/almacen". A folder that cannot be resolved is refused.
    if (carpeta.isEmpty() || !resuelta.startsWith(carpeta + u'/'))
        throw ESecurityError(QStringLiteral("Ruta no permitida: %1").arg(Ruta));
}

// Copies a regular file whole or not at all.
void Copiar(const QString& Origen, const QString& Destino)
{
    const QFileInfo origen(Origen);
    QFile entrada(Origen);
    if (!origen.isFile() || !entrada.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("No se puede leer el archivo %1").arg(Origen));
    // QSaveFile writes to a temporary file and replaces the destination only on commit. Any
    // exception before that leaves an earlier destination file as it was.
    QSaveFile salida(Destino);
    if (!salida.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("No se puede escribir el archivo %1").arg(Destino));
    while (!entrada.atEnd()) {
        // Reads at most 1,048,576 bytes at a time, so memory use does not grow with the size of
        // the file.
        const QByteArray bloque = entrada.read(1 << 20);
        // An empty block alone does not say why nothing came, so the error state is checked to
        // avoid committing a truncated copy.
        if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError)
            throw EInOutError(QStringLiteral("No se puede leer el archivo %1").arg(Origen));
        if (salida.write(bloque) != bloque.size())
            throw EInOutError(QStringLiteral("No se puede escribir el archivo %1").arg(Destino));
    }
    if (!salida.commit())
        throw EInOutError(QStringLiteral("No se puede escribir el archivo %1").arg(Destino));
}

} // namespace

// Copies what it needs from the current row, so the dataset may move or close afterwards. Only an
// exact "S" selects FTP; any other value means the shared folder.
TAlmacenArchivos::TAlmacenArchivos(const DataSet& Pakac, QString Clave)
    : FUsaFtp(Pakac.fieldByName(QStringLiteral("USA_RFTP")).asString() == u"S"),
      FHost(Pakac.fieldByName(QStringLiteral("FTP_HOST")).asString()),
      FPuerto(Pakac.fieldByName(QStringLiteral("FTP_PUER")).asInteger()),
      FUsuario(Pakac.fieldByName(QStringLiteral("FTP_USUA")).asString()),
      FClave(std::move(Clave)),
      FRuta(Pakac.fieldByName(QStringLiteral("FTP_RUTA")).asString()),
      FCarpeta(Pakac.fieldByName(QStringLiteral("ARC_PHAT")).asString()),
      FPesoKb(Pakac.fieldByName(QStringLiteral("PES_ARCH")).asInteger())
{
}

// Reads the settings on each call, so a change in the file applies to the next connection. Names
// are compared without case or outer spaces: with "uno, DOS" in the list, "dos" matches.
bool TAlmacenArchivos::EsServidorSinCifrar(const QString& Host)
{
    const IniFile textos(SuitePaths::suiteFile(ArchivoTextos));
    const QStringList servidores = textos.readString(QStringLiteral("FTP"), QStringLiteral("ServidoresSinCifrar"), QString())
                                       .split(u',', Qt::SkipEmptyParts);
    for (const QString& servidor : servidores)
        if (servidor.trimmed().compare(Host.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

FtpSettings TAlmacenArchivos::Configuracion() const
{
    FtpSettings configuracion;
    configuracion.host = FHost;
    // An empty or non-positive port falls back to 21, the standard FTP port.
    configuracion.port = FPuerto > 0 ? FPuerto : 21;
    configuracion.userName = FUsuario;
    configuracion.password = FClave;
    // The same answer fills both fields, so an unencrypted connection is asked for and permitted
    // together, and only for a listed host.
    configuracion.plain = EsServidorSinCifrar(FHost);
    configuracion.plainAllowed = configuracion.plain;
    const IniFile textos(SuitePaths::suiteFile(ArchivoTextos));
    configuracion.caFile = textos.readString(QStringLiteral("FTP"), QStringLiteral("CertificadosConfianza"), QString());
    return configuracion;
}

template <typename Trabajo>
void TAlmacenArchivos::ConFtp(Trabajo&& trabajo) const
{
    FtpClient ftp(Configuracion());
    // Only the connection is inside the try, so later errors, such as a missing directory or a
    // failed transfer, keep their own message and are not reported as a connection failure.
    try {
        ftp.connect();
    } catch (const EFtpError&) {
        throw EFtpError(QStringLiteral("No se ha podido conectar con el servidor ") + FHost, true);
    }
    // The client disconnects when it goes, also after a failed transfer.
    ftp.changeDir(FRuta);
    // The work runs with FRuta as the current directory, which is why the callers pass bare file
    // names.
    trabajo(ftp);
    ftp.disconnect();
}

QString TAlmacenArchivos::ArchivoEn(const QString& Carpeta, const QString& Nombre)
{
    const QString archivo = Carpeta + u'/' + Nombre;
    // Refuses separators, drive prefixes and two dots in a row anywhere: "acta.pdf" passes, while
    // "sub/acta.pdf", "c:acta.pdf" and even "acta..pdf" do not.
    if (TieneControl(Nombre) || Nombre.isEmpty() || Nombre.contains(u'/') || Nombre.contains(u'\\')
        || Nombre.contains(QStringLiteral("..")) || TieneUnidad(Nombre))
        throw ESecurityError(QStringLiteral("Nombre de archivo no permitido: %1").arg(Nombre));
    // Links can be followed only in a folder that exists. For a missing one the joined path is
    // returned after the name checks alone.
    if (QFileInfo::exists(Carpeta))
        DentroDe(Carpeta, archivo);
    return archivo;
}

QString TAlmacenArchivos::ArchivoCompartido(const QString& Nombre) const
{
    if (TieneControl(Nombre))
        throw ESecurityError(QStringLiteral("Nombre de archivo no permitido: %1").arg(Nombre));
    const QString archivo = SuitePaths::userFile(CarpetaSuite(FCarpeta), Nombre);
    // The path found is split again and passed through ArchivoEn, so the name actually found on
    // disk meets the same rules as the one asked for.
    return ArchivoEn(QFileInfo(archivo).path(), QFileInfo(archivo).fileName());
}

bool TAlmacenArchivos::Subir(const QString& Origen, const QString& Nombre, bool Reemplazar) const
{
    // ConFtp returns nothing, so the work reports its outcome through this captured variable.
    bool subido = false;
    if (FUsaFtp) {
        ConFtp([&](FtpClient& ftp) {
            if (Reemplazar || !ftp.exists(Nombre)) {
                ftp.put(Origen, Nombre);
                subido = true;
            }
        });
        return subido;
    }
    // The folder is created before the name is resolved, because ArchivoEn checks links only in a
    // folder that exists.
    SuitePaths::ensureFolder(SuitePaths::suiteFile(CarpetaSuite(FCarpeta)));
    const QString destino = ArchivoCompartido(Nombre);
    if (!Reemplazar && QFileInfo::exists(destino))
        return false;
    Copiar(Origen, destino);
    return true;
}

// Continuar has a meaning only for FTP, where the client receives both flags. From the shared
// folder a file is copied whole, or an existing copy is kept when Sobrescribir is not set.
void TAlmacenArchivos::Descargar(const QString& Nombre, const QString& Destino, bool Sobrescribir, bool Continuar) const
{
    if (FUsaFtp) {
        ConFtp([&](FtpClient& ftp) { ftp.get(Nombre, Destino, Sobrescribir, Continuar); });
        return;
    }
    if (QFileInfo::exists(Destino) && !Sobrescribir)
        return;
    Copiar(ArchivoCompartido(Nombre), Destino);
}

// On FTP, errors from the connection or the removal reach the caller. In the shared folder a name
// that is not allowed still raises ESecurityError, before anything is deleted.
void TAlmacenArchivos::Borrar(const QString& Nombre) const
{
    if (FUsaFtp) {
        ConFtp([&](FtpClient& ftp) { ftp.remove(Nombre); });
        return;
    }
    // A stored file that cannot be deleted is passed over.
    QFile::remove(ArchivoCompartido(Nombre));
}
