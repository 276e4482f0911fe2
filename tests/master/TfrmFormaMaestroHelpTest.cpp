/*
 * Checks where the form looks for a program's help and what the user gets when there is none. The
 * folder comes from the ServidorWeb setting or from a default, and Ayuda1Click joins it with the
 * program's page. A replaced opener records each target in opened, so no viewer starts. Settings,
 * program name and local files must be in place before the click.
 */
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/system/Launcher.h"
#include "tests/master/MasterFormFixture.h"

#include <QDir>
#include <QFile>

namespace {

class MasterHelpTest : public MasterFormTest {
protected:
    void SetUp() override
    {
        MasterFormTest::SetUp();
        // The opener answers true, so the form takes each target as opened.
        Launcher::setOpener([this](const QString& target) {
            opened << target;
            return true;
        });
        show();
    }
    void TearDown() override
    {
        // The opener refers to this fixture, so it is emptied before the fixture goes away.
        Launcher::setOpener({});
        MasterFormTest::TearDown();
    }

    void setHelpServer(const QString& value) const
    {
        const QString ini = SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\help.ini"));
        QDir().mkpath(QFileInfo(ini).path());
        IniFile(ini).writeString(QStringLiteral("AYUDAS"), QStringLiteral("ServidorWeb"), value);
    }
    QString fallbackPage() const { return SuitePaths::suiteFile(QStringLiteral("c:\\vorlix\\vdblocal\\errayuda.html")); }

    QStringList opened;
};

TEST_F(MasterHelpTest, TheHelpFolderComesFromTheHelpSettingsOrTheDefault)
{
    // Without the setting the default stands as it is; with one, "Ayudas" is appended to the
    // configured folder.
    EXPECT_EQ(TfrmFormaMaestro::CarpetaAyuda(), QStringLiteral("C:\\VorliX\\Ayuda"));
    setHelpServer(QStringLiteral("c:\\Vorlix\\Web"));
    EXPECT_EQ(TfrmFormaMaestro::CarpetaAyuda(), QStringLiteral("c:\\Vorlix\\Web\\Ayudas"));
}

TEST_F(MasterHelpTest, TheProgramsHelpFileOpensFromTheHelpServerOrTheSuitesFolder)
{
    setHelpServer(QStringLiteral("http://ayudas.vorlix.example"));
    form->Ayuda1Click(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QStringLiteral("http://ayudas.vorlix.example/Ayudas/nomina/vzelvant.htm"));

    // The value ERROR counts as no server, which sends the search to the suite's local folder. The
    // page must exist there, and an empty file is enough.
    setHelpServer(QStringLiteral("ERROR"));
    const QString local = SuitePaths::suiteFile(QStringLiteral("C:\\VorliX\\Ayuda\\nomina\\vzelvant.htm"));
    QDir().mkpath(QFileInfo(local).path());
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    form->Ayuda1Click(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QFileInfo(local).canonicalFilePath());
    // The fallback page is written just when no help was found.
    EXPECT_FALSE(QFile::exists(fallbackPage()));
}

TEST_F(MasterHelpTest, AProgramWithoutHelpGetsTheFallbackPageAndNothingOpens)
{
    modulo.gStPrograma = QStringLiteral("VSINAYUD");
    form->Ayuda1Click(nullptr);
    EXPECT_TRUE(opened.isEmpty());
    QFile page(fallbackPage());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = page.readAll().split('\n');
    // Splitting at \n leaves the \r on each line and gives an empty tenth piece after the last
    // one.
    ASSERT_EQ(lines.size(), 10) << "nine lines, each ended";
    EXPECT_EQ(lines[0], "<html>\r");
    EXPECT_EQ(lines[2], "\t\t<title>Corvane </title>\r");
    EXPECT_EQ(lines[4], "\t<body BGCOLOR=\"#cbdbea\">\r");
    EXPECT_EQ(lines[5], "\t  <H1><font face=\"Arial\" size=\"3\"><b>No fue posible localizar el archivo de ayuda "
                        "seleccionado</b></font></H1>\r");
    EXPECT_EQ(lines[6], "\t  <p><font face=\"Arial\" size=\"2\"></font>\r");
    EXPECT_EQ(lines[8], "</html>\r");
}

} // namespace
