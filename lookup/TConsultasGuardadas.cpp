/*
 * Maps query names to INI files in one folder and reads, writes, renames and deletes them there.
 * Each operation that takes a name goes through archivo, which refuses a bad name, lists the
 * folder afresh and settles on the spelling found on disk. The object keeps only the folder path,
 * so a change made through another instance shows at the next call.
 */
#include "lookup/TConsultasGuardadas.h"

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kExtension = QStringLiteral(".vqb");
const QString kSeccionSql = QStringLiteral("SQL");
const QString kSeccionOrden = QStringLiteral("ORDER");

bool esArchivoDeConsulta(const QString& archivo)
{
    // The size test keeps out a file called just ".vqb", whose query name would be empty: its 4
    // characters are not more than the extension's 4.
    return archivo.size() > kExtension.size() && archivo.endsWith(kExtension, Qt::CaseInsensitive);
}

// The reason a name cannot be a saved query's, or empty.
QString motivoNombreInvalido(const QString& nombre)
{
    if (nombre.isEmpty())
        return QStringLiteral("el nombre está vacío");
    if (nombre.contains(u'/') || nombre.contains(u'\\') || nombre.contains(QStringLiteral("..")))
        return QStringLiteral("no puede contener \"/\", \"\\\" ni \"..\"");
    if (std::any_of(nombre.begin(), nombre.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("no puede contener caracteres de control");
    return {};
}

void exigirNombre(const QString& nombre)
{
    if (const QString motivo = motivoNombreInvalido(nombre); !motivo.isEmpty())
        throw Exception(QStringLiteral("El nombre de consulta \"%1\" no es válido: %2.").arg(nombre, motivo));
}

} // namespace

QString TConsultasGuardadas::TConsulta::Criterio(const QString& Campo) const
{
    // The first match wins, and an empty result can also mean a criterion stored as empty.
    for (const auto& [campo, criterio] : Criterios)
        if (Text::sameText(campo, Campo))
            return criterio;
    return {};
}

TConsultasGuardadas::TConsultasGuardadas(const QString& ClaseForma) : carpeta_(Carpeta(ClaseForma)) {}

QString TConsultasGuardadas::Carpeta(const QString& ClaseForma)
{
    return SuitePaths::userFile(QStringLiteral("c:\\Vorlix\\Consultas"), ClaseForma);
}

QStringList TConsultasGuardadas::Nombres() const
{
    QStringList nombres;
    for (const QString& archivo : QDir(carpeta_).entryList(QDir::Files, QDir::Name))
        if (esArchivoDeConsulta(archivo))
            nombres.append(archivo.left(archivo.size() - kExtension.size()));
    return nombres;
}

bool TConsultasGuardadas::Existe(const QString& Nombre) const
{
    return QFileInfo::exists(archivo(Nombre));
}

// The file of a name matches one already in the folder that differs only in letter case.
QString TConsultasGuardadas::archivo(const QString& Nombre) const
{
    // The name is checked before a path is built from it. An exact match then goes before one that
    // differs in case, which matters where the file system lets "Ventas.vqb" and "ventas.vqb"
    // stand side by side. With no match the result is the path of a file still to be created, as
    // the writing methods need.
    exigirNombre(Nombre);
    const QString buscado = Nombre + kExtension;
    const QStringList archivos = QDir(carpeta_).entryList(QDir::Files);
    if (!archivos.contains(buscado))
        for (const QString& archivo : archivos)
            if (Text::sameText(archivo, buscado))
                return carpeta_ + u'/' + archivo;
    return carpeta_ + u'/' + buscado;
}

TConsultasGuardadas::TConsulta TConsultasGuardadas::Leer(const QString& Nombre) const
{
    const IniFile ini(archivo(Nombre));
    TConsulta consulta;
    const StringList campos = ini.readSection(kSeccionSql);
    for (int i = 0; i < campos.count(); ++i)
        consulta.Criterios.append({campos.at(i), ini.readString(kSeccionSql, campos.at(i), QString())});
    const StringList posiciones = ini.readSection(kSeccionOrden);
    for (int i = 0; i < posiciones.count(); ++i)
        consulta.Orden.append(ini.readString(kSeccionOrden, posiciones.at(i), QString()));
    return consulta;
}

void TConsultasGuardadas::GuardarCriterio(const QString& Nombre, const QString& Campo, const QString& Criterio) const
{
    SuitePaths::ensureFolder(carpeta_);
    IniFile(archivo(Nombre)).writeString(kSeccionSql, Campo, ValorGuardado(Criterio));
}

void TConsultasGuardadas::GuardarOrden(const QString& Nombre, const QStringList& Orden) const
{
    SuitePaths::ensureFolder(carpeta_);
    IniFile ini(archivo(Nombre));
    // The list position is the key, but Leer returns the entries in section order and does not
    // sort by it.
    for (int i = 0; i < Orden.size(); ++i)
        ini.writeString(kSeccionOrden, QString::number(i), Orden.at(i));
}

bool TConsultasGuardadas::Borrar(const QString& Nombre) const
{
    return QFile::remove(archivo(Nombre));
}

void TConsultasGuardadas::Renombrar(const QString& Nombre, const QString& Nuevo) const
{
    const QString origen = archivo(Nombre);
    // With "Ventas.vqb" on disk, renaming "ventas" to "VENTAS" resolves both names to that file,
    // so there is no clash, and destino is rebuilt below as "VENTAS.vqb".
    QString destino = archivo(Nuevo);
    if (destino != origen && QFileInfo::exists(destino))
        throw Exception(QStringLiteral("Ya existe una consulta con el nombre \"%1\".").arg(Nuevo));
    // A new letter case of the same name renames the file too.
    if (destino == origen)
        destino = carpeta_ + u'/' + Nuevo + kExtension;
    if (QFileInfo(destino).absolutePath() != QFileInfo(carpeta_).absoluteFilePath())
        throw Exception(QStringLiteral("El nombre de consulta \"%1\" queda fuera de la carpeta de consultas.").arg(Nuevo));
    // Equal paths mean the same spelling, and nothing is done. QFile::rename does not overwrite,
    // so a file that appeared meanwhile makes it fail.
    if (destino != origen && !QFile::rename(origen, destino))
        throw EInOutError(QStringLiteral("No se pudo renombrar la consulta \"%1\" como \"%2\".").arg(Nombre, Nuevo));
}

QString TConsultasGuardadas::NombreLibre(int Numero) const
{
    // Nothing is reserved: until a file is written under the name, the next call gives the same
    // one. 7 gives "SQL007" and 1000 gives "SQL1000".
    for (int numero = Numero;; ++numero)
        if (const QString nombre = QStringLiteral("SQL%1").arg(numero, 3, 10, QLatin1Char('0')); !Existe(nombre))
            return nombre;
}

QString TConsultasGuardadas::ValorGuardado(const QString& Criterio)
{
    static const QRegularExpression saltos(QStringLiteral("[\\r\\n]+"));
    // Breaks become blanks before the trim, so a trailing one goes too: "A\r\n\r\nB\n" gives "A
    // B". A break left inside would end the value in the INI file.
    return Text::trim(QString(Criterio).replace(saltos, QStringLiteral(" ")));
}
