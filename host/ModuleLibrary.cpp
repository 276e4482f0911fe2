/*
 * Loads the module's library, resolves its exports up front so that a missing one fails
 * construction, and pairs each load with one unload.
 */
#include "host/ModuleLibrary.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/system/LibraryLoader.h"

#include <QDir>

ModuleLibrary::ModuleLibrary()
{
    const QString folder = SuitePaths::libraryFolder();
    library_ = LibraryLoader(folder).load(QDir(folder).filePath(QString::fromLatin1(FileName)));
    loadDll_ = resolve<decltype(loadDll_)>("VQuLoadDll");
    unloadDll_ = resolve<decltype(unloadDll_)>("VQuUnLoadDll");
    changeSize_ = resolve<decltype(changeSize_)>("CambiarTamano");
}

ModuleLibrary::~ModuleLibrary()
{
    // Runs while library_ still exists, since members are destroyed after this body.
    unload();
}

template <typename Function>
Function ModuleLibrary::resolve(const char* name) const
{
    const auto function = library_.resolveAs<Function>(name);
    if (!function)
        throw Exception(QStringLiteral("La librería %1 no exporta %2").arg(library_.fileName(), QString::fromLatin1(name)));
    return function;
}

quintptr ModuleLibrary::load(const QStringList& parameters)
{
    Q_ASSERT(parameters.size() == 9);
    // Set before the call, so that a load that throws halfway is still followed by an unload.
    loaded_ = true;
    return loadDll_(parameters[0], parameters[1], parameters[2], parameters[3], parameters[4], parameters[5],
                    parameters[6], parameters[7], parameters[8]);
}

void ModuleLibrary::resize(int height, int width)
{
    if (loaded_)
        changeSize_(height, width);
}

void ModuleLibrary::unload()
{
    if (!loaded_)
        return;
    // Cleared first, so a resize or unload arriving while the module closes does not call into it
    // again.
    loaded_ = false;
    unloadDll_();
}
