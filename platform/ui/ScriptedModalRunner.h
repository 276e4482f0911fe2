#pragma once

#include "platform/ui/ModalRunner.h"
#include "platform/ui/UiScript.h"

#include <QMap>
#include <QStringList>
#include <deque>
#include <functional>

// The tests' modal loop, installed for its lifetime. Actions are queued per form, by object name
// or by class name (the name wins); each modal run takes the next action of its form, which sets
// fields and the modal result. A run with no action left, or an action that leaves no result, is a
// failure and ends with mrCancel. When the form refuses to close, the next action of the same form
// gets its turn. Actions left unused when the runner goes are failures too.
class ScriptedModalRunner : public ModalRunner, public UiScript {
public:
    using Action = std::function<void(Form& form)>;

    ScriptedModalRunner();
    ~ScriptedModalRunner() override;
    ScriptedModalRunner(const ScriptedModalRunner&) = delete;
    ScriptedModalRunner& operator=(const ScriptedModalRunner&) = delete;

    ScriptedModalRunner& on(const QString& formNameOrClass, Action action);
    // Queues an action that only answers with this result.
    ScriptedModalRunner& answer(const QString& formNameOrClass, ModalResult result);

    // The name of the form at every turn, in order: a refused close gives its form another turn.
    const QStringList& shown() const { return shown_; }

protected:
    bool awaitResult(Form& form) override;

private:
    std::deque<Action>* actionsFor(const Form& form);

    QMap<QString, std::deque<Action>> actions_;
    QStringList shown_;
    ModalRunner* previous_ = nullptr;
};
