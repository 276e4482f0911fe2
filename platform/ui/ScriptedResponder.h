#pragma once

#include "platform/ui/DialogResponder.h"
#include "platform/ui/UiScript.h"

#include <deque>
#include <optional>

// The tests' user: installed for its lifetime, it records every prompt and answers from its queue.
// A prompt with nothing queued, a prompt other than the one expected, or an answer the prompt does
// not offer is a failure; the prompt then gets its escape answer. Answers left unused when the
// responder goes are failures too.
class ScriptedResponder : public DialogResponder, public UiScript {
public:
    ScriptedResponder();
    ~ScriptedResponder() override;
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    // Answers the next prompt, whatever it is.
    ScriptedResponder& answer(ModalResult result);
    // Answers the next prompt, which must show exactly this text.
    ScriptedResponder& expect(const QString& text, ModalResult result);
    // Answers an input query or an open dialog with the value (the file chosen).
    ScriptedResponder& answerInput(const QString& value);
    ScriptedResponder& cancelInput();

    const QList<DialogPrompt>& prompts() const { return prompts_; }
    const DialogPrompt& lastPrompt() const;

    DialogAnswer respond(const DialogPrompt& prompt) override;

private:
    struct Step {
        DialogAnswer answer;
        std::optional<QString> expectedText;
        bool input = false;
    };

    QString mismatch(const Step& step, const DialogPrompt& prompt) const;

    std::deque<Step> steps_;
    QList<DialogPrompt> prompts_;
    DialogResponder* previous_ = nullptr;
};
