/*
 * Decides whether a user may write to a table, from the rule TableRules gives that table. A normal
 * return means the change is allowed, and a refusal is an EOleError. For deltas on the note
 * tables, checkRows has to run first, and the caller then passes rowsChecked as true to
 * checkWrite. The document flags and the authors of notes are read through the engine, while the
 * program rights come in from the caller.
 */
#include "server/session/WritePolicy.h"

#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"
#include "server/engine/TableRules.h"
#include "server/session/ProgramRights.h"

#include <QHash>

namespace {

QString verb(UpdateKind operation)
{
    switch (operation) {
    case UpdateKind::Modify:
        return QStringLiteral("modificar");
    case UpdateKind::Insert:
        return QStringLiteral("insertar");
    case UpdateKind::Delete:
        return QStringLiteral("borrar");
    }
    return {};
}

[[noreturn]] void refuse(const QString& user, UpdateKind operation, const QString& table)
{
    throw EOleError(QStringLiteral("El usuario %1 no tiene permiso para %2 registros de %3")
                        .arg(user, verb(operation), table.trimmed().toUpper()));
}

// Only the stored value is trimmed; user is compared as it was passed, ignoring case.
bool sameUser(const Variant& value, const QString& user)
{
    return varToStr(value).trimmed().compare(user, Qt::CaseInsensitive) == 0;
}

// Raises when the column is absent, so a delta that leaves out a column the rules need is refused
// rather than let through unchecked.
int column(const Delta& delta, const QString& name)
{
    for (size_t i = 0; i < delta.fields.size(); ++i)
        if (delta.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    throw EOleError(QStringLiteral("Los cambios de %1 no traen la columna %2").arg(delta.tableName, name));
}

// A flag of GN_PERMI that is not written refuses nothing, as on the client.
bool granted(const Variant& flag)
{
    return varToStr(flag).trimmed() != u"N";
}

} // namespace

WritePolicy::WritePolicy(Engine& engine) : engine_(engine) {}

// Names the same two rules that checkRows acts on; a new rule with row checks has to be added in
// both places.
bool WritePolicy::hasRowRules(const QString& table)
{
    const TableRule rule = TableRules::of(table);
    return rule == TableRule::Note || rule == TableRule::NoteDetail;
}

void WritePolicy::checkWrite(const QString& user, const ProgramRights& rights, const QString& table,
                             UpdateKind operation, bool rowsChecked) const
{
    // Starts empty, so each call of this overload on a documents table queries GN_PERMI again. A
    // caller with several changes can keep one vector and use the other overload.
    DocumentFlags documents;
    checkWrite(user, rights, table, operation, rowsChecked, documents);
}

void WritePolicy::checkWrite(const QString& user, const ProgramRights& rights, const QString& table,
                             UpdateKind operation, bool rowsChecked, DocumentFlags& documents) const
{
    // Program looks at the right for this very operation, while ProgramSideEffect is content with
    // any write right: a user who may only insert can still cause a delete there.
    switch (TableRules::of(table)) {
    case TableRule::Program:
        if (!rights.allows(operation))
            refuse(user, operation, table);
        return;
    case TableRule::ProgramSideEffect:
        if (!rights.allowsAnyWrite())
            refuse(user, operation, table);
        return;
    case TableRule::AuditInsertOnly:
        if (operation != UpdateKind::Insert)
            throw EOleError(QStringLiteral("La tabla GN_LOGBO solo admite inserciones"));
        return;
    case TableRule::Note:
    case TableRule::NoteDetail:
        // This is the caller's word; the rows themselves are not seen here.
        if (!rowsChecked)
            throw EOleError(QStringLiteral("La tabla %1 solo admite cambios registro a registro desde las notas")
                                .arg(table.trimmed().toUpper()));
        return;
    case TableRule::Documents:
        checkDocumentRights(user, operation, documents);
        return;
    case TableRule::ReadOnly:
        throw EOleError(QStringLiteral("La tabla %1 no admite cambios desde el cliente").arg(table.trimmed().toUpper()));
    }
}

// A user without a row of the right has no flag written: three nulls, which refuse nothing.
void WritePolicy::checkDocumentRights(const QString& user, UpdateKind operation, DocumentFlags& documents) const
{
    // Empty means not read yet, which is why a missing row is stored as three nulls: an empty
    // vector would be indexed out of range below. The flags carry no user code, so one vector must
    // serve one user only.
    if (documents.empty()) {
        const auto rows = engine_.select(QStringLiteral("SELECT PER_ADIC, PER_MODI, PER_BORR FROM GN_PERMI "
                                                        "WHERE COD_USUA = :P_COD_USUA AND UPPER(COD_PROG) = :P_COD_PROG"),
                                         {user, QStringLiteral("VBIEDFOR")});
        documents = rows.empty() ? DocumentFlags(3) : rows.front();
    }
    // The index follows the column order of the SELECT: PER_ADIC 0, PER_MODI 1, PER_BORR 2.
    // Reordering the columns would check the wrong right.
    const int flag = operation == UpdateKind::Insert ? 0 : operation == UpdateKind::Modify ? 1 : 2;
    if (!granted(documents[size_t(flag)]))
        refuse(user, operation, QStringLiteral("GN_ARCHI"));
}

void WritePolicy::checkRows(const QString& user, const Delta& delta) const
{
    const TableRule rule = TableRules::of(delta.tableName);
    if (rule != TableRule::Note && rule != TableRule::NoteDetail)
        return;
    // The first row that breaks a rule raises and ends the check, so the delta is refused as a
    // whole.
    for (const DeltaRow& row : delta.rows)
        checkNoteRow(user, delta, row, rule == TableRule::NoteDetail);
}

// A note belongs to its author (USU_NOTA): only he saves, changes or deletes it, and only he adds
// or changes the employees and files named in it. The author of an existing note is read from the
// database, never taken from the original values the client sends.
void WritePolicy::checkNoteRow(const QString& user, const Delta& delta, const DeltaRow& row, bool detail) const
{
    const int form = column(delta, QStringLiteral("FOR_NOTA"));
    const int number = column(delta, QStringLiteral("RMT_NOTA"));
    // The order of the tests matters: USU_NOTA is looked up only for notes being saved, so details
    // and deletions need not bring that column.
    if (!detail && row.kind != UpdateKind::Delete && !sameUser(row.value(column(delta, QStringLiteral("USU_NOTA"))), user))
        throw EOleError(QStringLiteral("Una nota solo puede guardarse a nombre de su autor"));
    // Uses the old key, which names the note as it stood before the change. Changing a note thus
    // needs both the new USU_NOTA and the stored author to be the user.
    if (row.kind != UpdateKind::Insert)
        checkNoteAuthor(user, row.oldValues[size_t(form)], row.oldValues[size_t(number)], false);
    // A changed detail passes both checks, on its old note and on its new one. Moving a detail
    // from note 5, which is the user's, to note 8 of someone else passes the first and is refused
    // here.
    if (detail && row.kind != UpdateKind::Delete)
        checkNoteAuthor(user, row.value(form), row.value(number), true);
}

// Without mustExist, a note that is gone has no author to protect: the engine reports the stale
// change, and the leftover details of a deleted note may still be removed.
void WritePolicy::checkNoteAuthor(const QString& user, const Variant& form, const Variant& number, bool mustExist) const
{
    const auto rows = engine_.select(QStringLiteral("SELECT USU_NOTA FROM GN_NOTAS "
                                                    "WHERE FOR_NOTA = :P_FOR_NOTA AND RMT_NOTA = :P_RMT_NOTA"),
                                     {form, number});
    if (rows.empty() && mustExist)
        throw EOleError(QStringLiteral("La nota %1 %2 no existe").arg(varToStr(form).trimmed(), varToStr(number)));
    if (!rows.empty() && !sameUser(rows.front()[0], user))
        throw EOleError(QStringLiteral("La nota %1 %2 pertenece a otro usuario").arg(varToStr(form).trimmed(), varToStr(number)));
}
