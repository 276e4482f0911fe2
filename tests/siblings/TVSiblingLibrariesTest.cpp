/*
 * Checks how TVSiblingLibraries finds and keeps libraries, and how it shows an error when the
 * error library is present, missing or lacks its export. The first tests use the folder of built
 * libraries. Those on SiblingFolderTest start from an empty folder and copy in one built library
 * under a chosen name to set up the failure they need. Dialogs go to a ScriptedResponder, whose
 * answer must be queued before the error is shown and whose recorded prompt is then compared.
 */
#include "framework/data/TVSiblingLibraries.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <exception>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kBuildLibraries = QStringLiteral(VX_BUILD_LIB_DIR);
const QString kTitulo = QStringLiteral("Designaciones");

// Serves both as the source of a copy and as the expected path of a loaded library, so it must
// match the loader's spelling character by character.
QString construida(const QString& archivo)
{
    return kBuildLibraries + u'/' + archivo;
}

// The one prompt an error display made.
DialogPrompt mostrado(const QString& tipo, std::exception_ptr error, TVSiblingLibraries& libraries,
                      const QString& titulo = kTitulo)
{
    ScriptedResponder responder;
    // Queued first, because MostrarError asks for the answer while it is still running.
    responder.answer(mrOk);
    libraries.MostrarError(0, titulo, tipo, error);
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. If no prompt was
    // made, value(0) yields a default one instead of reading past the end.
    EXPECT_EQ(responder.prompts().size(), 1);
    return responder.prompts().value(0);
}

struct ErrorCase {
    const char* tipo;
    // Null stands for a display without an error object, as in the "G" row.
    std::exception_ptr error;
    // The whole expected text in UTF-8, since the messages carry accents.
    const char* texto;
};

TEST(TVSiblingLibrariesTest, ErrorLibraryShowsKindMessageAndClass)
{
    TVSiblingLibraries libraries{LibraryLoader(kBuildLibraries)};
    // The text is the message, a blank line, the kind and then the class, separated by bare
    // carriage returns. The "X" row has no class line, and the "G" row, having no message, begins
    // directly with the kind.
    const ErrorCase cases[] = {
        {"D", std::make_exception_ptr(EDatabaseError(QStringLiteral("Registro bloqueado"))),
         "Registro bloqueado\r\rTipo de error: D (error de base de datos)\rClase: EDatabaseError"},
        {"C", std::make_exception_ptr(EConvertError(QStringLiteral("'abc' no es una fecha válida"))),
         "'abc' no es una fecha válida\r\rTipo de error: C (error de conversión)\rClase: EConvertError"},
        {"R", std::make_exception_ptr(EOutOfResources(QStringLiteral("Sin recursos"))),
         "Sin recursos\r\rTipo de error: R (recursos del sistema agotados)\rClase: EOutOfResources"},
        // Not one of the suite's errors: only its text crosses.
        {"X", std::make_exception_ptr(std::runtime_error("fallo externo")),
         "fallo externo\r\rTipo de error: X (error de la aplicación)"},
        {"G", nullptr, "Tipo de error: G (sin objeto de error)"},
    };
    for (const ErrorCase& errorCase : cases) {
        SCOPED_TRACE(errorCase.tipo);
        const DialogPrompt prompt = mostrado(QString::fromLatin1(errorCase.tipo), errorCase.error, libraries);
        EXPECT_EQ(prompt.text, QString::fromUtf8(errorCase.texto));
        EXPECT_EQ(prompt.caption, kTitulo);
        EXPECT_EQ(prompt.icon, DialogIcon::error);
        EXPECT_EQ(prompt.captions(), QStringList{QStringLiteral("Aceptar")});
    }
}

TEST(TVSiblingLibrariesTest, ErrorLibraryCaptionsAnUntitledFormAsError)
{
    // The empty braces passed as the title below override the default kTitulo with an empty
    // string.
    TVSiblingLibraries libraries{LibraryLoader(kBuildLibraries)};
    const DialogPrompt prompt =
        mostrado(QStringLiteral("X"), std::make_exception_ptr(Exception(QStringLiteral("Sin título"))), libraries, {});
    EXPECT_EQ(prompt.caption, QStringLiteral("Error"));
}

TEST(TVSiblingLibrariesTest, KeepsEachLibraryOnceWhateverTheCaseOfItsName)
{
    TVSiblingLibraries libraries{LibraryLoader(kBuildLibraries)};
    const Library& first = libraries.Libreria(QStringLiteral("VQuDReport.dll"));
    // Comparing addresses proves that both spellings reach the same kept object, not merely two
    // loads of one file.
    EXPECT_EQ(&libraries.Libreria(QStringLiteral("VQUDREPORT.DLL")), &first);
    // The Windows name is mapped to a lower-case file with the extension .so.
    EXPECT_EQ(first.fileName(), construida(QStringLiteral("vqudreport.so")));
}

// The suite's library folder of one test: empty until a test puts a library into it.
class SiblingFolderTest : public testing::Test {
protected:
    // QFile::copy does not overwrite, so each target name can be used once per test. A failed
    // ASSERT leaves only this method, and the calling test goes on.
    void put(const QString& built, const QString& as) const
    {
        ASSERT_TRUE(QFile::copy(construida(built), folder.file(as)));
    }

    // Declared before libraries, whose initializer reads its path. Destruction runs in reverse, so
    // libraries is gone before the folder is removed.
    TempDir folder;
    TVSiblingLibraries libraries{LibraryLoader(folder.path())};
};

TEST_F(SiblingFolderTest, MissingErrorLibraryStillShowsTheErrorThenRaisesTheLoadFailure)
{
    ScriptedResponder responder;
    responder.answer(mrOk);
    // A try block instead of EXPECT_THROW, because the message is checked as well.
    try {
        libraries.MostrarError(0, kTitulo, QStringLiteral("D"),
                               std::make_exception_ptr(EDatabaseError(QStringLiteral("Registro bloqueado"))));
        ADD_FAILURE() << "a missing error library must be reported";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.message(),
                  QStringLiteral("No se ha sido posible cargar la librería de Errores: VQuError.dll."));
    }
    // Must stop the test on failure, since lastPrompt needs a prompt to return.
    ASSERT_EQ(responder.prompts().size(), 1);
    // The fallback box shows only the message with a full stop added: "Registro bloqueado" becomes
    // "Registro bloqueado.", with no kind or class lines.
    EXPECT_EQ(responder.lastPrompt().text, QStringLiteral("Registro bloqueado."));
    EXPECT_EQ(responder.lastPrompt().caption, kTitulo);
}

TEST_F(SiblingFolderTest, ErrorLibraryWithoutItsExportLeavesTheErrorToTheStandardBox)
{
    // Another library under the error library's file name: loading succeeds, but looking up the
    // export does not.
    put(QStringLiteral("vqumanrepo.so"), QStringLiteral("vquerror.so"));
    // A missing export gives null, whereas a missing library raises an exception.
    EXPECT_EQ(libraries.Exportacion(VQu::PGnMostrarError), nullptr);
    const auto error = std::make_exception_ptr(EConvertError(QStringLiteral("Fecha inválida")));
    const DialogPrompt prompt = mostrado(QStringLiteral("C"), error, libraries);
    EXPECT_EQ(prompt.text, QStringLiteral("Fecha inválida."));
    EXPECT_EQ(prompt.icon, DialogIcon::error);
}

TEST_F(SiblingFolderTest, LibraryThatFailedToLoadIsTriedAgain)
{
    // Both ways of loading must raise while the folder is empty. The same libraries object must
    // then succeed once the file is there, so a failed load may not be remembered.
    EXPECT_THROW(libraries.Exportacion(VQu::MostrarPantalla), Exception);
    EXPECT_THROW(libraries.CargarParaUnaLlamada(QStringLiteral("VQuNota.dll")), Exception);
    put(QStringLiteral("vqumanrepo.so"), QStringLiteral("vqumanrepo.so"));
    EXPECT_NE(libraries.Exportacion(VQu::MostrarPantalla), nullptr);
}

} // namespace
