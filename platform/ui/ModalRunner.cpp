/*
 * Drives a form through its modal life and holds the replaceable runner that current() hands out.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/ui/Form.h"
#include "platform/ui/ScreenModalRunner.h"

#include <QPointer>
#include <utility>

ModalResult ModalRunner::run(Form& form)
{
    const QPointer<Form> alive(&form);
    form.afterConstruction();
    form.beginModal();
    bool closed = false;
    // The form can be destroyed while its result is awaited, so the pointer is tested before
    // closeModal() touches it. A refused close waits again; no result counts as mrCancel.
    while (!closed && awaitResult(form) && alive)
        closed = form.closeModal();
    if (!alive)
        return mrCancel;
    const ModalResult result = closed ? form.modalResult() : mrCancel;
    form.endModal();
    return result;
}

ModalRunner& ModalRunner::current()
{
    static ScreenModalRunner screen;
    ModalRunner* runner = installed();
    return runner ? *runner : screen;
}

ModalRunner* ModalRunner::install(ModalRunner* runner)
{
    return std::exchange(installed(), runner);
}

ModalRunner*& ModalRunner::installed()
{
    static ModalRunner* runner = nullptr;
    return runner;
}
