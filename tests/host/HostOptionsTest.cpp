/*
 * Checks how the command line and an INI settings file combine into one set of host options. Each
 * test passes a bare argument list to the fixture's parse, which adds a program name and calls
 * HostOptions::parse; settings files go into a temporary folder that belongs to the fixture
 * object, so no test sees another's file. The cases settle which source wins for a parameter,
 * where the sign-on key comes from, and which argument lists are refused with an Exception.
 */
#include "host/HostOptions.h"
#include "platform/core/Exceptions.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class HostOptionsTest : public ::testing::Test {
protected:
    HostOptions parse(QStringList arguments) const
    {
        // The parser gets a complete argument list, program name first, so the tests can list only
        // the options; parse({}) still passes one element.
        arguments.prepend(QStringLiteral("vorlix-host"));
        return HostOptions::parse(arguments);
    }

    QString writeSettings(const QByteArray& text) const { return dir.write(QStringLiteral("host.ini"), text); }

    TempDir dir;
};

TEST_F(HostOptionsTest, TheSettingsFileGivesTheNineParametersAndOptionsReplaceThem)
{
    // The section is spelled [carga] here and [Carga] in the key test, and both must be read.
    // Parametro8 has a second equals sign that belongs to its value, and the quotes around
    // Parametro9 keep its semicolon in the value without becoming part of it.
    const QString file = writeSettings("[carga]\nParametro1=uno\nParametro2=DCOM\nParametro3=inicio\nParametro4=equipo\n"
                                       "Parametro5=ADMIN\nParametro6=clave\nParametro7=1CSSSSSSSSS\nParametro8=RMT_REGI = 1\n"
                                       "Parametro9=\"1.0;2024\"\n");
    EXPECT_EQ(parse({QStringLiteral("--settings"), file}).loadParameters(),
              QStringList({"uno", "DCOM", "inicio", "equipo", "ADMIN", "clave", "1CSSSSSSSSS", "RMT_REGI = 1", "1.0;2024"}));

    // Seven options replace their parameters, while the first and sixth, "uno" and "clave", still
    // come from the file. The empty --filter counts as given: it turns "RMT_REGI = 1" into an
    // empty text instead of leaving the file's value.
    const HostOptions options = parse({QStringLiteral("--settings"), file, QStringLiteral("--connection"), QStringLiteral("NET"),
                                       QStringLiteral("--start-value"), QStringLiteral("otro"), QStringLiteral("--app-server"),
                                       QStringLiteral("srv"), QStringLiteral("--user"), QStringLiteral("DIGITA"),
                                       QStringLiteral("--rights"), QStringLiteral("1DSSN"), QStringLiteral("--filter"),
                                       QString(), QStringLiteral("--about"), QStringLiteral("2;x"),
                                       QStringLiteral("--screenshot"), QStringLiteral("/tmp/a.png")});
    EXPECT_EQ(options.loadParameters(),
              QStringList({"uno", "NET", "otro", "srv", "DIGITA", "clave", "1DSSN", "", "2;x"}));
    EXPECT_EQ(options.screenshotFile(), QStringLiteral("/tmp/a.png"));
}

TEST_F(HostOptionsTest, TheSignOnKeyComesFromTheFileElseFromTheEnvironment)
{
    // A key in the file wins over the environment; a missing line and an empty one both fall back
    // to it. With neither source the key is empty and parsing still succeeds.
    const struct {
        QByteArray fileLine;
        std::optional<QByteArray> environment;
        QString expected;
    } cases[] = {
        {"Parametro6=del archivo\n", QByteArray("del entorno"), QStringLiteral("del archivo")},
        {"", QByteArray("del entorno"), QStringLiteral("del entorno")},
        {"Parametro6=\n", QByteArray("del entorno"), QStringLiteral("del entorno")},
        {"", std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        // Set again for each case, because parsing is expected to remove the variable.
        ScopedEnvironment key("VX_SIGNON_KEY", c.environment);
        const QString file = writeSettings("[Carga]\nParametro5=ADMIN\n" + c.fileLine);
        // The list counts from zero, so index 5 is Parametro6.
        EXPECT_EQ(parse({QStringLiteral("--settings"), file}).loadParameters().at(5), c.expected) << c.fileLine.constData();
        // Holds for the first case too, where the file's key is used and the variable's value is
        // not. A variable left in place would be inherited by processes started later.
        EXPECT_FALSE(qEnvironmentVariableIsSet("VX_SIGNON_KEY")) << "the key stays in the environment";
    }
}

TEST_F(HostOptionsTest, TheHandOffTakesAProgramAndItsLaunchNumber)
{
    const HostOptions options = parse({QStringLiteral("--hand-off"), QStringLiteral("VZelvant"),
                                       QStringLiteral("--launch-number"), QStringLiteral("4711")});
    EXPECT_EQ(options.handOffProgram(), QStringLiteral("VZelvant"));
    EXPECT_EQ(options.launchNumber(), 4711);
    // Without the option the program is empty, which is how a plain start differs from a hand-off.
    EXPECT_TRUE(parse({}).handOffProgram().isEmpty());
}

TEST_F(HostOptionsTest, RefusesWhatDoesNotHoldTogether)
{
    // One fault per list: a settings file that does not exist, a key given as an option, an option
    // without its value, a stray word, either half of the hand-off alone, a launch number that is
    // no number or is negative, and an empty program name.
    const QStringList cases[] = {{QStringLiteral("--settings"), dir.file(QStringLiteral("falta.ini"))},
                                 {QStringLiteral("--signon-key"), QStringLiteral("x")},
                                 {QStringLiteral("--user")},
                                 {QStringLiteral("suelto")},
                                 {QStringLiteral("--hand-off"), QStringLiteral("VZelvant")},
                                 {QStringLiteral("--launch-number"), QStringLiteral("4711")},
                                 {QStringLiteral("--hand-off"), QStringLiteral("VZelvant"), QStringLiteral("--launch-number"), QStringLiteral("cinco")},
                                 {QStringLiteral("--hand-off"), QStringLiteral("VZelvant"), QStringLiteral("--launch-number"), QStringLiteral("-3")},
                                 {QStringLiteral("--hand-off"), QString(), QStringLiteral("--launch-number"), QStringLiteral("4711")}};
    for (const QStringList& arguments : cases)
        EXPECT_THROW(parse(arguments), Exception) << qPrintable(arguments.join(u' '));
}

} // namespace
