/*
 * Checks which targets Launcher hands to the desktop, in what form, and which it refuses, without
 * opening anything. The fixture installs an opener that records each target in opened and replies
 * with answer, then fills a temporary folder with documents, scripts and links that look alike by
 * name. Starting a program takes another path: it runs a real process, which is observed through
 * the file it writes.
 */
#include "platform/system/Launcher.h"

#include "platform/core/Exceptions.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Records what would have gone to the desktop instead of opening it.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        Launcher::setOpener([this](const QString& target) {
            opened << target;
            return answer;
        });
        temp.write(QStringLiteral("acta.pdf"), "%PDF-1.4");
        temp.write(QStringLiteral("NOTA.TXT"), "nota");
        temp.write(QStringLiteral("script.sh"), "#!/bin/sh\n");
        temp.write(QStringLiteral("noextension"), "x");
        // These entries have an allowed extension but are no plain documents: a folder, a file
        // with the execute permission and a link to a script. They show that the extension alone
        // does not decide.
        QDir().mkpath(temp.file(QStringLiteral("folder.pdf")));
        QFile(temp.write(QStringLiteral("runnable.pdf"), "#!/bin/sh\n"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::link(temp.file(QStringLiteral("script.sh")), temp.file(QStringLiteral("trap.pdf")));
        QFile::link(temp.file(QStringLiteral("acta.pdf")), temp.file(QStringLiteral("alias.pdf")));
    }
    // The recording lambda captures this and is installed through a static call. Left in place, it
    // would be called on a destroyed fixture by a later test.
    void TearDown() override { Launcher::setOpener({}); }

    TempDir temp;
    QStringList opened;
    bool answer = true;
};

TEST_F(LauncherTest, OpensWebAndMailLinksAndKnownDocuments)
{
    // Documents are passed on by canonical path, so the expected text must be resolved too; the
    // temporary folder may itself lie behind a link.
    const auto resolved = [this](const char* name) { return QFileInfo(temp.file(QString::fromLatin1(name))).canonicalFilePath(); };
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("http://intranet.example.com/ayuda?K=123"), QStringLiteral("http://intranet.example.com/ayuda?K=123")},
        {QStringLiteral("HTTPS://Example.com/a b"), QStringLiteral("https://example.com/a%20b")},
        {QStringLiteral("mailto:rrhh@example.com"), QStringLiteral("mailto:rrhh@example.com")},
        {temp.file(QStringLiteral("acta.pdf")), resolved("acta.pdf")},
        {temp.file(QStringLiteral("NOTA.TXT")), resolved("NOTA.TXT")},
        // A link inside the allow-list is opened as the file it leads to.
        {temp.file(QStringLiteral("alias.pdf")), resolved("acta.pdf")},
    };
    for (const auto& [target, expected] : cases) {
        opened.clear();
        EXPECT_TRUE(Launcher::shellOpen(target)) << target.toStdString();
        EXPECT_EQ(opened, QStringList{expected});
    }
}

TEST_F(LauncherTest, RefusesOtherSchemesProgramsAndMissingDocuments)
{
    const QString targets[] = {
        QStringLiteral("ftp://example.com/file.pdf"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("smb://server/share/a.pdf"),
        QStringLiteral("http://"),
        QStringLiteral("mailto:"),
        QStringLiteral("c:\\Vorlix\\Wemb\\acta.pdf"),
        temp.file(QStringLiteral("script.sh")),
        temp.file(QStringLiteral("noextension")),
        temp.file(QStringLiteral("missing.pdf")),
        temp.file(QStringLiteral("folder.pdf")),
        temp.file(QStringLiteral("trap.pdf")),
        temp.file(QStringLiteral("runnable.pdf")),
        QString(),
    };
    for (const QString& target : targets)
        EXPECT_THROW(Launcher::shellOpen(target), ESecurityError) << target.toStdString();
    // The exception alone would not show that the opener was left uncalled before the refusal.
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
}

TEST_F(LauncherTest, ReportsWhatTheOpenerReportsAndRestoresTheDesktopOpener)
{
    answer = false;
    // A negative reply from the opener becomes the return value; exceptions are kept for refused
    // targets.
    EXPECT_FALSE(Launcher::shellOpen(QStringLiteral("https://example.com")));
    Launcher::setOpener({});
    EXPECT_TRUE(bool(Launcher::opener()));
}

// The arguments must reach the program as they are: a shell joining them would run the second one.
TEST_F(LauncherTest, StartProgramPassesEveryArgumentUnsplit)
{
    const QString out = temp.file(QStringLiteral("args.txt"));
    const QString marker = temp.file(QStringLiteral("pwned"));
    // With "-c", the argument after the script becomes $0, here the output file, and the rest
    // become "$@". Printing each one followed by "|" makes the borders visible. Writing to a
    // ".tmp" name and renaming it keeps the loop below from reading a half-written file.
    const QStringList arguments = {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\""),
                                   out, QStringLiteral("a b"), QStringLiteral("; touch ") + marker, QStringLiteral("$HOME")};
    ASSERT_TRUE(Launcher::startProgram(QStringLiteral("/bin/sh"), arguments));
    // The program may still be running when startProgram returns, so the file is polled every 20
    // ms for up to ten seconds. If it does not appear, the comparison fails.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(temp.read(QStringLiteral("args.txt")), QByteArray("a b|; touch ") + QFile::encodeName(marker) + "|$HOME|");
    // The marker would exist if the text after the semicolon had been run as a command.
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(Launcher::startProgram(temp.file(QStringLiteral("no-such-program")), {}));
}

} // namespace
