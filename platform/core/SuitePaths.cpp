/*
 * Turns the suite's Windows paths into paths below one local root and refuses those it may not
 * map. suiteFile() has suiteSegments() check and split the path, then appends the lower-cased
 * parts to root(); userFile() resolves its folder the same way and adds a name that isPlainName()
 * has accepted. Refusals are exceptions, so a caller never gets a partly checked path. Nothing is
 * cached between calls, and only ensureFolder() writes to the disk.
 */
#include "platform/core/SuitePaths.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QStringList>

namespace SuitePaths {

namespace {

QString absoluteFolder(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

bool hasDriveLetter(const QString& path)
{
    // isLetter() alone would also take accented and non-Latin letters, hence the ASCII limit.
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).unicode() < 0x80 && path.at(0).isLetter();
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

[[noreturn]] void refusePath(const QString& path)
{
    throw ESecurityError(QStringLiteral("Ruta no permitida: %1").arg(path));
}

// The folders below the suite's drive folder, or a refusal: whatever else a path names is not
// the suite's to map.
QStringList suiteSegments(const QString& windowsPath)
{
    // The length is tested before at(2) is read. A path such as "c:file", relative to a drive's
    // current folder, is refused here.
    if (windowsPath.contains(QChar(u'\0')) || !hasDriveLetter(windowsPath) || windowsPath.size() < 3
        || !isSeparator(windowsPath.at(2)))
        refusePath(windowsPath);
    QString rest = windowsPath.mid(3);
    QStringList segments = rest.replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    // "." parts go first, so that "c:\.\Vorlix\a" still has the suite's folder as its first
    // segment.
    segments.removeAll(QStringLiteral("."));
    if (segments.contains(QStringLiteral("..")) || segments.isEmpty() || !Text::sameText(segments.first(), QStringLiteral("vorlix")))
        refusePath(windowsPath);
    segments.removeFirst();
    return segments;
}

bool isPlainName(const QString& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails too.
    return !name.isEmpty() && name != QStringLiteral(".") && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QStringLiteral("..")) && !name.contains(QChar(u'\0')) && !hasDriveLetter(name);
}

} // namespace

QString root()
{
    const QString configured = qEnvironmentVariable("VORLIX_ROOT");
    if (!configured.isEmpty())
        return absoluteFolder(configured);
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is not absolute, and so also takes the
    // home folder.
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/vorlix"));
}

QString libraryFolder()
{
    const QString configured = qEnvironmentVariable("VORLIX_LIB_DIR");
    // A relative folder stays relative, so that the library loader refuses it instead of letting the
    // working folder choose the libraries.
    return configured.isEmpty() ? root() + QStringLiteral("/lib") : QDir::cleanPath(configured);
}

QString suiteFile(const QString& windowsPath)
{
    QString path = root();
    for (const QString& segment : suiteSegments(windowsPath))
        path += u'/' + segment.toLower();
    return path;
}

QString userFile(const QString& folderWindowsPath, const QString& userGivenName)
{
    if (!isPlainName(userGivenName))
        throw ESecurityError(QStringLiteral("Nombre de archivo no permitido: %1").arg(userGivenName));
    const QString folder = suiteFile(folderWindowsPath);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An exact match wins over one that differs in case. A missing folder lists no entries, so the
    // name is then returned as given.
    if (!entries.contains(userGivenName)) {
        for (const QString& entry : entries) {
            if (Text::sameText(entry, userGivenName))
                return folder + u'/' + entry;
        }
    }
    return folder + u'/' + userGivenName;
}

QString ensureFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw EInOutError(QStringLiteral("No se puede crear la carpeta %1").arg(path));
    return path;
}

} // namespace SuitePaths
