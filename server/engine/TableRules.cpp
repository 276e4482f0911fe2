/*
 * Gives each table its write rule and derives from it what clients can be granted at all. grants()
 * is an upper bound that knows nothing of the user's rights. Company scoping is decided apart from
 * the rules, by the table's columns and NotePrivacy.
 */
#include "server/engine/TableRules.h"

#include "server/engine/NotePrivacy.h"

#include <QHash>

TableRule TableRules::of(const QString& table)
{
    static const QHash<QString, TableRule> rules = {
        {QStringLiteral("NM_ZLVNT"), TableRule::Program},
        {QStringLiteral("NM_PDDJE"), TableRule::ProgramSideEffect},
        {QStringLiteral("AC_UBILA"), TableRule::ProgramSideEffect},
        {QStringLiteral("NM_HJEFE"), TableRule::ProgramSideEffect},
        {QStringLiteral("NM_HDECO"), TableRule::ProgramSideEffect},
        {QStringLiteral("AC_PLANT"), TableRule::ProgramSideEffect},
        {QStringLiteral("WF_NTARX"), TableRule::ProgramSideEffect},
        {QStringLiteral("GN_LOGBO"), TableRule::AuditInsertOnly},
        {QStringLiteral("GN_NOTAS"), TableRule::Note},
        {QStringLiteral("GN_CONOT"), TableRule::NoteDetail},
        {QStringLiteral("GN_NFILE"), TableRule::NoteDetail},
        {QStringLiteral("GN_ARCHI"), TableRule::Documents},
    };
    // Blanks and case do not matter: " gn_notas " finds GN_NOTAS. An unknown name gets ReadOnly,
    // so a new table stays closed until it is listed.
    return rules.value(table.trimmed().toUpper(), TableRule::ReadOnly);
}

bool TableRules::grants(const QString& table, UpdateKind operation)
{
    switch (of(table)) {
    case TableRule::ReadOnly: return false;
    case TableRule::AuditInsertOnly: return operation == UpdateKind::Insert;
    default: return true;
    }
}

bool TableRules::isCompanyScoped(const SchemaTable& table)
{
    return table.column(QStringLiteral("COD_EMPR")) != nullptr && !NotePrivacy::isPrivate(table.name());
}
