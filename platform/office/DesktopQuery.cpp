/*
 * Turns a SELECT on one table into a prepared INSERT for the same table, without ever stepping the
 * SELECT. open() takes the column names and declared types from the compiled SELECT and lists them
 * in the INSERT in that order, so one column index serves fields_, row_ and the placeholders. Each
 * row then needs append(), setValue() for its columns and post(), in that order. Only a reference
 * to the database is held, so it must outlive the query.
 */
#include "platform/office/DesktopQuery.h"

#include "platform/core/Exceptions.h"
#include "platform/office/DesktopDatabase.h"

#include <QStringList>
#include <sqlite3.h>

namespace {

// The declared type of a column ("VARCHAR (60)", "DOUBLE") as the field type the query gives it.
FieldType declaredType(const char* declared)
{
    // Drops the length and the case: "varchar (60)" becomes "VARCHAR". A column without a declared
    // type, such as an expression, ends up as String.
    const QString type = QString::fromUtf8(declared ? declared : "").section(u'(', 0, 0).trimmed().toUpper();
    static const std::pair<const char*, FieldType> types[] = {
        {"VARCHAR", FieldType::String},  {"INTEGER", FieldType::Integer}, {"SMALLINT", FieldType::Smallint},
        {"DOUBLE", FieldType::Float},    {"MEMO", FieldType::Memo},       {"DATETIME", FieldType::DateTime},
        {"LONGBINARY", FieldType::Blob},
    };
    for (const auto& [name, fieldType] : types)
        if (type == QLatin1String(name))
            return fieldType;
    return FieldType::String;
}

// Makes an SQL identifier of any name by doubling the quotes inside it: a"b becomes "a""b".
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Pads every part with zeros, so 5 March 2024 at 9:07 gives "2024-03-05 09:07:00" and texts of
// four-digit years sort by time. Milliseconds are dropped.
QString isoText(DateTime value)
{
    int year, month, day, hour, minute, second, msec;
    value.decodeDate(year, month, day);
    value.decodeTime(hour, minute, second, msec);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

} // namespace

DesktopQuery::DesktopQuery(DesktopDatabase& database) : database_(database) {}

DesktopQuery::~DesktopQuery()
{
    close();
}

void DesktopQuery::open()
{
    // Without this, opening again would add the columns to fields_ a second time and lose the old
    // statement.
    close();
    const QByteArray text = sql_.toUtf8();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(database_.handle(), text.constData(), int(text.size()), &select, nullptr) != SQLITE_OK)
        database_.fail(QStringLiteral("abrir la tabla"));
    // The first column decides the table; the name is null when that column is an expression.
    const char* table = sqlite3_column_count(select) > 0 ? sqlite3_column_table_name(select, 0) : nullptr;
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(select); ++i) {
        fields_.push_back({QString::fromUtf8(sqlite3_column_name(select, i)), declaredType(sqlite3_column_decltype(select, i))});
        names.append(quoted(fields_.back().name));
    }
    // Copied before the finalize below, which frees the string table points to.
    const QString tableName = QString::fromUtf8(table ? table : "");
    sqlite3_finalize(select);
    if (tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("La consulta no abre ninguna tabla de la base de datos de escritorio."));
    // Columns id and name of table t give INSERT INTO "t" ("id","name") VALUES (?,?). The three
    // texts go into one arg() call, so a %1 inside a name is not taken for a placeholder.
    const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoted(tableName), names.join(u','),
                                       QStringList(names.size(), QStringLiteral("?")).join(u','))
                                  .toUtf8();
    if (sqlite3_prepare_v2(database_.handle(), insert.constData(), int(insert.size()), &insert_, nullptr) != SQLITE_OK)
        database_.fail(QStringLiteral("preparar el alta de filas"));
}

void DesktopQuery::close()
{
    // Finalizing a null statement does nothing, so close() may be called at any time and more than
    // once.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    fields_.clear();
    row_.clear();
}

void DesktopQuery::append()
{
    // One null per column, so a column that is never set is stored as NULL.
    row_.assign(fields_.size(), Variant::null());
}

void DesktopQuery::setValue(int column, const Variant& value)
{
    // at() throws std::out_of_range for a column outside the row, which includes every column
    // before append(); a negative one turns into a huge index and is caught too.
    row_.at(size_t(column)) = value;
}

void DesktopQuery::post()
{
    // SQLite refuses new values on a statement that has been stepped and not reset. The reset
    // keeps the old values, which the loop then replaces.
    sqlite3_reset(insert_);
    for (size_t i = 0; i < row_.size(); ++i)
        bind(int(i), row_[i]);
    if (sqlite3_step(insert_) != SQLITE_DONE)
        database_.fail(QStringLiteral("guardar la fila"));
    row_.clear();
}

void DesktopQuery::bind(int column, const Variant& value)
{
    // SQLite numbers parameters from 1, so column 0 is bound at position 1.
    const int position = column + 1;
    const auto bindText = [&](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when the
        // lambda returns, before post() steps the statement.
        sqlite3_bind_text64(insert_, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    };
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
        sqlite3_bind_null(insert_, position);
        return;
    case Variant::Type::Smallint:
    case Variant::Type::Integer:
    case Variant::Type::Int64:
    case Variant::Type::Boolean:
        sqlite3_bind_int64(insert_, position, value.toInt64());
        return;
    case Variant::Type::Double:
    case Variant::Type::Currency:
        sqlite3_bind_double(insert_, position, value.toDouble());
        return;
    case Variant::Type::Bytes: {
        const QByteArray bytes = value.toBytes();
        sqlite3_bind_blob64(insert_, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case Variant::Type::Date:
        bindText(isoText(value.toDateTime()));
        return;
    default:
        bindText(value.toString());
        return;
    }
}
