#pragma once

#include "platform/ui/ModalResult.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class DialogKind { messageDlg, messageBox, showMessage, inputQuery, openFile, selectDirectory, saveFile, chooseColor };
enum class DialogIcon { none, warning, error, information, question };

struct DialogButton {
    ModalResult result;
    QString caption;
};

// One question put to the user, as the system asked it: the text keeps its bare carriage returns,
// so tests compare the system's own words; only the screen turns them into line breaks.
struct DialogPrompt {
    DialogKind kind = DialogKind::messageDlg;
    QString caption;
    QString text;
    DialogIcon icon = DialogIcon::none;
    QList<DialogButton> buttons;
    ModalResult defaultResult = mrNone;
    // What closing the window or pressing Esc answers; mrNone when the prompt cannot be escaped.
    ModalResult escapeResult = mrNone;
    // The initial value of an input query; the file an open or save dialog starts at; the colour a
    // colour dialog starts at, in the text form of the INI files.
    QString value;
    // The file kinds a file dialog offers, in the original form "Name|*.A;*.B|Other|*.C", and the
    // extension a save dialog gives a name typed without one.
    QString filter;
    QString defaultExtension;

    QStringList captions() const;
    bool offers(ModalResult result) const;
    // An input query, a file dialog, a folder browser or a colour dialog: its answer carries a value.
    bool takesValue() const
    {
        return kind == DialogKind::inputQuery || kind == DialogKind::openFile || kind == DialogKind::selectDirectory
               || kind == DialogKind::saveFile || kind == DialogKind::chooseColor;
    }
};

struct DialogAnswer {
    ModalResult result = mrNone;
    QString value;
};
