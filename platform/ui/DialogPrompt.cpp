/*
 * Answers questions about a prompt's buttons by scanning them in display order; an empty list
 * gives no captions and offers nothing.
 */
#include "platform/ui/DialogPrompt.h"

#include <algorithm>

QStringList DialogPrompt::captions() const
{
    QStringList result;
    for (const DialogButton& button : buttons)
        result.append(button.caption);
    return result;
}

bool DialogPrompt::offers(ModalResult result) const
{
    return std::any_of(buttons.begin(), buttons.end(),
                       [result](const DialogButton& button) { return button.result == result; });
}
