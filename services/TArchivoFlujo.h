#pragma once

#include <QString>

// One file attached to a workflow task (a GN_ARCHI row of module "WF"), as the attachments list
// shows it. Kept as fields, so names holding the list's old separators survive.
struct TArchivoFlujo {
    QString NOM_PRAR;
    QString NOM_ARCH;
    QString RMT_ARCH;
};
