#pragma once

#include "server/engine/ClientCall.h"
#include "server/engine/ServerSchema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// What PostgreSQL itself enforces on the role client statements log in as. The server's role owns
// everything and keeps its own tables in a schema the client role has no use of. The client role:
// - reads every table of the suite, but for the columns NotePrivacy keeps secret, and writes only
//   those, and only with the operations, that any client may ever write (GN_LOGBO: insert only);
// - sees through row-level security only the rows of the companies of the call it runs for (and of
//   company 0), and of the notes with their files and mail details only those the call's user may
//   read (NotePrivacy), by functions that read the call's scope;
// - finds on every table that takes writes a trigger that checks each row against the call's scope:
//   the user's right to the operation, the company of the old and the new row, and the user of an
//   audit row, which becomes the session's.
// The scope of a call is a row of the server's schema keyed by the client connection's backend,
// written by the server's own connection: nothing a client statement runs can change it.
class PostgresClientRules {
public:
    static constexpr const char* OwnSchema = "vx_server";

    // The statements createSchema runs after the tables.
    static QStringList statements(const ServerSchema& schema, const QString& clientRole);
    // The statement and values that install a call's scope for the client connection's backend;
    // writes lists the refusals of the tables that take writes.
    static QString scopeStatement();
    static QVariantList scopeValues(int backendPid, const ClientCall& call, const ServerSchema& schema);
    // Whether the installed scope serves the call as well: a read needs only the same companies,
    // since its transaction is read-only.
    static bool covers(const QVariantList& installed, const QVariantList& wanted, ClientCall::Access access);
};
