/*
 * Blocks by processing events until the form has a result, is hidden or is destroyed; only a
 * result answers true.
 */
#include "platform/ui/ScreenModalRunner.h"

#include "platform/ui/Form.h"

#include <QCoreApplication>
#include <QPointer>

bool ScreenModalRunner::awaitResult(Form& form)
{
    // Becomes null if an event processed below deletes the form.
    const QPointer<Form> alive(&form);
    while (alive && alive->modalResult() == mrNone && alive->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return alive && alive->modalResult() != mrNone;
}
