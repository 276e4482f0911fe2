#pragma once

#include "server/engine/PreparedSql.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Runs one prepared statement on a connection; a failure raises EOleError with the database's own
// text, which is what the suite's clients show.
class SqlRunner {
public:
    static QSqlQuery exec(const QSqlDatabase& db, const PreparedSql& sql);
    static void exec(const QSqlDatabase& db, const QString& statement);
};
