/*
 * Answers, from table and column names alone, which rows and columns a client statement may see.
 * Names are trimmed and upper-cased before they are compared, so callers may pass them in any
 * case. The functions keep no state and can be called in any order.
 */
#include "server/engine/NotePrivacy.h"

namespace {

const QString notes = QStringLiteral("GN_NOTAS");

bool isDetail(const QString& table)
{
    return table == QStringLiteral("GN_NFILE") || table == QStringLiteral("GN_CONOT");
}

QString normalized(const QString& table)
{
    return table.trimmed().toUpper();
}

} // namespace

bool NotePrivacy::isPrivate(const QString& table)
{
    const QString name = normalized(table);
    return name == notes || isDetail(name);
}

QString NotePrivacy::readCondition(const QString& table, const QString& user)
{
    const QString name = normalized(table);
    // The expression in user replaces both %1 marks and goes into the SQL as it stands, not as a
    // quoted text.
    if (name == notes)
        return QStringLiteral("(TIP_ALER = 'G' OR UPPER(RTRIM(USU_NOTA)) = %1 OR UPPER(RTRIM(USU_ALTE)) = %1)").arg(user);
    // The alias keeps the note's columns apart from the detail's, which are qualified by the
    // table's own name.
    if (isDetail(name))
        return QStringLiteral("EXISTS (SELECT 1 FROM GN_NOTAS vx_nota WHERE vx_nota.FOR_NOTA = %1.FOR_NOTA "
                              "AND vx_nota.RMT_NOTA = %1.RMT_NOTA)")
            .arg(name);
    // An empty condition goes with the tables for which isPrivate is false.
    return {};
}

QStringList NotePrivacy::secretColumns(const QString& table)
{
    const QString name = normalized(table);
    if (name == QStringLiteral("GN_USUAR"))
        return {QStringLiteral("PAS_MBOX")};
    // The FTP password reaches a client only through BuscarClaveArchivos, for a company of his.
    if (name == QStringLiteral("GN_PAKAC"))
        return {QStringLiteral("FTP_PASS")};
    return {};
}

bool NotePrivacy::isSecret(const QString& table, const QString& column)
{
    return secretColumns(table).contains(column.trimmed().toUpper());
}

QStringList NotePrivacy::readableColumns(const SchemaTable& table)
{
    // Keeps the table's own column order.
    QStringList readable;
    for (const SchemaColumn& column : table.columns())
        if (!isSecret(table.name(), column.name))
            readable << column.name;
    return readable;
}

QString NotePrivacy::secretRefusal(const QString& table, const QString& column)
{
    return QStringLiteral("La columna %1 de %2 no es accesible desde el cliente").arg(column.trimmed().toUpper(), normalized(table));
}
