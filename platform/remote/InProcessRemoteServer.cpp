#include "platform/remote/InProcessRemoteServer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/system/LibraryLoader.h"

#include <QFile>

#include <dlfcn.h>

namespace {

using SessionFactory = RemoteServer* (*)(const char* databaseUrl);

// Texts and exceptions the server hands out may point into the library's constant data (string
// literals), and the client keeps them after the session is gone: the library stays mapped for the
// life of the process, as an in-process COM server stays loaded until the process ends.
void keepLoaded(const Library& library)
{
    if (void* handle = dlopen(QFile::encodeName(library.fileName()).constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(handle);
}

} // namespace

InProcessRemoteServer::InProcessRemoteServer(const QString& databaseUrl)
{
    const QString folder = SuitePaths::libraryFolder();
    library_ = LibraryLoader(folder).load(folder + u'/' + QLatin1String(LibraryFileName));
    keepLoaded(library_);
    const auto factory = library_.resolveAs<SessionFactory>(FactoryName);
    if (!factory)
        throw EOleError(QStringLiteral("La librería %1 no ofrece %2").arg(library_.fileName(), QLatin1String(FactoryName)));
    session_.reset(factory(databaseUrl.toUtf8().constData()));
    if (!session_)
        throw EOleError(QStringLiteral("El servidor de la librería %1 no abrió una sesión").arg(library_.fileName()));
}

InProcessRemoteServer::~InProcessRemoteServer() = default;

void InProcessRemoteServer::streamRecords(const QString& provider, const QString& commandText,
                                          const std::vector<RemoteParam>& params, RecordReceiver& receiver)
{
    session_->streamRecords(provider, commandText, params, receiver);
}

ApplyResult InProcessRemoteServer::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    return session_->applyUpdates(provider, delta, maxErrors);
}

Variant InProcessRemoteServer::invoke(const QString& method, std::vector<Variant>& args)
{
    return session_->invoke(method, args);
}
