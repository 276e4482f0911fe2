#pragma once

#include "framework/data/TVSiblingExport.h"
#include "platform/system/Library.h"
#include "platform/system/LibraryLoader.h"

#include <QString>
#include <qwindowdefs.h>
#include <exception>
#include <map>

// The suite's sibling libraries as the module reaches them: from one library folder, by the
// Windows names the suite's code gives. A library kept here is loaded on first use and stays
// loaded while the set lives, as the suite's libraries stay loaded once used; a library some
// caller needs for one call only is handed out and freed with its handle. Used from the GUI
// thread only.
class TVSiblingLibraries {
public:
    explicit TVSiblingLibraries(LibraryLoader cargador);
    TVSiblingLibraries(const TVSiblingLibraries&) = delete;
    TVSiblingLibraries& operator=(const TVSiblingLibraries&) = delete;

    // The module's set, over the suite's library folder.
    static TVSiblingLibraries& Suite();

    // Loads on first use and keeps it. A library that does not load raises the loader's error
    // and is tried again on the next call.
    const Library& Libreria(const QString& nombre);
    // nullptr when the library lacks the export; raises as Libreria when it does not load.
    template <typename Funcion>
    Funcion Exportacion(const TVSiblingExport<Funcion>& exportacion)
    {
        return Resolver(Libreria(QString::fromLatin1(exportacion.Libreria)), exportacion);
    }
    // A library for one call, not kept: it is freed when the handle goes.
    Library CargarParaUnaLlamada(const QString& nombre) const;
    template <typename Funcion>
    static Funcion Resolver(const Library& libreria, const TVSiblingExport<Funcion>& exportacion)
    {
        return libreria.resolveAs<Funcion>(exportacion.Nombre);
    }

    // Hands the error to the error library with its kind letter. Whatever the library cannot show
    // is still shown, in the platform's standard error box: the error when the library lacks
    // PGnMostrarError, and also when the library does not load, after which the load failure is
    // raised with the suite's message.
    void MostrarError(WId ventana, const QString& titulo, const QString& tipo, std::exception_ptr error);

private:
    LibraryLoader cargador_;
    std::map<QString, Library> cargadas_;
};
