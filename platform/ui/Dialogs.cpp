/*
 * Builds the program's standard questions as DialogPrompt values and hands them to whichever
 * responder is in force. Each public dialog fills in its texts, buttons, default and escape
 * answers, then reaches ask, directly or through askPrompt when the answer carries a value. The
 * responder is shared by the whole process: install replaces it, and with none installed the
 * screen answers.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/ScreenResponder.h"

#include <array>
#include <utility>

namespace {

// The help button closes nothing, so it carries no result.
constexpr ModalResult helpResult = mrNone;

// Sets the order in which messageDlg shows its buttons, whatever order the caller combined the
// flags in. The order matters beyond looks: the first button present becomes the default when
// neither OK nor Yes is offered.
const std::array<std::pair<MsgDlgBtn, ModalResult>, 11> dialogButtonOrder{{
    {mbYes, mrYes},
    {mbNo, mrNo},
    {mbOK, mrOk},
    {mbCancel, mrCancel},
    {mbAbort, mrAbort},
    {mbRetry, mrRetry},
    {mbIgnore, mrIgnore},
    {mbAll, mrAll},
    {mbNoToAll, mrNoToAll},
    {mbYesToAll, mrYesToAll},
    {mbHelp, helpResult},
}};

DialogButton button(ModalResult result)
{
    return {result, Dialogs::buttonCaption(result)};
}

QList<DialogButton> buttonsOf(std::initializer_list<ModalResult> results)
{
    QList<DialogButton> buttons;
    for (ModalResult result : results)
        buttons.append(button(result));
    return buttons;
}

// The switch has no default, so a compiler can warn about a type added later; a custom message
// takes the application's title.
QString dialogCaption(MsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Advertencia");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Información");
    case mtConfirmation:
        return QStringLiteral("Confirmar");
    case mtCustom:
        break;
    }
    return Application::currentTitle();
}

DialogIcon dialogIcon(MsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return DialogIcon::warning;
    case mtError:
        return DialogIcon::error;
    case mtInformation:
        return DialogIcon::information;
    case mtConfirmation:
        return DialogIcon::question;
    case mtCustom:
        break;
    }
    return DialogIcon::none;
}

// The first of the candidates that the prompt offers, else the fallback.
ModalResult firstOffered(const DialogPrompt& prompt, std::initializer_list<ModalResult> candidates, ModalResult fallback)
{
    for (ModalResult candidate : candidates)
        if (prompt.offers(candidate))
            return candidate;
    return fallback;
}

QList<DialogButton> messageBoxButtons(MessageBoxFlags flags)
{
    // The button set is one number inside the flags, not separate bits, so it is masked out and
    // compared whole. Unknown sets become a plain OK box, which means the list is never empty.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return buttonsOf({mrOk, mrCancel});
    case MB_ABORTRETRYIGNORE:
        return buttonsOf({mrAbort, mrRetry, mrIgnore});
    case MB_YESNOCANCEL:
        return buttonsOf({mrYes, mrNo, mrCancel});
    case MB_YESNO:
        return buttonsOf({mrYes, mrNo});
    case MB_RETRYCANCEL:
        return buttonsOf({mrRetry, mrCancel});
    default:
        return buttonsOf({mrOk});
    }
}

DialogIcon messageBoxIcon(MessageBoxFlags flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return DialogIcon::error;
    case MB_ICONQUESTION:
        return DialogIcon::question;
    case MB_ICONEXCLAMATION:
        return DialogIcon::warning;
    case MB_ICONASTERISK:
        return DialogIcon::information;
    default:
        return DialogIcon::none;
    }
}

} // namespace

ModalResult Dialogs::messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int /*helpContext*/)
{
    DialogPrompt prompt;
    prompt.kind = DialogKind::messageDlg;
    prompt.caption = dialogCaption(type);
    prompt.text = text;
    prompt.icon = dialogIcon(type);
    for (const auto& [flag, result] : dialogButtonOrder)
        if (buttons.testFlag(flag))
            prompt.buttons.append(button(result));
    const ModalResult first = prompt.buttons.isEmpty() ? mrNone : prompt.buttons.first().result;
    // Yes and No give Yes as default and No as escape. Abort, Retry and Ignore give Abort as
    // default, being first, and mrNone as escape, so that box has to be answered with a button.
    prompt.defaultResult = firstOffered(prompt, {mrOk, mrYes}, first);
    prompt.escapeResult = firstOffered(prompt, {mrCancel, mrNo, mrOk}, mrNone);
    return ask(prompt).result;
}

int Dialogs::messageBox(const QString& text, const QString& caption, MessageBoxFlags flags)
{
    DialogPrompt prompt;
    prompt.kind = DialogKind::messageBox;
    prompt.caption = caption;
    prompt.text = text;
    prompt.icon = messageBoxIcon(flags);
    prompt.buttons = messageBoxButtons(flags);
    // The default button is a zero-based number in bits 8 to 11: MB_DEFBUTTON2 is 0x100, which
    // shifts to 1 and picks No in a Yes, No, Cancel box. An index past the last button falls back
    // to the first.
    const int defaultIndex = int((flags & MB_DEFMASK) >> 8);
    prompt.defaultResult = prompt.buttons.value(defaultIndex, prompt.buttons.first()).result;
    // Windows lets a box be escaped only when it has a Cancel button or is a plain OK box.
    prompt.escapeResult = firstOffered(prompt, {mrCancel}, prompt.buttons.size() == 1 ? mrOk : mrNone);
    return ask(prompt).result;
}

void Dialogs::showMessage(const QString& text)
{
    DialogPrompt prompt;
    prompt.kind = DialogKind::showMessage;
    prompt.caption = Application::currentTitle();
    prompt.text = text;
    prompt.buttons = buttonsOf({mrOk});
    prompt.defaultResult = mrOk;
    prompt.escapeResult = mrOk;
    // The answer is dropped, as OK and escape mean the same here.
    ask(prompt);
}

bool Dialogs::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return askValue(DialogKind::inputQuery, caption, prompt, value);
}

QString Dialogs::inputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    return inputQuery(caption, prompt, value) ? value : defaultValue;
}

bool Dialogs::openFile(const QString& title, QString& fileName, const QString& filter)
{
    return askValue(DialogKind::openFile, title, QString(), fileName, filter);
}

bool Dialogs::selectDirectory(const QString& caption, const QString& root, QString& folder)
{
    // The root folder travels in the prompt's text, while folder carries the starting choice in
    // and the chosen one out.
    return askValue(DialogKind::selectDirectory, caption, root, folder);
}

// Fills the prompt itself because askValue has no parameter for the default extension.
bool Dialogs::saveFile(const QString& title, const QString& filter, const QString& defaultExtension, QString& fileName)
{
    DialogPrompt query;
    query.kind = DialogKind::saveFile;
    query.caption = title;
    query.filter = filter;
    query.defaultExtension = defaultExtension;
    return askPrompt(query, fileName);
}

bool Dialogs::chooseColor(const QString& title, TColor& color)
{
    // Prompts and answers carry strings, so the colour goes out and comes back as text; color is
    // overwritten only after an accepted answer.
    QString text = Color::toString(color);
    if (!askValue(DialogKind::chooseColor, title, QString(), text))
        return false;
    color = Color::fromString(text);
    return true;
}

bool Dialogs::askValue(DialogKind kind, const QString& caption, const QString& text, QString& value, const QString& filter)
{
    DialogPrompt query;
    query.kind = kind;
    query.caption = caption;
    query.text = text;
    query.filter = filter;
    return askPrompt(query, value);
}

// A file dialog or a folder browser that chose nothing is a cancel.
bool Dialogs::askPrompt(DialogPrompt query, QString& value)
{
    query.value = value;
    query.buttons = buttonsOf({mrOk, mrCancel});
    query.defaultResult = mrOk;
    query.escapeResult = mrCancel;
    const DialogAnswer answer = ask(query);
    // An empty text is a valid answer to an input query, so only the other kinds treat it as a
    // cancel. On false, value keeps what the caller passed in.
    if (answer.result != mrOk || (query.kind != DialogKind::inputQuery && answer.value.isEmpty()))
        return false;
    value = answer.value;
    return true;
}

// Returns the previous responder so that the caller can put it back; null brings the screen back.
// The pointer is not owned, so the responder must live as long as it stays installed.
DialogResponder* Dialogs::install(DialogResponder* responder)
{
    return std::exchange(installed(), responder);
}

DialogResponder& Dialogs::responder()
{
    // Created at the first call, even when another responder is installed, and then reused.
    static ScreenResponder screen;
    DialogResponder* responder = installed();
    return responder ? *responder : screen;
}

QString Dialogs::buttonCaption(ModalResult result)
{
    switch (result) {
    case mrYes:
        return QStringLiteral("Sí");
    case mrNo:
        return QStringLiteral("No");
    case mrOk:
        return QStringLiteral("Aceptar");
    case mrCancel:
        return QStringLiteral("Cancelar");
    case mrAbort:
        return QStringLiteral("Anular");
    case mrRetry:
        return QStringLiteral("Reintentar");
    case mrIgnore:
        return QStringLiteral("Ignorar");
    case mrAll:
        return QStringLiteral("Todos");
    case mrNoToAll:
        return QStringLiteral("No a todos");
    case mrYesToAll:
        return QStringLiteral("Sí a todos");
    // Help shares mrNone, so a button carrying that result is captioned as help; results without a
    // case get an empty caption.
    case helpResult:
        return QStringLiteral("Ayuda");
    default:
        return {};
    }
}

QString Dialogs::screenText(const QString& text)
{
    QString screen = text;
    // Pairs go first: replacing single carriage returns before them would turn one CR LF into two
    // line breaks.
    screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    screen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return screen;
}

DialogAnswer Dialogs::ask(const DialogPrompt& prompt)
{
    return responder().respond(prompt);
}

// Returns a reference to the pointer itself, which lets install swap it in place and responder
// read the same one.
DialogResponder*& Dialogs::installed()
{
    static DialogResponder* responder = nullptr;
    return responder;
}
