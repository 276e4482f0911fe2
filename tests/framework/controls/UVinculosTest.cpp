/*
 * Checks the helpers behind links to web pages and to the suite's programs. Parameters travel as a
 * code three times as long as their text; the address builder decodes what follows K=, puts in the
 * company and the filter, and codes it again. Programs are started by path, which must be absolute
 * and resolve inside the suite's root, supplied by the fixture through VORLIX_ROOT.
 */
#include "framework/controls/UVinculos.h"

#include "platform/core/Exceptions.h"
#include "tests/platform/ui/StrictScripts.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QThread>

namespace {

class UVinculosTest : public StrictScripts {};

TEST_F(UVinculosTest, TheCodingGivesBackEveryTextItCanWrite)
{
    // The last text has 254 characters, one fewer than the length refused in the next test.
    const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("pag=3&usu=ADM&1"),
                             QStringLiteral("Ñandú ¿sí? \"x\""), QString(254, u'z')};
    for (const QString& text : texts) {
        const QString code = CodificarParametros(text);
        EXPECT_EQ(code.size(), text.size() * 3);
        EXPECT_EQ(DecodificarParametros(code), text) << text.toStdString();
    }
    EXPECT_NE(CodificarParametros(QStringLiteral("ab")), CodificarParametros(QStringLiteral("ba")));
}

TEST_F(UVinculosTest, TheCodingRefusesWhatItCannotWriteAndWhatIsNoCode)
{
    EXPECT_THROW(CodificarParametros(QString(255, u'z')), EConvertError);
    EXPECT_THROW(CodificarParametros(QStringLiteral("a\tb")), EConvertError);
    EXPECT_THROW(CodificarParametros(QString(QChar(0x4E2D))), EConvertError);
    // "1x2" holds a non-digit; "050" is all digits and is refused all the same.
    EXPECT_THROW(DecodificarParametros(QStringLiteral("1x2")), EConvertError);
    EXPECT_THROW(DecodificarParametros(QStringLiteral("050")), EConvertError);
}

TEST_F(UVinculosTest, DecodingStopsAtTheFirstTildeAndIgnoresAPartialGroup)
{
    // A tilde can be coded but not read back, so a text containing one loses it and whatever
    // follows.
    const QString code = CodificarParametros(QStringLiteral("abc~def"));
    EXPECT_EQ(DecodificarParametros(code), QStringLiteral("abc"));
    EXPECT_EQ(DecodificarParametros(CodificarParametros(QStringLiteral("xy")) + QStringLiteral("12")), QStringLiteral("xy"));
}

TEST_F(UVinculosTest, TheAddressCarriesTheCompanyAndTheFilter)
{
    const QString base = QStringLiteral("http://intranet/pagina.aspx?K=");
    // The third part's leading number is the company, replaced wherever it recurs in that part:
    // with company 7, "12abc12" becomes "7abc7", while "x12" has no leading number and stays. The
    // filter is appended in quotes as a further part, even when empty, but with seven parts it
    // joins the last one after a space.
    const struct {
        QString parameters;
        QString filter;
        QString expected;
    } cases[] = {
        {QStringLiteral("a&b&12abc12&d"), QString(), QStringLiteral("a&b&7abc7&d&\"\"")},
        {QStringLiteral(" a&b&x12&d "), QStringLiteral("AND X=1"), QStringLiteral("a&b&x12&d&\"AND X=1\"")},
        {QStringLiteral("a&b"), QString(), QStringLiteral("a&b&\"\"")},
        {QStringLiteral("a&b&1&d&e&f&g"), QStringLiteral("AND X=1"), QStringLiteral("a&b&7&d&e&f&g \"AND X=1\"")},
    };
    for (const auto& c : cases) {
        const QString address = DireccionVinculoWeb(base + CodificarParametros(c.parameters), 7, c.filter);
        ASSERT_TRUE(address.startsWith(base));
        EXPECT_EQ(DecodificarParametros(address.mid(base.size())), c.expected) << c.parameters.toStdString();
    }
    const QString lower = QStringLiteral("http://intranet/p.aspx?k=") + CodificarParametros(QStringLiteral("a&b&5"));
    EXPECT_EQ(DecodificarParametros(DireccionVinculoWeb(lower, 9, {}).section(QStringLiteral("k="), 1)),
              QStringLiteral("a&b&9&\"\""));
    // Without a K parameter there is nothing to rewrite, and the filter is dropped too.
    EXPECT_EQ(DireccionVinculoWeb(QStringLiteral("http://intranet/p.aspx"), 9, QStringLiteral("AND X=1")),
              QStringLiteral("http://intranet/p.aspx"));
}

TEST_F(UVinculosTest, WithoutACompanyFieldTheApplicationsCompanyIsTaken)
{
    // The tag is wider than the result: 70000 loses 65536 in qint16 and comes back as 4464.
    application.setTag(70000);
    QObject component;
    EXPECT_EQ(EmpresaVinculo(nullptr, &component), qint16(70000));
}

// A suite root holding a program that writes its first argument to the file its second one names.
class ProgramaVinculoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("bin"))));
        // The quoted "$1" keeps "COD_EMPL = 7" in one piece, and printf adds no line end, so the
        // file matches exactly.
        const QString program = dir.write(QStringLiteral("bin/vinculo"), "#!/bin/sh\nprintf %s \"$1\" > \"$2\"\n");
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    static QByteArray waitForFile(const QString& fileName)
    {
        const QDeadlineTimer deadline(10000);
        QByteArray contents;
        // The program may still be running when the start call returns, so the file is polled. An
        // empty read means keep waiting, because the shell creates the file before printf fills
        // it. After ten seconds the empty result fails the caller's comparison.
        while (contents.isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(20);
            QFile file(fileName);
            if (file.open(QIODevice::ReadOnly))
                contents = file.readAll();
        }
        return contents;
    }

    // Declared before root, whose initialiser needs its path.
    TempDir dir;
    ScopedEnvironment root{"VORLIX_ROOT", dir.path().toUtf8()};
};

TEST_F(ProgramaVinculoTest, TheSuitesProgramsRunWithTheirArguments)
{
    const QString programs[] = {QStringLiteral("c:\\Vorlix\\Bin\\Vinculo"), dir.file(QStringLiteral("bin/vinculo")),
                                dir.file(QStringLiteral("bin/../bin/vinculo"))};
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        const QString received = dir.file(QStringLiteral("recibido"));
        // Otherwise the previous round's output would satisfy the wait.
        QFile::remove(received);
        IniciarProgramaVinculo(program, {QStringLiteral("COD_EMPL = 7"), received});
        EXPECT_EQ(waitForFile(received), "COD_EMPL = 7");
    }
}

TEST_F(ProgramaVinculoTest, ProgramsOutsideTheSuiteAreRefused)
{
    // With PATH and the current directory pointing into the suite, bare and relative names could
    // find the real program, so their refusal comes from the rule and not from a missing file.
    const ScopedEnvironment path("PATH", QFile::encodeName(dir.file(QStringLiteral("bin"))));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The "-otra" path shares the root's leading text without lying under it, and the ".." paths
    // climb out of it.
    const QString programs[] = {QStringLiteral("vinculo"), QStringLiteral("bin/vinculo"), QStringLiteral("./bin/vinculo"),
                                QStringLiteral("/bin/true"), dir.file(QStringLiteral("../bin/vinculo")),
                                dir.path() + QStringLiteral("-otra/bin/vinculo"), QStringLiteral("c:\\Windows\\notepad.exe"),
                                QStringLiteral("c:\\Vorlix\\..\\bin\\vinculo"), QString()};
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_THROW(IniciarProgramaVinculo(program, {QStringLiteral("x"), dir.file(QStringLiteral("recibido"))}),
                     ESecurityError);
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("recibido"))));
}

} // namespace
