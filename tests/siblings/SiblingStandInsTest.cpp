#include "framework/data/TVSiblingLibraries.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Every stand-in export, called by its Windows library name through the calling convention the
// module uses; an export that answers "entries changed" writes it into r. The two that run on the
// way to every link say nothing, so that a link is never held up by a notice, and neither does
// the note printer, which the notes form calls without waiting for an answer.
struct StandInCall {
    const char* exportacion;
    bool respondeCambio;
    bool avisa;
    std::function<void(TVSiblingLibraries& l, bool* r)> llamar;
};

const QString kTexto = QStringLiteral("ZELVANT");
const char16_t* texto()
{
    return VQu::TextoAncho(kTexto);
}

// A missing export fails the case instead of calling through a null pointer.
template <typename Funcion>
Funcion exportada(TVSiblingLibraries& libraries, const TVSiblingExport<Funcion>& exportacion)
{
    const Funcion funcion = libraries.Exportacion(exportacion);
    if (!funcion)
        throw std::runtime_error(std::string("missing export ") + exportacion.Nombre);
    return funcion;
}

const StandInCall kCalls[] = {
    {"MostrarPantalla", false, true, [](TVSiblingLibraries& l, bool*) { exportada(l, VQu::MostrarPantalla)(); }},
    {"FGenerarGrafica", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FGenerarGrafica)(7, nullptr, nullptr, texto(), texto());
     }},
    {"FEditarGraficaDinamica", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FEditarGraficaDinamica)(7, nullptr, texto());
     }},
    {"FEliminarGraficaDinamica", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FEliminarGraficaDinamica)(7, nullptr, texto());
     }},
    {"FAbrirGraficaDinamica", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FAbrirGraficaDinamica)(7, nullptr, 3, texto(), nullptr);
     }},
    {"FGenerarCorreo", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FGenerarCorreo)(7, nullptr, texto(), texto(), texto(), texto());
     }},
    {"CrearReporteDinamico", true, true, [](TVSiblingLibraries& l, bool* r) {
         exportada(l, VQu::CrearReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(), texto(),
                                                 texto(), false, nullptr, texto(), r);
     }},
    {"EliminarReporteDinamico", true, true, [](TVSiblingLibraries& l, bool* r) {
         exportada(l, VQu::EliminarReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(),
                                                    texto(), texto(), r);
     }},
    {"EditarReporteDinamico", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::EditarReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(), texto(),
                                                  texto());
     }},
    {"AbrirReporteDinamico", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::AbrirReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(), texto(), 3,
                                                 nullptr, texto());
     }},
    {"CrearCombinacionWord", true, true, [](TVSiblingLibraries& l, bool* r) {
         exportada(l, VQu::CrearCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(), texto(),
                                                 nullptr, true, nullptr, r);
     }},
    {"EliminarCombinacionWord", true, true, [](TVSiblingLibraries& l, bool* r) {
         exportada(l, VQu::EliminarCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(),
                                                    texto(), nullptr, r);
     }},
    {"EditarCombinacionWord", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::EditarCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(), texto(),
                                                  nullptr);
     }},
    {"AbrirCombinacionWord", false, true, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::AbrirCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(), 3, nullptr,
                                                 nullptr);
     }},
    {"SetParams", false, false, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::SetParams)(VQu::TextoAncho(QStringLiteral("Vorlix by Quivera V14.0")));
     }},
    {"actprogserv", false, false, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::actprogserv)(texto(), texto(), texto());
     }},
    // The note printing library is loaded for one print and freed after it; it prints nothing and
    // says nothing.
    {"PImprimirNota", false, false, [](TVSiblingLibraries& l, bool*) {
         const Library nota = l.CargarParaUnaLlamada(QString::fromLatin1(VQu::PImprimirNota.Libreria));
         const auto imprimir = TVSiblingLibraries::Resolver(nota, VQu::PImprimirNota);
         if (!imprimir)
             throw std::runtime_error("missing export PImprimirNota");
         imprimir(7, nullptr, texto(), texto(), texto(), texto(), texto(), texto());
     }},
};

TEST(SiblingStandInsTest, EveryExportSaysItIsNotAvailableAndChangesNothing)
{
    TVSiblingLibraries libraries{LibraryLoader(QStringLiteral(VX_BUILD_LIB_DIR))};
    Application application;
    application.setTitle(QStringLiteral("Designaciones"));
    for (const StandInCall& call : kCalls) {
        SCOPED_TRACE(call.exportacion);
        ScriptedResponder responder;
        if (call.avisa)
            responder.answer(mrOk);
        // Starts true, so that an answer left unwritten shows up.
        bool cambiado = true;
        ASSERT_NO_THROW(call.llamar(libraries, &cambiado));
        if (!call.avisa) {
            EXPECT_TRUE(responder.prompts().empty());
            continue;
        }
        ASSERT_EQ(responder.prompts().size(), 1);
        const DialogPrompt& prompt = responder.lastPrompt();
        EXPECT_EQ(prompt.text, QStringLiteral("La función %1 no está disponible en esta instalación")
                                   .arg(QLatin1String(call.exportacion)));
        EXPECT_EQ(prompt.caption, QStringLiteral("Designaciones"));
        EXPECT_EQ(prompt.captions(), QStringList{QStringLiteral("Aceptar")});
        if (call.respondeCambio) {
            EXPECT_FALSE(cambiado);
        }
    }
}

} // namespace
