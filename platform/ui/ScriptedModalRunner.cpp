/*
 * Replaces the waiting of a modal loop with queued actions that run at once. on() and answer()
 * fill queues keyed by the upper-cased form or class name, and awaitResult() runs one action from
 * the queue that actionsFor() picks. The constructor installs the runner and the destructor puts
 * the previous one back, so nested runners must go in reverse order of creation.
 */
#include "platform/ui/ScriptedModalRunner.h"

#include "platform/ui/Component.h"
#include "platform/ui/Form.h"

namespace {

QString keyOf(const QString& name)
{
    return name.toUpper();
}

QString describe(const Form& form)
{
    return QStringLiteral("%1 (%2)").arg(form.objectName(), Component::className(&form));
}

} // namespace

ScriptedModalRunner::ScriptedModalRunner() : previous_(ModalRunner::install(this)) {}

ScriptedModalRunner::~ScriptedModalRunner()
{
    ModalRunner::install(previous_);
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        if (!it.value().empty())
            fail(QStringLiteral("%1 modal action(s) for %2 were never used").arg(it.value().size()).arg(it.key()));
}

ScriptedModalRunner& ScriptedModalRunner::on(const QString& formNameOrClass, Action action)
{
    actions_[keyOf(formNameOrClass)].push_back(std::move(action));
    return *this;
}

ScriptedModalRunner& ScriptedModalRunner::answer(const QString& formNameOrClass, ModalResult result)
{
    return on(formNameOrClass, [result](Form& form) { form.setModalResult(result); });
}

bool ScriptedModalRunner::awaitResult(Form& form)
{
    // Noted before the lookup, so an unexpected form is listed too.
    shown_.append(form.objectName());
    std::deque<Action>* actions = actionsFor(form);
    if (!actions) {
        fail(QStringLiteral("Unexpected modal form ") + describe(form));
        return false;
    }
    // Taken off the queue before it runs, so an action that shows the same form again gets the
    // next action and not itself.
    const Action action = std::move(actions->front());
    actions->pop_front();
    action(form);
    if (form.modalResult() != mrNone)
        return true;
    fail(QStringLiteral("The scripted action left no modal result on ") + describe(form));
    return false;
}

std::deque<ScriptedModalRunner::Action>* ScriptedModalRunner::actionsFor(const Form& form)
{
    for (const QString& name : {form.objectName(), Component::className(&form)}) {
        auto it = actions_.find(keyOf(name));
        // A used-up queue stays in the map, so emptiness is tested too: a form whose name queue
        // has run out falls back to its class queue.
        if (!name.isEmpty() && it != actions_.end() && !it.value().empty())
            return &it.value();
    }
    return nullptr;
}
