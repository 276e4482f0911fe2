/*
 * Ties a control's key and focus events to its field data link. Entry refreshes an unmodified
 * control, a key that alters text asks for Edit before it is handed on, and exit writes the
 * pending change and then shows the field again. The link's modified flag carries the state from
 * one event to the next.
 */
#include "platform/ui/FieldControl.h"

#include "platform/ui/EventGuard.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

bool FieldControl::editThroughGuard(const QWidget& control)
{
    // Stays false when edit() throws, so callers see an exception and a plain refusal alike.
    bool editing = false;
    EventGuard::run(&control, [&] { editing = link_.edit(); });
    return editing;
}

bool FieldControl::updateRecordOnExit(QWidget& control)
{
    return EventGuard::run(&control, [&] {
        try {
            link_.updateRecord();
        } catch (...) {
            control.setFocus();
            // Rethrown so that the guard reports it and returns false, which textFocusOut() reads
            // as a refused exit.
            throw;
        }
    });
}

void FieldControl::textKeyPress(QWidget& control, QKeyEvent& event, bool multiLine,
                                const std::function<void()>& selectAll, const std::function<void()>& handOn)
{
    EventGuard::run(&control, [&] {
        if (resetOnEscape(event)) {
            selectAll();
            return;
        }
        if (changesText(event, multiLine))
            editThroughGuard(control);
        handOn();
    });
}

bool FieldControl::textFocusOut(QWidget& control, const QFocusEvent& event, const std::function<void()>& selectAll)
{
    if (!writesOnFocusOut(event))
        return true;
    if (!updateRecordOnExit(control)) {
        selectAll();
        return false;
    }
    EventGuard::run(&control, [this] { link_.reset(); });
    return true;
}

bool FieldControl::changesText(const QKeyEvent& event, bool multiLine)
{
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete || event.matches(QKeySequence::Paste)
        || event.matches(QKeySequence::Cut))
        return true;
    if (event.key() == Qt::Key_Insert && event.modifiers() == Qt::ShiftModifier)
        return true;
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // Control characters sort below the space: a text of U+0001 is no change, while a letter is.
    return first >= QLatin1Char(' ') || (multiLine && (first == u'\r' || first == u'\n' || first == u'\t'));
}

bool FieldControl::resetOnEscape(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape || !link_.modified())
        return false;
    // The reset also clears the modified flag, so a second Esc returns false here.
    link_.reset();
    return true;
}

void FieldControl::showOnEntry(const QWidget& control)
{
    if (!link_.modified())
        EventGuard::run(&control, [this] { link_.reset(); });
}

bool FieldControl::writesOnFocusOut(const QFocusEvent& event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}
