#pragma once

#include "platform/packet/Delta.h"
#include "platform/packet/UpdateKind.h"

#include <QString>
#include <vector>

class Engine;
class ProgramRights;

// Who may write which table. The module's own tables follow the user's program rights; the audit
// trail, the notes and the attachments follow their own rules; every other table is read-only to
// clients. The notes' rules look at the rows, so those tables are written only through deltas whose
// rows were checked first, never through a free statement.
class WritePolicy {
public:
    // The flags of the user's documents right (GN_PERMI, program VBIEDFOR) as the checks of one call
    // share them: empty until a check reads them.
    using DocumentFlags = std::vector<Variant>;

    explicit WritePolicy(Engine& engine);

    // Raises EOleError with a Spanish text when the change is refused. rowsChecked: the change comes
    // from a delta that checkRows has passed.
    void checkWrite(const QString& user, const ProgramRights& rights, const QString& table,
                    UpdateKind operation, bool rowsChecked) const;
    // The same, reading the documents right into documents when it is empty.
    void checkWrite(const QString& user, const ProgramRights& rights, const QString& table,
                    UpdateKind operation, bool rowsChecked, DocumentFlags& documents) const;
    // The row rules of the delta's table; tables without row rules pass.
    void checkRows(const QString& user, const Delta& delta) const;
    static bool hasRowRules(const QString& table);

private:
    void checkDocumentRights(const QString& user, UpdateKind operation, DocumentFlags& documents) const;
    void checkNoteAuthor(const QString& user, const Variant& form, const Variant& number, bool mustExist) const;
    void checkNoteRow(const QString& user, const Delta& delta, const DeltaRow& row, bool detail) const;

    Engine& engine_;
};
