#pragma once

#include "platform/ui/DialogResponder.h"

// Puts the prompt on the screen: a message box with the system's Spanish buttons, a one-line
// input dialog, the desktop's file-open and file-save dialogs, its folder browser or its colour dialog.
class ScreenResponder : public DialogResponder {
public:
    DialogAnswer respond(const DialogPrompt& prompt) override;

private:
    static DialogAnswer showMessage(const DialogPrompt& prompt);
    static DialogAnswer showInput(const DialogPrompt& prompt);
    static DialogAnswer showOpenFile(const DialogPrompt& prompt);
    static DialogAnswer showSelectDirectory(const DialogPrompt& prompt);
    static DialogAnswer showSaveFile(const DialogPrompt& prompt);
    static QString qtFilter(const QString& filter);
    static DialogAnswer showColor(const DialogPrompt& prompt);
};
