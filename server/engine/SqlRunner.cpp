/*
 * Prepares, binds by position and runs statements through Qt SQL; each failure goes through fail,
 * which raises.
 */
#include "server/engine/SqlRunner.h"

#include "platform/core/Exceptions.h"

#include <QSqlError>

namespace {

[[noreturn]] void fail(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    const QString text = error.databaseText().trimmed();
    // Without a text from the database, the general text of the Qt error is raised.
    throw EOleError(text.isEmpty() ? error.text() : text);
}

} // namespace

QSqlQuery SqlRunner::exec(const QSqlDatabase& db, const PreparedSql& sql)
{
    QSqlQuery query(db);
    // Has to be set before the query runs; its rows can then be read once, first to last.
    query.setForwardOnly(true);
    if (!query.prepare(sql.text))
        fail(query);
    for (qsizetype i = 0; i < sql.values.size(); ++i)
        query.bindValue(int(i), sql.values[i]);
    if (!query.exec())
        fail(query);
    return query;
}

void SqlRunner::exec(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        fail(query);
}
