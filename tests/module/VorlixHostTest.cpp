#include "platform/core/Registry.h"
#include "tests/module/DemoSuiteRoot.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The host as a user starts it: its own process on the offscreen platform, signed on to the demo
// server from a settings file and the environment.
class VorlixHostTest : public ::testing::Test {
protected:
    void writeSettings()
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Carga]\nParametro2=NET\nParametro5=ADMIN\nParametro7=1CSSSSSSSSS\nParametro9=1.0;2024-06-01\n");
    }

    enum class Display { Offscreen, None };

    int run(const QStringList& arguments, const QString& signOnKey, Display display = Display::Offscreen)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display == Display::Offscreen)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("VX_SIGNON_KEY"), signOnKey);
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(VX_HOST_BINARY), arguments);
        EXPECT_TRUE(host.waitForFinished(120000));
        errors = QString::fromLocal8Bit(host.readAllStandardError());
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    }

    DemoSuiteRoot root;
    const QString settings = root.file(QStringLiteral("host.ini"));
    const QString screenshot = root.file(QStringLiteral("host.png"));
    QString errors;
};

TEST_F(VorlixHostTest, ScreenshotShowsTheSignedOnFormAndEnds)
{
    writeSettings();
    ASSERT_EQ(run({QStringLiteral("--settings"), settings, QStringLiteral("--screenshot"), screenshot}, DemoSuiteRoot::Secret), 0)
        << qPrintable(errors);
    const QImage image(screenshot);
    ASSERT_FALSE(image.isNull());
    // The form's client area, plus what the size export takes off for its frame.
    EXPECT_EQ(image.size(), QSize(918, 749));
    EXPECT_FALSE(errors.contains(DemoSuiteRoot::Secret));
}

TEST_F(VorlixHostTest, RefusesACommandLineThatDoesNotHoldTogether)
{
    const QStringList cases[] = {{QStringLiteral("--settings"), root.file(QStringLiteral("falta.ini"))},
                                 {QStringLiteral("--signon-key"), QStringLiteral("x")},
                                 {QStringLiteral("suelto")}};
    for (const QStringList& arguments : cases) {
        EXPECT_EQ(run(arguments, DemoSuiteRoot::Secret), 1) << qPrintable(arguments.join(u' '));
        EXPECT_FALSE(QFile::exists(screenshot));
    }
}

// The command line is read before anything needs a display: help, the launch hand-off and a wrong
// command line all answer where no display can be opened.
TEST_F(VorlixHostTest, AnswersWithoutADisplayWhenNoWindowIsAsked)
{
    ASSERT_EQ(run({QStringLiteral("--help")}, QString(), Display::None), 0) << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("--hand-off"))) << qPrintable(errors);

    ASSERT_EQ(run({QStringLiteral("--hand-off"), QStringLiteral("VZelvant"), QStringLiteral("--launch-number"),
                   QStringLiteral("4711")}, QString(), Display::None), 0) << qPrintable(errors);
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\VORLIX\\VZelvant"), false));
    EXPECT_EQ(registry.readInteger(QStringLiteral("HANDLE")), 4711);
    EXPECT_EQ(registry.readInteger(QStringLiteral("ADMON")), 0);

    EXPECT_EQ(run({QStringLiteral("suelto")}, QString(), Display::None), 1) << qPrintable(errors);
}

} // namespace
