#pragma once

#include "platform/db/ReconcileAction.h"
#include "platform/packet/UpdateKind.h"

#include <functional>

class ClientDataSet;
class ReconcileError;

// The standard reconcile-error dialog, installed once by the user interface. A client dataset
// without a reconcile handler of its own asks it. With nothing installed the error is raised
// with the server's text: a refused change is never passed over in silence.
class ReconcileErrorHandler {
public:
    using Handler = std::function<ReconcileAction(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind)>;

    // Returns the handler it replaces.
    static Handler install(Handler handler);
    static ReconcileAction handle(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind);

private:
    static Handler& installed();
};
