/*
 * Runs a handler and turns whatever it throws into a false result, reporting everything but an
 * EAbort.
 */
#include "platform/ui/EventGuard.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

bool EventGuard::run(const QObject* owner, const std::function<void()>& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (...) {
        // Taken inside the catch block, because the exception is no longer current after it.
        const std::exception_ptr error = std::current_exception();
        if (Application* application = Application::of(owner))
            application->handleException(error);
        else
            Application::showException(error, QString());
    }
    return false;
}
