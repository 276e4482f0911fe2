/*
 * Checks a link or document and hands it to the current opener, by default xdg-open. shellOpen()
 * sorts the target by its scheme, and checkedLink() or checkedDocument() either returns a
 * normalised text or raises through refuse(). The opener is one process-wide value that
 * setOpener() replaces; the checks run whichever opener is set.
 */
#include "platform/system/Launcher.h"

#include "platform/core/Exceptions.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const QStringList kLinkSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};

// True means that xdg-open was started, not that the document was shown.
bool openOnDesktop(const QString& target)
{
    return Launcher::startProgram(QStringLiteral("xdg-open"), {target});
}

Launcher::Opener& currentOpener()
{
    static Launcher::Opener opener = openOnDesktop;
    return opener;
}

[[noreturn]] void refuse(const QString& target, const QString& reason)
{
    throw ESecurityError(QStringLiteral("No se abre %1: %2").arg(target, reason));
}

// A scheme of one letter is a Windows drive, so such a text is taken for a path.
bool looksLikeLink(const QString& target)
{
    // "C:/a.pdf" has the scheme "c" and "a.pdf" has none, so both are paths. A "file:" target
    // counts as a link and is then refused by checkedLink().
    return QUrl(target).scheme().size() > 1;
}

QString checkedLink(const QString& target)
{
    const QUrl url(target);
    if (!url.isValid())
        refuse(target, QStringLiteral("el enlace está mal formado"));
    const QString scheme = url.scheme().toLower();
    if (!kLinkSchemes.contains(scheme))
        refuse(target, QStringLiteral("solo se abren enlaces http, https y mailto"));
    const bool mail = scheme == QStringLiteral("mailto");
    // A mailto link has no host; its address is in the path.
    if (mail ? url.path().isEmpty() : url.host().isEmpty())
        refuse(target, QStringLiteral("el enlace no indica servidor ni dirección"));
    return url.toString(QUrl::FullyEncoded);
}

// The extension is checked on the file that is finally opened, so a link named ".pdf" that leads
// to a program is refused.
QString checkedDocument(const QString& target)
{
    // Follows symbolic links and gives an empty path when the file does not exist.
    const QFileInfo resolved(QFileInfo(target).canonicalFilePath());
    if (resolved.filePath().isEmpty() || !resolved.isFile())
        refuse(target, QStringLiteral("el documento no existe"));
    // Only the part after the last dot counts: "a.pdf.sh" is judged as "sh".
    if (!Launcher::documentExtensions().contains(resolved.suffix().toLower()))
        refuse(target, QStringLiteral("no se abren documentos de este tipo"));
    // The desktop may run a document it is allowed to execute, whatever its name says.
    if (resolved.isExecutable())
        refuse(target, QStringLiteral("el archivo es ejecutable"));
    // Returns the resolved path, not the given one, so the opener receives the file that was
    // checked.
    return resolved.filePath();
}

} // namespace

bool Launcher::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool Launcher::shellOpen(const QString& target)
{
    return opener()(looksLikeLink(target) ? checkedLink(target) : checkedDocument(target));
}

const QStringList& Launcher::documentExtensions()
{
    // Lower case and without the dot, as checkedDocument() compares them; a new entry must follow
    // suit.
    static const QStringList extensions = {
        QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("bmp"),
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("odt"), QStringLiteral("ods"),
        QStringLiteral("rtf"), QStringLiteral("xml")};
    return extensions;
}

const Launcher::Opener& Launcher::opener()
{
    return currentOpener();
}

void Launcher::setOpener(Opener opener)
{
    // An empty function is never stored, since calling it in shellOpen() would throw
    // std::bad_function_call.
    currentOpener() = opener ? std::move(opener) : Opener(openOnDesktop);
}
