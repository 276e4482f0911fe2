/*
 * Turns a library name into one resolved path inside a configured folder and opens it with dlopen.
 * load() leaves the decisions to checkedPath(), which first checks the name as text and then
 * compares paths once symbolic links are resolved. Refusals by rule leave through refuse() as
 * ESecurityError, while a missing file or a failed dlopen raises Exception.
 */
#include "platform/system/LibraryLoader.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>

namespace {

const QString kWindowsSuffix = QStringLiteral(".dll");
const QString kSuffix = QStringLiteral(".so");

bool hasSeparator(const QString& name)
{
    return name.contains(u'/') || name.contains(u'\\');
}

// Both separators count: a Windows path with ".." must not slip through either.
bool climbsUp(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Whole segments are compared, so "/a/../b.so" is caught while a file called "a..b.dll"
    // passes.
    return name.split(separators).contains(QStringLiteral(".."));
}

bool isInside(const QString& path, const QString& folder)
{
    // The closing slash keeps "/opt/lib2/x.so" from counting as inside "/opt/lib".
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

[[noreturn]] void refuse(const QString& name, const QString& reason)
{
    throw ESecurityError(QStringLiteral("La librería %1 no se permite: %2").arg(name, reason));
}

} // namespace

LibraryLoader::LibraryLoader(QString folder) : folder_(std::move(folder)) {}

Library LibraryLoader::loadLibrary(const QString& name)
{
    return LibraryLoader(SuitePaths::libraryFolder()).load(name);
}

QString LibraryLoader::checkedPath(const QString& name) const
{
    if (name.isEmpty())
        refuse(name, QStringLiteral("falta el nombre"));
    if (climbsUp(name))
        refuse(name, QStringLiteral("la ruta sube de carpeta con \"..\""));
    QString candidate;
    if (!hasSeparator(name)) {
        if (!name.endsWith(kWindowsSuffix, Qt::CaseInsensitive))
            refuse(name, QStringLiteral("un nombre sin ruta no se busca en las rutas del sistema"));
        // The suffix test above ignores case, so chopping by length handles ".DLL" as well.
        candidate = folder_ + u'/' + name.chopped(kWindowsSuffix.size()).toLower() + kSuffix;
    } else if (QDir::isAbsolutePath(name)) {
        candidate = name;
    } else {
        refuse(name, QStringLiteral("la ruta no es absoluta"));
    }

    // A relative folder would let the working folder decide.
    const QString folderResolved = QDir::isAbsolutePath(folder_) ? QFileInfo(folder_).canonicalFilePath() : QString();
    // canonicalFilePath() is empty for a folder that does not exist, so one test covers both the
    // missing and the relative folder.
    if (folderResolved.isEmpty())
        refuse(name, QStringLiteral("la carpeta de librerías %1 no es una carpeta existente con ruta absoluta").arg(folder_));
    const QString cleaned = QDir::cleanPath(candidate);
    // An absolute name may spell the folder as configured or as resolved, so either prefix is
    // accepted here; the check after resolving links accepts only the real one.
    if (!isInside(cleaned, QDir::cleanPath(folder_)) && !isInside(cleaned, folderResolved))
        refuse(name, QStringLiteral("está fuera de la carpeta de librerías %1").arg(folder_));
    const QString resolved = QFileInfo(cleaned).canonicalFilePath();
    if (resolved.isEmpty())
        throw Exception(QStringLiteral("La librería %1 no existe").arg(cleaned));
    if (!isInside(resolved, folderResolved))
        refuse(name, QStringLiteral("lleva fuera de la carpeta de librerías %1").arg(folder_));
    return resolved;
}

Library LibraryLoader::load(const QString& name) const
{
    const QString path = checkedPath(name);
    // The resolved path is opened, so a link swapped after the checks cannot redirect the load.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Exception(QString::fromLocal8Bit(dlerror()));
    return Library(handle, path);
}
