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

    int run(const QStringList& arguments, const QString& signOnKey)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

} // namespace
