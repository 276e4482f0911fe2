#pragma once

#include "server/engine/ServerSchema.h"
#include "server/engine/SqlEngine.h"

#include <QStringList>

// Rows that cannot outlive the row they belong to: a note's attached files (GN_NFILE) and mail
// details (GN_CONOT) go with the note, a designation's observations (NM_PDDJE) with the
// designation. The database deletes them itself, from a trigger that runs before the row's own
// delete, so whatever deletes the row (a delta, remote SQL over a whole selection) takes them in the
// same statement and transaction, and a refused delete leaves them all. The same trigger refuses to
// delete a designation that has a workflow task (its CAS_CONT in WF_NTARE).
class CascadeDeletes {
public:
    static const QString TaskRefusal;

    // The statements that install the cascades on the engine; each may run again and change nothing.
    static QStringList statements(const ServerSchema& schema, SqlEngine engine);
    // Whether a delete of the parent table's rows deletes rows of the child table with them.
    static bool follows(const QString& parent, const QString& child);
};
