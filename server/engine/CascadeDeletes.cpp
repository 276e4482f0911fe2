/*
 * Builds, from one list of rules, the triggers that delete dependent rows along with their parent.
 * statements leaves out rules whose tables the schema lacks and words the others for the engine in
 * use, with the child deletions written the same way for both. follows answers from the same list
 * but without looking at the schema, and knows direct children only.
 */
#include "server/engine/CascadeDeletes.h"

#include <vector>

namespace {

// refusal: a condition on the row (OLD) under which its delete is refused with TaskRefusal, and
// the table it reads; empty when nothing refuses the delete.
struct Cascade {
    QString parent;
    QStringList children;
    // Parent and children must have these columns under the same names, since each is compared
    // with its namesake in OLD.
    QStringList key;
    QString refusal;
    QString refusalTable;
};

const std::vector<Cascade>& cascades()
{
    static const std::vector<Cascade> all = {
        {QStringLiteral("GN_NOTAS"), {QStringLiteral("GN_NFILE"), QStringLiteral("GN_CONOT")},
         {QStringLiteral("FOR_NOTA"), QStringLiteral("RMT_NOTA")}, {}, {}},
        {QStringLiteral("NM_ZLVNT"), {QStringLiteral("NM_PDDJE")}, {QStringLiteral("COD_EMPR"), QStringLiteral("RMT_REGI")},
         QStringLiteral("OLD.CAS_CONT IS NOT NULL AND EXISTS (SELECT 1 FROM WF_NTARE WHERE WF_NTARE.CAS_CONT = OLD.CAS_CONT)"),
         QStringLiteral("WF_NTARE")},
    };
    return all;
}

// For GN_NOTAS the first statement is DELETE FROM GN_NFILE WHERE FOR_NOTA = OLD.FOR_NOTA AND
// RMT_NOTA = OLD.RMT_NOTA; and a second one does the same on GN_CONOT.
QString deletions(const Cascade& cascade)
{
    QStringList matches;
    for (const QString& column : cascade.key)
        matches << QStringLiteral("%1 = OLD.%1").arg(column);
    QStringList statements;
    for (const QString& child : cascade.children)
        statements << QStringLiteral("DELETE FROM %1 WHERE %2;").arg(child, matches.join(QStringLiteral(" AND ")));
    return statements.join(u' ');
}

QStringList sqlite(const Cascade& cascade)
{
    // The refusal runs ahead of the deletions. ABORT undoes the whole DELETE statement, including
    // rows it had already removed.
    const QString refusal = cascade.refusal.isEmpty() ? QString()
                                                       : QStringLiteral("SELECT RAISE(ABORT, '%1') WHERE %2; ")
                                                             .arg(CascadeDeletes::TaskRefusal, cascade.refusal);
    return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS VX_DEL_%1 BEFORE DELETE ON %1 BEGIN %2%3 END")
                .arg(cascade.parent, refusal, deletions(cascade))};
}

QStringList postgres(const Cascade& cascade)
{
    const QString name = QStringLiteral("vx_del_%1").arg(cascade.parent.toLower());
    const QString refusal = cascade.refusal.isEmpty() ? QString()
                                                       : QStringLiteral("IF %1 THEN RAISE EXCEPTION '%2'; END IF; ")
                                                             .arg(cascade.refusal, CascadeDeletes::TaskRefusal);
    // The function comes first because the trigger names it. It must return OLD: a NULL from a
    // BEFORE row trigger makes PostgreSQL skip the delete without an error.
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2%3 "
                           "RETURN OLD; END $$")
                .arg(name, refusal, deletions(cascade)),
            QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(name, cascade.parent)};
}

bool present(const ServerSchema& schema, const Cascade& cascade)
{
    // One missing table drops the whole rule: without WF_NTARE, deleting from NM_ZLVNT does not
    // cascade to NM_PDDJE either.
    if (!schema.table(cascade.parent) || (!cascade.refusalTable.isEmpty() && !schema.table(cascade.refusalTable)))
        return false;
    for (const QString& child : cascade.children)
        if (!schema.table(child))
            return false;
    return true;
}

} // namespace

// Goes between single quotes into the SQL, and plpgsql reads it as a format, so it must hold no
// single quote and no percent sign.
const QString CascadeDeletes::TaskRefusal =
    QStringLiteral("El registro a borrar tiene una tarea de flujo en WF_NTARE: no se puede borrar");

bool CascadeDeletes::follows(const QString& parent, const QString& child)
{
    for (const Cascade& cascade : cascades())
        if (cascade.parent.compare(parent.trimmed(), Qt::CaseInsensitive) == 0)
            for (const QString& table : cascade.children)
                if (table.compare(child.trimmed(), Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

QStringList CascadeDeletes::statements(const ServerSchema& schema, SqlEngine engine)
{
    QStringList result;
    for (const Cascade& cascade : cascades())
        if (present(schema, cascade))
            result << (engine == SqlEngine::Sqlite ? sqlite(cascade) : postgres(cascade));
    return result;
}
