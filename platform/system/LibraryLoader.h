#pragma once

#include "platform/system/Library.h"

#include <QString>

// Loads libraries from one folder only, by absolute path, so that no search path, working folder
// or planted file elsewhere decides which code runs in the process. The suite's code names its
// sibling libraries by their Windows file names ("VQuError.dll"); such a bare name stands for
// "<name lower-cased, without .dll>.so" in the folder ("vquerror.so").
class LibraryLoader {
public:
    explicit LibraryLoader(QString folder);

    // Loads from the suite's library folder.
    static Library loadLibrary(const QString& name);

    const QString& folder() const { return folder_; }
    // The resolved path that name stands for. Raises ESecurityError for any other bare name, a
    // relative path, a path with "..", and a path that lies, or leads by symbolic links, outside
    // the folder, and everything while the folder is relative or missing; raises Exception when the
    // file does not exist.
    QString checkedPath(const QString& name) const;
    // Raises as checkedPath(), and Exception with the loader's text when the library does not load.
    Library load(const QString& name) const;

private:
    QString folder_;
};
