#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "platform/core/Exceptions.h"
#include "platform/system/TaskAdministrator.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

// The module's form has shown and run its start-up by then.
constexpr int ScreenshotDelayMs = 600;

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The module never ends the process; it asks its application object, and the host obliges.
void quitOnTerminate()
{
    if (Application* module = Application::current())
        QObject::connect(module, &Application::terminateRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void captureLater(HostWindow& window, const QString& fileName, int& exitCode)
{
    QTimer::singleShot(ScreenshotDelayMs, &window, [&window, fileName, &exitCode] {
        if (window.grab().save(fileName, "PNG")) {
            say(QStringLiteral("Captura guardada en %1").arg(fileName));
        } else {
            say(QStringLiteral("No se pudo guardar la captura en %1").arg(fileName));
            exitCode = 1;
        }
        QCoreApplication::quit();
    });
}

int run(QApplication& application, const HostOptions& options)
{
    ModuleLibrary module;
    HostWindow window(module);
    window.embed(module.load(options.loadParameters()));
    quitOnTerminate();
    window.show();
    int exitCode = 0;
    if (!options.screenshotFile().isEmpty())
        captureLater(window, options.screenshotFile(), exitCode);
    const int loopCode = application.exec();
    module.unload();
    return exitCode != 0 ? exitCode : loopCode;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // The command line is read under an application object that needs no display, so that help,
        // the hand-off and a wrong command line answer where no display can be opened.
        std::optional<HostOptions> options;
        {
            QCoreApplication commandLine(argc, argv);
            options = HostOptions::parse(commandLine.arguments());
            if (options->helpRequested()) {
                say(HostOptions::usage());
                return 0;
            }
        }
        if (!options->handOffProgram().isEmpty()) {
            TaskAdministrator::handOffLaunch(options->handOffProgram(), options->launchNumber(), 0);
            return 0;
        }
        QApplication application(argc, argv);
        application.setApplicationName(QStringLiteral("vorlix-host"));
        return run(application, *options);
    } catch (const Exception& error) {
        say(error.message());
    } catch (const std::exception& error) {
        say(QString::fromLocal8Bit(error.what()));
    }
    return 1;
}
