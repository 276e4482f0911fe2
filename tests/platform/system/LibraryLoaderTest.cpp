/*
 * Checks that LibraryLoader loads libraries from one folder alone and tells a refusal from a
 * failed load. The fixture places the same library inside and beside the allowed folder and adds
 * links between them. A name that could lead elsewhere raises ESecurityError, while an acceptable
 * path whose file is absent or broken raises another Exception. A successful load yields a Library
 * that owns the handle and resolves exports; the static loadLibrary applies the same rules to the
 * folder named by VORLIX_LIB_DIR.
 */
#include "platform/system/LibraryLoader.h"

#include "platform/core/Exceptions.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Answer = int (*)();

// A library folder holding the test library, its twin in a folder beside it, and links that stay
// inside or lead outside.
class LibraryLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test judges the loader
        // on an incomplete folder.
        ASSERT_TRUE(QDir().mkpath(lib()));
        ASSERT_TRUE(QDir().mkpath(outside()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_LIBRARY), lib() + QStringLiteral("/vxtestlib.so")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_LIBRARY), outside() + QStringLiteral("/vxtestlib.so")));
        ASSERT_TRUE(QFile::link(outside() + QStringLiteral("/vxtestlib.so"), lib() + QStringLiteral("/escape.so")));
        ASSERT_TRUE(QFile::link(lib() + QStringLiteral("/vxtestlib.so"), lib() + QStringLiteral("/inner.so")));
    }

    QString lib() const { return temp.file(QStringLiteral("lib")); }
    QString outside() const { return temp.file(QStringLiteral("outside")); }
    LibraryLoader loader() const { return LibraryLoader(lib()); }

    TempDir temp;
};

TEST_F(LibraryLoaderTest, RefusesEveryNameThatCouldLoadFromElsewhere)
{
    // The copy in the outside folder exists and could be loaded, so absence cannot be what stops
    // the paths leading to it. The "libx" and "sub" folders do not exist, and these names still
    // count as refused, not as missing libraries.
    const QString names[] = {
        QString(),
        QStringLiteral("vxtestlib.so"),                     // bare name: the search path would decide
        QStringLiteral("libc.so.6"),
        QStringLiteral("lib/vxtestlib.so"),                 // relative: the working folder would decide
        QStringLiteral("./vxtestlib.so"),
        QStringLiteral("..\\VxTestLib.dll"),
        lib() + QStringLiteral("/../outside/vxtestlib.so"),
        lib() + QStringLiteral("/sub/../vxtestlib.so"),     // even a ".." that comes back is refused
        outside() + QStringLiteral("/vxtestlib.so"),
        temp.path() + QStringLiteral("/libx/vxtestlib.so"), // a sibling folder sharing the prefix
        lib() + QStringLiteral("/escape.so"),               // a link leading outside
    };
    for (const QString& name : names)
        EXPECT_THROW(loader().load(name), ESecurityError) << name.toStdString();
}

TEST_F(LibraryLoaderTest, LoadsByAbsolutePathAndResolvesExports)
{
    const Library library = loader().load(lib() + QStringLiteral("/vxtestlib.so"));
    ASSERT_TRUE(library.isLoaded());
    // An exported C symbol carries no type, so Answer has to match the signature of vxTestAnswer;
    // a mismatch would go unnoticed until the call.
    const auto answer = library.resolveAs<Answer>("vxTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // An unknown export gives null, not an exception, so callers must check before they call.
    EXPECT_EQ(library.resolve("noSuchExport"), nullptr);
}

TEST_F(LibraryLoaderTest, MapsAWindowsFileNameToTheLowerCaseLibraryOfTheFolder)
{
    // "VxTestLib.dll" is lowered and its extension exchanged, giving "vxtestlib.so" in the
    // canonical folder. The expected path is canonical because the loader resolves links before it
    // loads.
    const QString expected = QFileInfo(lib()).canonicalFilePath() + QStringLiteral("/vxtestlib.so");
    for (const char* name : {"VxTestLib.dll", "VXTESTLIB.DLL"}) {
        const Library library = loader().load(QString::fromLatin1(name));
        EXPECT_EQ(library.fileName(), expected) << name;
        EXPECT_NE(library.resolve("vxTestAnswer"), nullptr);
    }
    EXPECT_THROW(loader().load(QStringLiteral("VQuError.dll")), Exception);
}

TEST_F(LibraryLoaderTest, FollowsALinkThatStaysInsideAndLoadsItsTarget)
{
    // The result names the target, not the link, so loading it opens the very file that was
    // judged.
    EXPECT_EQ(loader().checkedPath(lib() + QStringLiteral("/inner.so")),
              QFileInfo(lib()).canonicalFilePath() + QStringLiteral("/vxtestlib.so"));
}

TEST_F(LibraryLoaderTest, AMissingOrBrokenLibraryIsALoadFailureNotARefusal)
{
    // This file lies in the allowed folder and passes the path rules; it fails when the system
    // tries to load it.
    temp.write(QStringLiteral("lib/broken.so"), "not a library");
    const QString names[] = {lib() + QStringLiteral("/missing.so"), lib() + QStringLiteral("/broken.so")};
    for (const QString& name : names) {
        // The handler for ESecurityError stands first, so a refusal cannot pass for the load
        // failure expected here. The message must contain the file name, which tells the user what
        // is absent or damaged.
        try {
            loader().load(name);
            ADD_FAILURE() << "loaded " << name.toStdString();
        } catch (const ESecurityError& e) {
            ADD_FAILURE() << "refused " << e.what();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QFileInfo(name).fileName())) << e.what();
        }
    }
}

TEST_F(LibraryLoaderTest, AMissingOrRelativeFolderRefusesEverything)
{
    EXPECT_THROW(LibraryLoader(temp.file(QStringLiteral("none"))).load(QStringLiteral("VxTestLib.dll")), ESecurityError);
    const QString previous = QDir::currentPath();
    // From this working folder "lib" does lead to the real library folder, so the refusal is due
    // to the path being relative, not to a missing folder. The working folder belongs to the whole
    // process and is put back afterwards.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    EXPECT_THROW(LibraryLoader(QStringLiteral("lib")).load(QStringLiteral("VxTestLib.dll")), ESecurityError);
    QDir::setCurrent(previous);
}

TEST_F(LibraryLoaderTest, UnloadAndMoveKeepTheHandleConsistent)
{
    Library first = loader().load(QStringLiteral("VxTestLib.dll"));
    // The move hands the handle over and leaves first empty but usable: it reports that nothing is
    // loaded and resolves to null.
    Library second = std::move(first);
    EXPECT_FALSE(first.isLoaded());
    EXPECT_EQ(first.resolve("vxTestAnswer"), nullptr);
    ASSERT_TRUE(second.isLoaded());
    EXPECT_EQ(second.resolveAs<Answer>("vxTestAnswer")(), 42);
    // A function address obtained earlier is invalid once the library is unloaded, so the call
    // above has to come before this step.
    second.unload();
    EXPECT_FALSE(second.isLoaded());
    EXPECT_EQ(second.resolve("vxTestAnswer"), nullptr);
}

TEST_F(LibraryLoaderTest, TheSuiteLoaderUsesTheConfiguredLibraryFolder)
{
    const ScopedEnvironment folder("VORLIX_LIB_DIR", QFile::encodeName(lib()));
    const Library library = LibraryLoader::loadLibrary(QStringLiteral("VxTestLib.dll"));
    EXPECT_NE(library.resolve("vxTestAnswer"), nullptr);
    EXPECT_THROW(LibraryLoader::loadLibrary(outside() + QStringLiteral("/vxtestlib.so")), ESecurityError);
}

TEST_F(LibraryLoaderTest, TheSuiteLoaderRefusesARelativeConfiguredFolder)
{
    const ScopedEnvironment folder("VORLIX_LIB_DIR", QByteArray("lib"));
    const QString previous = QDir::currentPath();
    // Makes the relative "lib" lead to an existing folder, which leaves its form as the reason for
    // the refusal.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    EXPECT_THROW(LibraryLoader::loadLibrary(QStringLiteral("VxTestLib.dll")), ESecurityError);
    QDir::setCurrent(previous);
}

} // namespace
