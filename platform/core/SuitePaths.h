#pragma once

#include <QString>

// Where the suite's Windows paths live on this machine. Everything the suite kept under its drive
// folder ("c:\Vorlix\...") lives under one root: VORLIX_ROOT, else $XDG_DATA_HOME/vorlix, else
// ~/.local/share/vorlix. The suite wrote its own folder and file names in any letter case, so they
// form one lower-case tree; names that users or data give keep their case and find an existing
// entry that differs only in case, as they would on the original file system.
// The environment is read at every call, so a change of root takes effect at once.
namespace SuitePaths {

QString root();
// The folder libraries are loaded from: VORLIX_LIB_DIR as given (a relative one is not made
// absolute), else <root>/lib.
QString libraryFolder();
// "c:\Vorlix\Version\Textos.ini" (any case, either slash, any drive) -> <root>/version/textos.ini.
// A path outside the suite's folder or with ".." or a NUL raises ESecurityError.
QString suiteFile(const QString& windowsPath);
// A name given by a user or by data inside one of the suite's folders. A name with a path
// separator, "..", a NUL or a drive letter raises ESecurityError.
QString userFile(const QString& folderWindowsPath, const QString& userGivenName);
// Creates the folder with any missing parents; raises EInOutError when it cannot. Returns the path.
QString ensureFolder(const QString& path);

} // namespace SuitePaths
