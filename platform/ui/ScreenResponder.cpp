/*
 * Turns a prompt into one modal Qt dialog and the outcome into a result with a value. respond()
 * picks the helper by the prompt's kind; the helpers share no state and use the active window as
 * parent. Those that ask for a value hand prompt.value back with mrCancel when the user backs out,
 * so the starting value is not lost. Message boxes answer with a result and an empty value.
 */
#include "platform/ui/ScreenResponder.h"

#include "platform/ui/Color.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon boxIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::warning:
        return QMessageBox::Warning;
    case DialogIcon::error:
        return QMessageBox::Critical;
    case DialogIcon::information:
        return QMessageBox::Information;
    case DialogIcon::question:
        return QMessageBox::Question;
    case DialogIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

DialogAnswer ScreenResponder::respond(const DialogPrompt& prompt)
{
    switch (prompt.kind) {
    case DialogKind::inputQuery:
        return showInput(prompt);
    case DialogKind::openFile:
        return showOpenFile(prompt);
    case DialogKind::selectDirectory:
        return showSelectDirectory(prompt);
    case DialogKind::saveFile:
        return showSaveFile(prompt);
    case DialogKind::chooseColor:
        return showColor(prompt);
    // A kind without a case of its own is shown as a message box.
    default:
        return showMessage(prompt);
    }
}

// "Imagenes|*.JPEG;*.JPG|Portable|*.PDF" -> "Imagenes (*.JPEG *.JPG);;Portable (*.PDF)"; a name that
// already shows its patterns ("Libro de Excel (*.xlsx)") is kept as it is.
QString ScreenResponder::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Names and patterns alternate, so the loop goes in pairs and a last name without patterns is
    // dropped: "A|*.a|B" gives "A (*.a)". An empty filter splits into a single part and gives an
    // empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts).join(u' ');
        entries << (parts.at(i).contains(u'(') ? parts.at(i) : QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    return entries.join(QStringLiteral(";;"));
}

DialogAnswer ScreenResponder::showOpenFile(const DialogPrompt& prompt)
{
    // Qt's static file dialogs report a cancel as an empty name, which is why emptiness decides
    // the result here.
    const QString chosen =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), prompt.caption, prompt.value, qtFilter(prompt.filter));
    return chosen.isEmpty() ? DialogAnswer{mrCancel, prompt.value} : DialogAnswer{mrOk, chosen};
}

DialogAnswer ScreenResponder::showSelectDirectory(const DialogPrompt& prompt)
{
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt.caption, prompt.value);
    return chosen.isEmpty() ? DialogAnswer{mrCancel, prompt.value} : DialogAnswer{mrOk, chosen};
}

// The replace question belongs to whoever asked for the name, so the desktop's own is not asked.
DialogAnswer ScreenResponder::showSaveFile(const DialogPrompt& prompt)
{
    // A default suffix can be set only on a dialog object, not through the static
    // getSaveFileName().
    QFileDialog dialog(QApplication::activeWindow(), prompt.caption, prompt.value, qtFilter(prompt.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(prompt.defaultExtension);
    // The list is tested as well, because constFirst() below must not run on an empty one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {mrCancel, prompt.value};
    return {mrOk, dialog.selectedFiles().constFirst()};
}

DialogAnswer ScreenResponder::showColor(const DialogPrompt& prompt)
{
    // The colour travels as text: it is parsed for the initial selection and the choice is
    // formatted back. An invalid QColor is Qt's sign that the user cancelled.
    const QColor chosen =
        QColorDialog::getColor(Color::toQColor(Color::fromString(prompt.value)), QApplication::activeWindow(), prompt.caption);
    return chosen.isValid() ? DialogAnswer{mrOk, Color::toString(Color::fromQColor(chosen))} : DialogAnswer{mrCancel, prompt.value};
}

DialogAnswer ScreenResponder::showMessage(const DialogPrompt& prompt)
{
    QMessageBox box(boxIcon(prompt.icon), prompt.caption, Dialogs::screenText(prompt.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Leads from the clicked button back to its result, since the value exec() returns for custom
    // buttons is not a ModalResult.
    QMap<QAbstractButton*, ModalResult> results;
    for (const DialogButton& button : prompt.buttons) {
        QPushButton* pushButton = box.addButton(button.caption, QMessageBox::ActionRole);
        results.insert(pushButton, button.result);
        if (button.result == prompt.defaultResult)
            box.setDefaultButton(pushButton);
        // Without the mrNone test, a prompt with no escape result would bind Esc to a button that
        // carries mrNone.
        if (button.result == prompt.escapeResult && prompt.escapeResult != mrNone)
            box.setEscapeButton(pushButton);
    }
    // There is no help system to open, so the help button leaves the question open.
    for (;;) {
        box.exec();
        // A box closed without any button counts as an escape.
        if (!box.clickedButton())
            return {prompt.escapeResult, {}};
        const ModalResult result = results.value(box.clickedButton(), mrNone);
        if (result != mrNone)
            return {result, {}};
    }
}

DialogAnswer ScreenResponder::showInput(const DialogPrompt& prompt)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(prompt.caption);
    dialog.setLabelText(Dialogs::screenText(prompt.text));
    dialog.setTextValue(prompt.value);
    // Without these two captions the dialog would show Qt's own texts for its buttons.
    dialog.setOkButtonText(Dialogs::buttonCaption(mrOk));
    dialog.setCancelButtonText(Dialogs::buttonCaption(mrCancel));
    if (dialog.exec() != QDialog::Accepted)
        return {mrCancel, prompt.value};
    // An accepted empty text is still mrOk, unlike in the file dialogs, where an empty name means
    // cancel.
    return {mrOk, dialog.textValue()};
}
