/*
 * Holds one handler for the whole process in a function-local static, which install swaps and
 * handle calls.
 */
#include "platform/db/ReconcileErrorHandler.h"

#include "platform/db/ReconcileError.h"

#include <utility>

ReconcileErrorHandler::Handler& ReconcileErrorHandler::installed()
{
    static Handler handler;
    return handler;
}

ReconcileErrorHandler::Handler ReconcileErrorHandler::install(Handler handler)
{
    // Installing an empty Handler removes the current one, after which handle throws.
    return std::exchange(installed(), std::move(handler));
}

ReconcileAction ReconcileErrorHandler::handle(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind)
{
    if (!installed())
        throw EDatabaseError(error.message());
    return installed()(dataSet, error, kind);
}
