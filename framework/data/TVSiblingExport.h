#pragma once

#include <QString>
#include <QtGlobal>

class Connection;
class DataSet;
class Exception;
class QWidget;
class StringList;

// The calling convention of the suite's sibling libraries on this platform. Every export is declared
// here once: the libraries define them against these declarations, so a library whose signature
// strays from the callers' does not compile. Window handles are WId values; wide texts are
// zero-terminated UTF-16 and only borrowed for the call; a connection, form, dataset or string
// list is the caller's object, lent for the call (every library links the same platform, so they
// share one C++ ABI). A bool* is the library's answer "its saved entries changed".
#pragma GCC visibility push(default)
extern "C" {

// error may be null: for an error that is not one of the suite's, texto carries its message;
// for no error object at all, both are empty. reservado is always 0.
void PGnMostrarError(quintptr ventana, const char16_t* titulo, const char16_t* tipo, const Exception* error,
                     const char16_t* texto, qint32 reservado);

void MostrarPantalla();

void FGenerarGrafica(quintptr ventana, Connection* conexion, DataSet* dataSet, const char16_t* programa,
                     const char16_t* usuario);
void FEditarGraficaDinamica(quintptr ventana, Connection* conexion, const char16_t* programa);
void FEliminarGraficaDinamica(quintptr ventana, Connection* conexion, const char16_t* programa);
void FAbrirGraficaDinamica(quintptr ventana, Connection* conexion, qint32 entrada, const char16_t* programa,
                           DataSet* dataSet);

void FGenerarCorreo(quintptr ventana, Connection* conexion, const char16_t* programa, const char16_t* usuario,
                    const char16_t* claveSesion, const char16_t* comando);

void CrearReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                          const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                          const char16_t* nombreForma, const char16_t* tituloForma, bool soloConsulta,
                          DataSet* dataSet, const char16_t* comando, bool* cambiado);
void EliminarReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                             const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                             const char16_t* nombreForma, const char16_t* tituloForma, bool* cambiado);
void EditarReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                           const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                           const char16_t* nombreForma, const char16_t* tituloForma);
void AbrirReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                          const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                          const char16_t* tituloForma, qint32 entrada, DataSet* dataSet, const char16_t* comando);

void CrearCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                          const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                          const char16_t* tituloForma, StringList* lista, bool soloConsulta, DataSet* dataSet,
                          bool* cambiado);
void EliminarCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                             const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                             const char16_t* tituloForma, StringList* lista, bool* cambiado);
void EditarCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                           const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                           const char16_t* tituloForma, StringList* lista);
void AbrirCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                          const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                          qint32 entrada, StringList* lista, DataSet* dataSet);

void SetParams(const char16_t* producto);

void actprogserv(const char16_t* primerArgumento, const char16_t* segundoArgumento, const char16_t* programa);

void PImprimirNota(quintptr ventana, Connection* conexion, const char16_t* usuario, const char16_t* nombreForma,
                   const char16_t* nombreCampo, const char16_t* valorClave, const char16_t* alias,
                   const char16_t* comando);

} // extern "C"
#pragma GCC visibility pop

// One export of one library: its Windows file name, its name, and through Funcion its signature,
// so that a call site cannot pair a name with the wrong signature or library.
template <typename Funcion>
struct TVSiblingExport {
    const char* Libreria;
    const char* Nombre;
};

namespace VQu {

#define VX_SIBLING_EXPORT(libreria, exportacion) \
    inline constexpr TVSiblingExport<decltype(&::exportacion)> exportacion{libreria, #exportacion}

VX_SIBLING_EXPORT("VQuError.dll", PGnMostrarError);
VX_SIBLING_EXPORT("VQuManRepo.dll", MostrarPantalla);
VX_SIBLING_EXPORT("VQurGrafica.dll", FGenerarGrafica);
VX_SIBLING_EXPORT("VQurGrafica.dll", FEditarGraficaDinamica);
VX_SIBLING_EXPORT("VQurGrafica.dll", FEliminarGraficaDinamica);
VX_SIBLING_EXPORT("VQurGrafica.dll", FAbrirGraficaDinamica);
VX_SIBLING_EXPORT("VQuCorreo.dll", FGenerarCorreo);
VX_SIBLING_EXPORT("VQuDReport.dll", CrearReporteDinamico);
VX_SIBLING_EXPORT("VQuDReport.dll", EliminarReporteDinamico);
VX_SIBLING_EXPORT("VQuDReport.dll", EditarReporteDinamico);
VX_SIBLING_EXPORT("VQuDReport.dll", AbrirReporteDinamico);
VX_SIBLING_EXPORT("VQuGnFunci.dll", CrearCombinacionWord);
VX_SIBLING_EXPORT("VQuGnFunci.dll", EliminarCombinacionWord);
VX_SIBLING_EXPORT("VQuGnFunci.dll", EditarCombinacionWord);
VX_SIBLING_EXPORT("VQuGnFunci.dll", AbrirCombinacionWord);
VX_SIBLING_EXPORT("VQuParams.dll", SetParams);
VX_SIBLING_EXPORT("vqusrlocal.dll", actprogserv);
VX_SIBLING_EXPORT("VQuNota.dll", PImprimirNota);

#undef VX_SIBLING_EXPORT

// A text lent to a library for one call; valid while texto lives unchanged.
inline const char16_t* TextoAncho(const QString& texto)
{
    return reinterpret_cast<const char16_t*>(texto.utf16());
}

// A text a caller lent; a null pointer is an empty text.
inline QString TextoDe(const char16_t* texto)
{
    return texto ? QString(reinterpret_cast<const QChar*>(texto), -1) : QString();
}

} // namespace VQu
