#include "framework/data/TVSiblingLibraries.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/ui/Application.h"

namespace {

// Names are Windows file names, which do not tell letter case apart.
QString claveDe(const QString& nombre)
{
    return nombre.toLower();
}

// The library reads the suite's own error object where there is one; the call stays inside the
// handler so that the object it is lent is the one the error holds.
void llamarMostrarError(decltype(&::PGnMostrarError) mostrar, WId ventana, const QString& titulo,
                        const QString& tipo, const std::exception_ptr& error)
{
    const QString texto = Application::messageOf(error);
    const auto llamar = [&](const Exception* propio) {
        mostrar(ventana, VQu::TextoAncho(titulo), VQu::TextoAncho(tipo), propio, VQu::TextoAncho(texto), 0);
    };
    if (!error)
        return llamar(nullptr);
    try {
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        llamar(&exception);
    } catch (...) {
        llamar(nullptr);
    }
}

} // namespace

TVSiblingLibraries::TVSiblingLibraries(LibraryLoader cargador) : cargador_(std::move(cargador)) {}

TVSiblingLibraries& TVSiblingLibraries::Suite()
{
    static TVSiblingLibraries suite{LibraryLoader(SuitePaths::libraryFolder())};
    return suite;
}

const Library& TVSiblingLibraries::Libreria(const QString& nombre)
{
    const QString clave = claveDe(nombre);
    const auto kept = cargadas_.find(clave);
    if (kept != cargadas_.end())
        return kept->second;
    return cargadas_.emplace(clave, cargador_.load(nombre)).first->second;
}

Library TVSiblingLibraries::CargarParaUnaLlamada(const QString& nombre) const
{
    return cargador_.load(nombre);
}

void TVSiblingLibraries::MostrarError(WId ventana, const QString& titulo, const QString& tipo,
                                      std::exception_ptr error)
{
    decltype(&::PGnMostrarError) mostrar = nullptr;
    try {
        mostrar = Exportacion(VQu::PGnMostrarError);
    } catch (const Exception&) {
        Application::showException(error, titulo);
        throw Exception(QStringLiteral("No se ha sido posible cargar la librería de Errores: VQuError.dll."));
    }
    if (!mostrar) {
        Application::showException(error, titulo);
        return;
    }
    llamarMostrarError(mostrar, ventana, titulo, tipo, error);
}
