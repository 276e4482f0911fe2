/*
 * Makes one real call to every export in kCalls and checks that it opens no dialog and leaves the
 * expected trace. A row pairs an export's name and expected arguments with a lambda that performs
 * the call through TVSiblingLibraries. For each row the test first finds and holds the library
 * that carries the export, notes its call count, runs the lambda, and then compares the record the
 * library kept. The hold has to come before the call, because the record lives inside the loaded
 * library.
 */
#include "framework/data/TVSiblingLibraries.h"
#include "siblings/LlamadaHermana.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Every stand-in export, called by its Windows library name through the calling convention the
// module uses; an export that answers "entries changed" writes it into r. Each keeps what it was
// given, argument by argument, except the two that run on the way to every link.
struct StandInCall {
    const char* exportacion;
    // When true, the test requires the call to have overwritten r with false; the other rows leave
    // r untouched.
    bool respondeCambio;
    // The record expected after the call, one string per argument in call order. The result
    // pointer r is not part of it.
    QStringList argumentos;
    std::function<void(TVSiblingLibraries& l, bool* r)> llamar;
};

// How the record spells the fixed arguments: V stands for the window 7 passed first, O for a null
// pointer and T for the text from texto(). They must stay above kCalls, whose initializer copies
// them.
const QString V = QStringLiteral("ventana 7");
const QString O = QStringLiteral("@0");
const QString T = QStringLiteral("ZELVANT");

// Lives as long as the program, so a pointer into it stays valid after texto() returns.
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
    // The exception reaches the ASSERT_NO_THROW around the call, which ends the whole test, so the
    // rows after the failing one do not run.
    if (!funcion)
        throw std::runtime_error(std::string("missing export ") + exportacion.Nombre);
    return funcion;
}

// The lambdas capture nothing and receive the libraries and the answer as parameters, so nothing
// is loaded or called while this table is being built.
const StandInCall kCalls[] = {
    {"MostrarPantalla", false, {}, [](TVSiblingLibraries& l, bool*) { exportada(l, VQu::MostrarPantalla)(); }},
    {"FGenerarGrafica", false, {V, O, O, T, T}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FGenerarGrafica)(7, nullptr, nullptr, texto(), texto());
     }},
    {"FEditarGraficaDinamica", false, {V, O, T}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FEditarGraficaDinamica)(7, nullptr, texto());
     }},
    {"FEliminarGraficaDinamica", false, {V, O, T}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FEliminarGraficaDinamica)(7, nullptr, texto());
     }},
    {"FAbrirGraficaDinamica", false, {V, O, "3", T, O}, [](TVSiblingLibraries& l, bool*) {
         // The plain number 3 is expected in decimal, as "3", between the null pointer and the
         // text.
         exportada(l, VQu::FAbrirGraficaDinamica)(7, nullptr, 3, texto(), nullptr);
     }},
    {"FGenerarCorreo", false, {V, O, T, T, T, T}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::FGenerarCorreo)(7, nullptr, texto(), texto(), texto(), texto());
     }},
    {"CrearReporteDinamico", true, {V, O, O, "1", T, T, T, T, T, "N", O, T}, [](TVSiblingLibraries& l, bool* r) {
         // Thirteen arguments against twelve expected strings: false is kept as "N", and the
         // trailing r is left out.
         exportada(l, VQu::CrearReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(), texto(),
                                                 texto(), false, nullptr, texto(), r);
     }},
    {"EliminarReporteDinamico", true, {V, O, O, "1", T, T, T, T, T}, [](TVSiblingLibraries& l, bool* r) {
         exportada(l, VQu::EliminarReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(),
                                                    texto(), texto(), r);
     }},
    {"EditarReporteDinamico", false, {V, O, O, "1", T, T, T, T, T}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::EditarReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(), texto(),
                                                  texto());
     }},
    {"AbrirReporteDinamico", false, {V, O, O, "1", T, T, T, T, "3", O, T}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::AbrirReporteDinamico)(7, nullptr, nullptr, 1, texto(), texto(), texto(), texto(), 3,
                                                 nullptr, texto());
     }},
    {"CrearCombinacionWord", true, {V, O, "1", T, T, T, T, T, O, "S", O}, [](TVSiblingLibraries& l, bool* r) {
         // Here true is kept as "S", the counterpart of the "N" in CrearReporteDinamico.
         exportada(l, VQu::CrearCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(), texto(),
                                                 nullptr, true, nullptr, r);
     }},
    {"EliminarCombinacionWord", true, {V, O, "1", T, T, T, T, T, O}, [](TVSiblingLibraries& l, bool* r) {
         exportada(l, VQu::EliminarCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(),
                                                    texto(), nullptr, r);
     }},
    {"EditarCombinacionWord", false, {V, O, "1", T, T, T, T, T, O}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::EditarCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(), texto(),
                                                  nullptr);
     }},
    {"AbrirCombinacionWord", false, {V, O, "1", T, T, T, T, "3", O, O}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::AbrirCombinacionWord)(7, nullptr, 1, texto(), texto(), texto(), texto(), 3, nullptr,
                                                 nullptr);
     }},
    {"SetParams", false, {}, [](TVSiblingLibraries& l, bool*) {
         // The temporary string lives until the end of the full expression, so its text is still
         // there while the export runs. The row's argument list is empty, which the test accepts
         // for a library without a record.
         exportada(l, VQu::SetParams)(VQu::TextoAncho(QStringLiteral("Vorlix by Quivera V14.0")));
     }},
    {"actprogserv", false, {}, [](TVSiblingLibraries& l, bool*) {
         exportada(l, VQu::actprogserv)(texto(), texto(), texto());
     }},
    // The note printing library is loaded for one print and freed after it.
    {"PImprimirNota", false, {V, O, T, T, T, T, T, T}, [](TVSiblingLibraries& l, bool*) {
         // This local keeps the library loaded during the call, and the function pointer taken
         // from it must not be used after the lambda returns.
         const Library nota = l.CargarParaUnaLlamada(QString::fromLatin1(VQu::PImprimirNota.Libreria));
         const auto imprimir = TVSiblingLibraries::Resolver(nota, VQu::PImprimirNota);
         if (!imprimir)
             throw std::runtime_error("missing export PImprimirNota");
         imprimir(7, nullptr, texto(), texto(), texto(), texto(), texto(), texto());
     }},
};

// The library that carries the export, kept loaded by the caller while it reads the record.
Library libreriaDe(const TVSiblingLibraries& libraries, const char* exportacion)
{
    // Tried in this order, and the first library that resolves the name wins. One that lacks it is
    // let go at the end of its pass. A library that cannot be loaded raises at once, so those
    // listed before the carrier must be present too.
    for (const char* nombre : {"VQuManRepo.dll", "VQurGrafica.dll", "VQuCorreo.dll", "VQuDReport.dll",
                               "VQuGnFunci.dll", "VQuParams.dll", "vqusrlocal.dll", "VQuNota.dll"}) {
        Library libreria = libraries.CargarParaUnaLlamada(QString::fromLatin1(nombre));
        if (libreria.resolve(exportacion))
            return libreria;
    }
    throw std::runtime_error(std::string("no library carries ") + exportacion);
}

// The stand-ins say nothing, answer "nothing changed" and keep the call argument by argument;
// the note printer's record outlives its one-call load only because the test holds it.
TEST(SiblingStandInsTest, EveryExportIsTakenSilentlyAndKeptWithItsArguments)
{
    TVSiblingLibraries libraries{LibraryLoader(QStringLiteral(VX_BUILD_LIB_DIR))};
    Application application;
    application.setTitle(QStringLiteral("Designaciones"));
    for (const StandInCall& call : kCalls) {
        SCOPED_TRACE(call.exportacion);
        // A new responder for each row, so a prompt counted below can only come from this row's
        // call.
        ScriptedResponder responder;
        // Held until the end of the pass: ultima points into this library, and the counts before
        // and after are comparable only while the same copy stays loaded.
        const Library retenida = libreriaDe(libraries, call.exportacion);
        // Taking the type from the declaration keeps this lookup in step with its signature. The
        // result is null when the library exports no record.
        const auto ultima = retenida.resolveAs<decltype(&VQuUltimaLlamada)>("VQuUltimaLlamada");
        // The count is not reset between rows, so the check below is for one more than this value
        // and not for exactly 1.
        const int antes = ultima ? ultima()->Llamadas : 0;
        // Starts true, so that an answer left unwritten shows up.
        bool cambiado = true;
        ASSERT_NO_THROW(call.llamar(libraries, &cambiado));
        EXPECT_TRUE(responder.prompts().empty());
        if (call.respondeCambio) {
            EXPECT_FALSE(cambiado);
        }
        // Without a record there is nothing to compare. Requiring an empty list keeps a row that
        // does expect arguments from passing unchecked.
        if (!ultima) {
            EXPECT_TRUE(call.argumentos.isEmpty());
            continue;
        }
        EXPECT_EQ(ultima()->Llamadas, antes + 1);
        EXPECT_EQ(ultima()->Exportacion, QLatin1String(call.exportacion));
        EXPECT_EQ(ultima()->Argumentos, call.argumentos);
    }
}

} // namespace
