/*
 * Checks how Windows paths under the suite folder turn into paths below a configurable root.
 * suiteFile maps program paths to one lower-case tree, whereas userFile keeps the case of the last
 * name and looks for an entry already there. Whatever would lead outside the suite folder raises
 * ESecurityError. The environment decides the root and the library folder, so the cases set or
 * clear its variables for their own scope.
 */
#include "platform/core/SuitePaths.h"

#include "platform/core/Exceptions.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The variable takes its value from the temporary folder, so the folder has to be declared first.
class SuitePathsFixture : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnvironment root{"VORLIX_ROOT", dir.path().toUtf8()};
};

struct MappingCase {
    const char* windowsPath;
    const char* relative;
};

// Uses WithParamInterface because the fixture already derives from Test, and TestWithParam would
// bring in a second Test base.
class SuitePathsMapping : public SuitePathsFixture, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(SuitePathsMapping, SuiteFilesFormOneLowerCaseTree)
{
    EXPECT_EQ(SuitePaths::suiteFile(GetParam().windowsPath), dir.path() + GetParam().relative);
}

// The drive letter plays no part, both slashes separate, and dot parts, doubled separators and a
// trailing one disappear. Lower case reaches beyond ASCII, and the suite folder itself maps to the
// root with nothing appended.
INSTANTIATE_TEST_SUITE_P(Paths, SuitePathsMapping,
    ::testing::Values(MappingCase{"c:\\Vorlix\\Version\\textos.ini", "/version/textos.ini"},
        MappingCase{"C:\\VORLIX\\Version\\Textos.ini", "/version/textos.ini"},
        MappingCase{"c:\\Vorlix\\Version\\help.ini", "/version/help.ini"},
        MappingCase{"c:/vorlix/Consultas/TFrmZelvant", "/consultas/tfrmzelvant"},
        MappingCase{"C:\\Vorlix\\Wemb\\nm\\wrk\\", "/wemb/nm/wrk"},
        MappingCase{"C:\\VorliX\\Ayuda", "/ayuda"},
        MappingCase{"c:\\Vorlix\\.\\Version\\\\Ñandú.INI", "/version/ñandú.ini"},
        MappingCase{"d:\\Vorlix\\Version", "/version"},
        MappingCase{"c:\\Vorlix", ""}));

// The parameter is a QString because one case holds a null character, at which a plain C string
// would end.
class SuitePathsRefusal : public SuitePathsFixture, public ::testing::WithParamInterface<QString> {};

TEST_P(SuitePathsRefusal, PathsOutsideTheSuiteFolderAreRefused)
{
    EXPECT_THROW(SuitePaths::suiteFile(GetParam()), ESecurityError);
}

// Besides paths that climb out, this refuses those without a drive and root. The folder name must
// match as a whole, so Vorlixx does not pass for Vorlix.
INSTANTIATE_TEST_SUITE_P(Paths, SuitePathsRefusal,
    ::testing::Values(QString("c:\\Windows\\win.ini"), QString("c:\\Vorlix\\..\\etc\\passwd"),
        QString("c:\\Vorlix\\Version\\..\\..\\x"), QString("\\Vorlix\\Version"), QString("Vorlix\\Version"),
        QString("c:Vorlix\\Version"), QString("c:\\"), QString(""), QString("c:\\Vorlixx\\a"),
        QString("c:\\Vorlix\\a") + QChar(0) + "b"));

TEST_F(SuitePathsFixture, UserNamesKeepTheirCaseAndFindAnEntryThatDiffersInCase)
{
    const QString folder = SuitePaths::ensureFolder(SuitePaths::suiteFile("c:\\Vorlix\\Consultas\\TFrmZelvant"));
    EXPECT_EQ(SuitePaths::userFile("c:\\Vorlix\\Consultas\\TFrmZelvant", "Ventas Marzo.vqb"), folder + "/Ventas Marzo.vqb");

    // With this file in place, a request in other letter case must return the stored spelling.
    // Otherwise saving would create a second file beside it.
    dir.write("consultas/tfrmzelvant/SQL001.vqb", "[SQL]\r\n");
    EXPECT_EQ(SuitePaths::userFile("C:\\VORLIX\\CONSULTAS\\TFRMZELVANT", "sql001.VQB"), folder + "/SQL001.vqb");

    // Now both spellings exist, and an exact match wins over one that differs in case.
    dir.write("consultas/tfrmzelvant/sql001.vqb", "[SQL]\r\n");
    EXPECT_EQ(SuitePaths::userFile("c:\\Vorlix\\Consultas\\TFrmZelvant", "sql001.vqb"), folder + "/sql001.vqb");
    EXPECT_EQ(SuitePaths::userFile("c:\\Vorlix\\Consultas\\TFrmZelvant", "SQL001.vqb"), folder + "/SQL001.vqb");
}

TEST_F(SuitePathsFixture, UserNamesThatLeaveTheirFolderAreRefused)
{
    // Names must be a single plain component. Two dots are refused even inside a name, as in x..y,
    // although that would not climb.
    const QString refused[] = {"", ".", "..", "../x", "a/b", "a\\b", "x..y", "c:x", "C:\\x", QString("a") + QChar(0) + "b"};
    for (const QString& name : refused)
        EXPECT_THROW(SuitePaths::userFile("c:\\Vorlix\\Consultas", name), ESecurityError) << name.toStdString();
    // The folder argument passes the same check as in suiteFile, even when the name is harmless.
    EXPECT_THROW(SuitePaths::userFile("c:\\Windows", "a.txt"), ESecurityError);
}

TEST_F(SuitePathsFixture, EnsureFolderCreatesParentsAndRaisesWhenItCannot)
{
    const QString folder = SuitePaths::suiteFile("c:\\Vorlix\\Wemb\\nm\\wrk\\ANA");
    EXPECT_EQ(SuitePaths::ensureFolder(folder), folder);
    EXPECT_TRUE(QDir(folder).exists());
    // A plain file occupies the parent's name, so the folder below it cannot be made.
    dir.write("ocupado", "un archivo");
    EXPECT_THROW(SuitePaths::ensureFolder(dir.file("ocupado/sub")), EInOutError);
}

TEST(SuitePathsRoot, EnvironmentChoosesTheRootAndTheLibraryFolder)
{
    // Both variables are cleared first, since values from the machine running the tests would hide
    // the fallbacks.
    const ScopedEnvironment noRoot("VORLIX_ROOT", std::nullopt);
    const ScopedEnvironment noLib("VORLIX_LIB_DIR", std::nullopt);
    {
        const ScopedEnvironment data("XDG_DATA_HOME", QByteArray("/srv/datos"));
        EXPECT_EQ(SuitePaths::root(), "/srv/datos/vorlix");
        EXPECT_EQ(SuitePaths::libraryFolder(), "/srv/datos/vorlix/lib");
    }
    {
        // A relative data folder is ignored and the default below the home folder is used instead.
        const ScopedEnvironment relative("XDG_DATA_HOME", QByteArray("datos"));
        EXPECT_EQ(SuitePaths::root(), QDir::homePath() + "/.local/share/vorlix");
    }
    const ScopedEnvironment root("VORLIX_ROOT", QByteArray("/opt/vorlix/"));
    EXPECT_EQ(SuitePaths::root(), "/opt/vorlix");
    EXPECT_EQ(SuitePaths::suiteFile("c:\\Vorlix\\Version\\Textos.ini"), "/opt/vorlix/version/textos.ini");
    // An explicit library folder takes precedence over the lib folder below the root.
    const ScopedEnvironment lib("VORLIX_LIB_DIR", QByteArray("/usr/lib/vorlix"));
    EXPECT_EQ(SuitePaths::libraryFolder(), "/usr/lib/vorlix");
    // Left relative for the library loader to refuse, not resolved against the working folder.
    const ScopedEnvironment relativeLib("VORLIX_LIB_DIR", QByteArray("./lib//vorlix/"));
    EXPECT_EQ(SuitePaths::libraryFolder(), "lib/vorlix");
}

} // namespace
