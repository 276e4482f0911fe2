#pragma once

#include "module/exports/CZelvant.h"
#include "platform/system/Library.h"

#include <QString>
#include <QStringList>

// The designations module as the host sees it: the library file, loaded from the suite's library
// folder by absolute path, and the exports the host calls, looked up by name.
class ModuleLibrary {
public:
    static constexpr const char* FileName = "CZelvant.qvdl";

    // Raises Exception when the file is missing or refused, or an export is not there.
    ModuleLibrary();
    // Unloads the module first when the host has not.
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    const QString& fileName() const { return library_.fileName(); }

    // Answers the window of the module's form.
    quintptr load(const QStringList& parameters);
    void resize(int height, int width);
    // Closes and frees the module's forms; a second call does nothing.
    void unload();

private:
    template <typename Function>
    Function resolve(const char* name) const;

    Library library_;
    decltype(&::VQuLoadDll) loadDll_ = nullptr;
    decltype(&::VQuUnLoadDll) unloadDll_ = nullptr;
    decltype(&::CambiarTamano) changeSize_ = nullptr;
    bool loaded_ = false;
};
