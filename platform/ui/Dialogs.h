#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/DialogPrompt.h"
#include "platform/ui/MessageBoxFlags.h"
#include "platform/ui/MsgDlgButtons.h"
#include "platform/ui/MsgDlgType.h"

class DialogResponder;

// The module's questions to the user. Every prompt is described once and handed to the installed
// responder: the screen by default, a script in tests, so both see exactly the same prompt.
class Dialogs {
public:
    Dialogs() = delete;

    static ModalResult messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext = 0);
    // Windows-style flags (MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 ...); answers IDOK, IDYES ...
    static int messageBox(const QString& text, const QString& caption, MessageBoxFlags flags);
    static void showMessage(const QString& text);
    // False, with the value untouched, when the user cancels.
    static bool inputQuery(const QString& caption, const QString& prompt, QString& value);
    // The default value when the user cancels.
    static QString inputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
    // The file-open dialog, starting at fileName; false, with fileName untouched, when the user cancels.
    static bool openFile(const QString& title, QString& fileName, const QString& filter = QString());
    // The folder browser; the text names its root (as "Equipo"). False, with folder untouched, when
    // the user chooses none.
    static bool selectDirectory(const QString& caption, const QString& root, QString& folder);
    // The file-save dialog with its file types and default extension, starting at fileName; false,
    // with fileName untouched, when the user cancels. It asks nothing about an existing file.
    static bool saveFile(const QString& title, const QString& filter, const QString& defaultExtension,
                         QString& fileName);
    // The colour dialog, starting at color; false, with color untouched, when the user cancels.
    static bool chooseColor(const QString& title, TColor& color);

    // Returns the responder it replaces; nullptr stands for the screen.
    static DialogResponder* install(DialogResponder* responder);
    static DialogResponder& responder();

    static QString buttonCaption(ModalResult result);
    // What the screen shows for a text of the system: a bare CR (or CR LF) is a line break.
    static QString screenText(const QString& text);

private:
    static DialogAnswer ask(const DialogPrompt& prompt);
    // A prompt answered with a value, OK or Cancel; false, with the value untouched, on a cancel.
    static bool askValue(DialogKind kind, const QString& caption, const QString& text, QString& value,
                         const QString& filter = QString());
    // The same for a prompt that has more to say (a save dialog's default extension).
    static bool askPrompt(DialogPrompt query, QString& value);
    static DialogResponder*& installed();
};
