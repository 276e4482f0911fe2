/*
 * Answers prompts from a queue of steps, first in, first out, without showing anything. The
 * answering methods append a step and return the responder, so calls can be chained; respond()
 * records the prompt, takes the front step and has mismatch() compare the two. The constructor
 * installs the responder and the destructor restores the previous one, so nested responders must
 * go in reverse order of creation.
 */
#include "platform/ui/ScriptedResponder.h"

#include "platform/ui/Dialogs.h"

namespace {

QString describe(const DialogPrompt& prompt)
{
    return QStringLiteral("[%1] \"%2\" (%3)").arg(prompt.caption, prompt.text, prompt.captions().join(QLatin1Char('/')));
}

} // namespace

ScriptedResponder::ScriptedResponder() : previous_(Dialogs::install(this)) {}

ScriptedResponder::~ScriptedResponder()
{
    Dialogs::install(previous_);
    if (!steps_.empty())
        fail(QStringLiteral("%1 scripted answer(s) were never asked for").arg(steps_.size()));
}

ScriptedResponder& ScriptedResponder::answer(ModalResult result)
{
    steps_.push_back({{result, {}}, std::nullopt, false});
    return *this;
}

ScriptedResponder& ScriptedResponder::expect(const QString& text, ModalResult result)
{
    steps_.push_back({{result, {}}, text, false});
    return *this;
}

ScriptedResponder& ScriptedResponder::answerInput(const QString& value)
{
    steps_.push_back({{mrOk, value}, std::nullopt, true});
    return *this;
}

ScriptedResponder& ScriptedResponder::cancelInput()
{
    steps_.push_back({{mrCancel, {}}, std::nullopt, true});
    return *this;
}

const DialogPrompt& ScriptedResponder::lastPrompt() const
{
    // Gives the returned reference something lasting to point to before the first prompt arrives.
    static const DialogPrompt none;
    return prompts_.isEmpty() ? none : prompts_.last();
}

DialogAnswer ScriptedResponder::respond(const DialogPrompt& prompt)
{
    prompts_.append(prompt);
    if (steps_.empty()) {
        fail(QStringLiteral("Unexpected prompt ") + describe(prompt));
        return {prompt.escapeResult, prompt.value};
    }
    const Step step = steps_.front();
    // The step is used up even if it turns out not to fit, so one mismatch does not hold back the
    // answers queued behind it.
    steps_.pop_front();
    const QString problem = mismatch(step, prompt);
    if (!problem.isEmpty()) {
        fail(problem + QLatin1Char(' ') + describe(prompt));
        return {prompt.escapeResult, prompt.value};
    }
    return step.answer;
}

QString ScriptedResponder::mismatch(const Step& step, const DialogPrompt& prompt) const
{
    // The kind is compared before text and buttons, so a step of the wrong kind is reported as
    // that and not as a wrong text.
    if (step.input != prompt.takesValue())
        return step.input ? QStringLiteral("Input answer given to a message") : QStringLiteral("Message answer given to an input query");
    if (step.expectedText && *step.expectedText != prompt.text)
        return QStringLiteral("Expected the text \"%1\", got").arg(*step.expectedText);
    if (!prompt.offers(step.answer.result))
        return QStringLiteral("Answer %1 is not offered by").arg(step.answer.result);
    return {};
}
