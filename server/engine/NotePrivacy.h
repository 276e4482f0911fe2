#pragma once

#include "server/engine/ServerSchema.h"

#include <QString>
#include <QStringList>

// Who reads the notes of the suite's forms, as the engines show them to client statements: a user
// reads the generic notes ("G"), his own and those that alert him (USU_ALTE), and the files and mail
// details of those notes only. Who writes them is the session's rule (only a note's author), which
// the server checks on every row it applies. No client statement reads a user's mailbox password
// or a company's FTP password.
class NotePrivacy {
public:
    // Whether the table's rows are shown only to the users who may read their note.
    static bool isPrivate(const QString& table);
    // The condition a row of the private table meets when the user whose upper-cased code user (an
    // SQL expression) gives may read it; rows reads the table's own columns. A file or mail detail
    // is shown when its note is: the condition asks GN_NOTAS, which the engine shows filtered too.
    static QString readCondition(const QString& table, const QString& user);

    // The columns of the table that no client statement reads.
    static QStringList secretColumns(const QString& table);
    static bool isSecret(const QString& table, const QString& column);
    // The columns of the table a client may read.
    static QStringList readableColumns(const SchemaTable& table);

    // Why a client statement may not read the column.
    static QString secretRefusal(const QString& table, const QString& column);
};
