#include "server/engine/SqliteConnection.h"

#include "platform/core/Exceptions.h"
#include "server/engine/EngineMessages.h"
#include "server/engine/SqliteClientGuard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSqlField>
#include <optional>
#include <sqlite3.h>

namespace {

int codeOf(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : SQLITE_ERROR;
}

QString engineText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText() : text;
}

sqlite3_stmt* statementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

} // namespace

// A failure while stepping through the rows (the time limit, a value too large) is reported by the
// connection as any other.
class SqliteCursor : public SqlCursor {
public:
    SqliteCursor(SqliteConnection& connection, QSqlQuery query)
        : connection_(connection), query_(std::move(query)), record_(query_.record())
    {
    }

    int columnCount() const override { return record_.count(); }
    QString columnName(int column) const override { return record_.fieldName(column); }
    QMetaType columnType(int column) const override { return record_.field(column).metaType(); }
    bool next() override
    {
        if (query_.next())
            return true;
        if (query_.lastError().isValid())
            connection_.fail(codeOf(query_.lastError()), engineText(query_.lastError()));
        return false;
    }
    QVariant value(int column) const override { return query_.value(column); }
    int rowsAffected() const override { return query_.numRowsAffected(); }

private:
    SqliteConnection& connection_;
    QSqlQuery query_;
    QSqlRecord record_;
};

SqliteConnection::SqliteConnection(const QString& connectionName, SqliteClientGuard* guard)
    : name_(connectionName), guard_(guard)
{
}

QSqlDatabase SqliteConnection::database() const
{
    return QSqlDatabase::database(name_, false);
}

void SqliteConnection::fail(int code, const QString& text)
{
    const QString refusal = guard_ ? guard_->takeRefusal() : QString();
    throw EOleError(refusal.isEmpty() ? EngineMessages::fromSqlite(code, text) : refusal);
}

std::unique_ptr<SqlCursor> SqliteConnection::run(const PreparedSql& sql)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (guard_)
        guard_->takeRefusal();
    if (!query.prepare(sql.text))
        fail(codeOf(query.lastError()), engineText(query.lastError()));
    if (guard_) {
        const QString refusal = guard_->checkPrepared(statementOf(query));
        if (!refusal.isEmpty())
            throw EOleError(refusal);
    }
    for (qsizetype i = 0; i < sql.values.size(); ++i)
        query.bindValue(int(i), sql.values[i]);
    if (!query.exec())
        fail(codeOf(query.lastError()), engineText(query.lastError()));
    return std::make_unique<SqliteCursor>(*this, std::move(query));
}

void SqliteConnection::control(const QString& statement)
{
    std::optional<SqliteClientGuard::Control> pass;
    if (guard_)
        pass.emplace(*guard_);
    QSqlQuery query(database());
    if (!query.exec(statement))
        fail(codeOf(query.lastError()), engineText(query.lastError()));
}

QString SqliteConnection::baseTable(const QString& table) const
{
    return guard_ ? guard_->baseTable(table) : table;
}
