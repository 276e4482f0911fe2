#pragma once

#include "server/engine/ServerSchema.h"
#include "server/engine/SqlEngine.h"

#include <QStringList>

// Rows that cannot outlive the row they belong to: a note's attached files (GN_NFILE) and mail
// details (GN_CONOT) go with the note. The database deletes them itself, from a trigger that runs
// before the note's own delete, so whatever deletes a note (a delta, remote SQL) takes them in the
// same statement and transaction, and a refused delete leaves them all.
class CascadeDeletes {
public:
    // The statements that install the cascades on the engine; each may run again and change nothing.
    static QStringList statements(const ServerSchema& schema, SqlEngine engine);
    // Whether a delete of the parent table's rows deletes rows of the child table with them.
    static bool follows(const QString& parent, const QString& child);
};
