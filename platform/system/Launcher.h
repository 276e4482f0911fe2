#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts programs and hands links and documents to the desktop. Programs get an argument list,
// never a command line a shell would split; only web and mail links and documents of known kinds
// go to the desktop, since its default handler for anything else may be a program.
class Launcher {
public:
    // Receives the checked link, or the resolved absolute path of the document.
    using Opener = std::function<bool(const QString& target)>;

    // Starts the program detached from this process; false when it cannot be started.
    static bool startProgram(const QString& program, const QStringList& arguments);

    // Opens an http, https or mailto link, or an existing regular, non-executable local document
    // whose extension is one of documentExtensions(). Raises ESecurityError for anything else;
    // returns what the opener returns.
    static bool shellOpen(const QString& target);
    static const QStringList& documentExtensions();

    // The desktop's opener by default; tests put theirs in its place. An empty one restores the default.
    static const Opener& opener();
    static void setOpener(Opener opener);
};
