/*
 * Runs statements on one SQLite handle and hands out their rows through a cursor. run() takes a
 * statement from the cache, has the guard check it, binds the values and passes the lease to a
 * SqliteCursor, whose constructor already executes the first step. control() goes the same way
 * without values, under the guard's pass. Failed preparations, bindings and steps meet in fail(),
 * which throws. A cursor refers to its connection and reads the engine's current row, so it must
 * be gone before the connection is.
 */
#include "server/engine/SqliteConnection.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/RowWriter.h"
#include "server/engine/EngineMessages.h"
#include "server/engine/SqliteClientGuard.h"
#include "server/engine/SqlValue.h"

#include <optional>
#include <sqlite3.h>

namespace {

// The type Qt's driver gives a declared column, which the packets of expressions follow.
QMetaType declaredType(const QByteArray& declared)
{
    // Only numeric is matched by its beginning, so NUMERIC(10,2) is a double, while VARCHAR(20),
    // DATE and BIGINT fall through to text.
    const QByteArray type = declared.toLower();
    if (type == "integer" || type == "int")
        return QMetaType::fromType<int>();
    if (type == "double" || type == "float" || type == "real" || type.startsWith("numeric"))
        return QMetaType::fromType<double>();
    if (type == "blob")
        return QMetaType::fromType<QByteArray>();
    if (type == "boolean" || type == "bool")
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

// An undeclared column takes the type of its first value, none when there is no row.
QMetaType storedType(int storageClass)
{
    // A null in the first row and the -1 the cursor passes for no row both end in the default, an
    // invalid type.
    switch (storageClass) {
    case SQLITE_INTEGER: return QMetaType::fromType<int>();
    case SQLITE_FLOAT: return QMetaType::fromType<double>();
    case SQLITE_BLOB: return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT: return QMetaType::fromType<QString>();
    default: return QMetaType();
    }
}

// index counts from 1, as SQLite's parameters do. The result code is left to the caller to check.
int bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // Comes before the switch because a null variant still has a type: a null Int would otherwise
    // be bound as 0.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes before it returns; the local array is
        // gone by the time the statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        // Types without a case of their own go in as the text QVariant makes of them.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

} // namespace

// A statement stepped once on creation, as Qt's driver does, so that a failure of the first step is
// the statement's failure and the types of undeclared columns are those of the first row. A failure
// further on is reported by the connection as any other.
class SqliteCursor : public SqlCursor {
public:
    SqliteCursor(SqliteConnection& connection, SqliteStatements::Lease lease)
        : connection_(connection), lease_(std::move(lease)), statement_(lease_.statement())
    {
        // Executes the statement: a write without RETURNING is complete after this line. If it
        // throws, lease_ is already built and its destructor hands the statement back.
        step();
        stepped_ = true;
        const int columns = sqlite3_column_count(statement_);
        types_.reserve(size_t(columns));
        for (int column = 0; column < columns; ++column) {
            // Null for an expression such as COUNT(*), which has no declared type.
            const char* declared = sqlite3_column_decltype(statement_, column);
            types_.push_back(declared && *declared ? declaredType(QByteArray(declared))
                                                   : storedType(hasRow_ ? sqlite3_column_type(statement_, column) : -1));
        }
        // Read at once, before another statement on the connection changes the engine's count. A
        // statement whose first step gives a row keeps 0.
        if (!hasRow_)
            changes_ = sqlite3_changes(connection_.handle_);
    }

    int columnCount() const override { return int(types_.size()); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(statement_, column)).remove(u'"');
    }
    QMetaType columnType(int column) const override { return types_[size_t(column)]; }
    bool next() override
    {
        // The first call hands out the row the constructor stepped to; stepping here would lose
        // it.
        if (stepped_) {
            stepped_ = false;
            return hasRow_;
        }
        // Once the rows have ended the statement is not stepped again: SQLite would start it over,
        // and a write would be executed twice.
        if (hasRow_)
            step();
        return hasRow_;
    }
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement_, column)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement_, column));
        case SQLITE_BLOB: return QVariant(blob(column));
        case SQLITE_TEXT: return QVariant(QString::fromUtf8(text(column), qsizetype(sqlite3_column_bytes(statement_, column))));
        // A null keeps the type of a text but holds no value, so isNull() tells it from an empty
        // text.
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    int rowsAffected() const override { return changes_; }

    void writeRow(RowWriter& writer) const override
    {
        for (int column = 0; column < int(types_.size()); ++column)
            writeCell(writer, column);
    }

private:
    void step()
    {
        // hasRow_ is set before fail() throws, so a cursor that failed half-way gives no more rows
        // if it is asked again.
        const int result = sqlite3_step(statement_);
        hasRow_ = result == SQLITE_ROW;
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            connection_.fail(result);
    }
    const char* text(int column) const { return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)); }
    QByteArray blob(int column) const
    {
        // The pointer is taken before the size, the order SQLite asks for. An empty blob comes as
        // a null pointer with size 0, which makes an empty array.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QByteArray(bytes, qsizetype(sqlite3_column_bytes(statement_, column)));
    }

    // The common cases straight from the engine's buffers; the others as value() converts them.
    void writeCell(RowWriter& writer, int column) const
    {
        // The packet's column type and the value's storage class decide together, since SQLite may
        // store any class in a column. A case that does not fit leaves the switch by break and
        // reaches writeConverted(); the others return.
        const FieldType type = writer.format().columnType(column);
        switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_NULL:
            // Nothing is written for a null, so the cell stays as the writer had it.
            return;
        case SQLITE_INTEGER:
            if (RecordFormat::isVariableSize(type) || type == FieldType::BCD || FieldTypes::isTemporal(type))
                break;
            return writer.setInteger(column, sqlite3_column_int64(statement_, column));
        case SQLITE_FLOAT:
            // A float bound for an integer, BCD or text column needs converting first.
            if (type != FieldType::Float && type != FieldType::Currency)
                break;
            return writer.setNumber(column, sqlite3_column_double(statement_, column));
        case SQLITE_TEXT: {
            const char* bytes = text(column);
            // Only this count shrinks in the trimming below, not the engine's buffer: "AB  " goes
            // from 4 to 2, and a text of blanks alone to 0.
            qsizetype size = sqlite3_column_bytes(statement_, column);
            // Fixed-width texts reach clients without the blanks that pad them.
            if (type == FieldType::FixedChar)
                while (size > 0 && bytes[size - 1] == ' ')
                    --size;
            if (FieldTypes::isText(type))
                return writer.setText(column, bytes, size);
            DateTime date;
            // A text that does not parse as an ISO date is not dropped: it goes on to the general
            // conversion.
            if ((type == FieldType::Date || type == FieldType::DateTime) && SqlValue::tryIsoText(bytes, size, date))
                return writer.setDate(column, date.toDouble());
            break;
        }
        case SQLITE_BLOB:
            if (type != FieldType::Blob && type != FieldType::Graphic)
                break;
            return writer.setBytes(column, static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                                   sqlite3_column_bytes(statement_, column));
        }
        writeConverted(writer, column);
    }

    SqliteConnection& connection_;
    // Keeps the statement marked as in use while the cursor lives. It is declared before
    // statement_, whose initializer reads it.
    SqliteStatements::Lease lease_;
    sqlite3_stmt* statement_;
    std::vector<QMetaType> types_;
    // True while the constructor's step has not yet been consumed by next().
    bool stepped_ = false;
    bool hasRow_ = false;
    int changes_ = 0;
};

SqliteConnection::SqliteConnection(sqlite3* handle, SqliteClientGuard* guard)
    : handle_(handle), guard_(guard), statements_(handle, guard)
{
}

void SqliteConnection::fail(int code)
{
    // Asked first, and emptied by the asking, so that the guard's reason wins over the engine's
    // text.
    const QString refusal = guard_ ? guard_->takeRefusal() : QString();
    if (!refusal.isEmpty())
        throw EOleError(refusal);
    // MultipleStatements is the cache's own code, for which the engine has no message. For the
    // others sqlite3_errmsg() speaks of the latest call on the handle, so it is read before the
    // lease resets the statement.
    const QString text = code == SqliteStatements::MultipleStatements
                             ? QStringLiteral("Unable to execute multiple statements at a time")
                             : QString::fromUtf8(sqlite3_errmsg(handle_));
    throw EOleError(EngineMessages::fromSqlite(code, text));
}

SqliteStatements::Lease SqliteConnection::prepare(const QString& text)
{
    SqliteStatements::Lease lease;
    const int result = statements_.prepare(text, lease);
    if (result != SQLITE_OK)
        fail(result);
    // An empty text or a lone comment compiles without error but gives no statement.
    if (!lease.statement())
        throw EOleError(QStringLiteral("La sentencia está vacía"));
    return lease;
}

std::unique_ptr<SqlCursor> SqliteConnection::run(const PreparedSql& sql)
{
    // Clears what an earlier statement may have left, which fail() would otherwise report as the
    // reason for this one.
    if (guard_)
        guard_->takeRefusal();
    SqliteStatements::Lease lease = prepare(sql.text);
    sqlite3_stmt* statement = lease.statement();
    if (guard_) {
        // Checked on every run, also for a statement from the cache, since the answer depends on
        // the call at hand.
        const QString refusal = guard_->checkPrepared(statement);
        if (!refusal.isEmpty())
            throw EOleError(refusal);
    }
    // The engine would run a parameter left unbound as NULL. Its count is the highest index, so ?1
    // used twice asks for one value.
    if (sql.values.size() != sqlite3_bind_parameter_count(statement))
        throw EOleError(EngineMessages::fromSqlite(SQLITE_RANGE, QStringLiteral("Parameter count mismatch")));
    for (qsizetype i = 0; i < sql.values.size(); ++i)
        if (const int result = bind(statement, int(i + 1), sql.values[i]); result != SQLITE_OK)
            fail(result);
    // The statement runs here, so its first failure leaves run() as an exception and no cursor is
    // returned.
    return std::make_unique<SqliteCursor>(*this, std::move(lease));
}

void SqliteConnection::control(const QString& statement)
{
    // Declared before the cursor so that it outlives it: the pass has to cover the preparation as
    // well as the step.
    std::optional<SqliteClientGuard::Control> pass;
    if (guard_)
        pass.emplace(*guard_);
    // The constructor does the work; the cursor is kept only until the end of the function, when
    // the statement goes back.
    const SqliteCursor done(*this, prepare(statement));
}

QString SqliteConnection::baseTable(const QString& table) const
{
    // Without a guard there are no views to go round, and the plain name is the table itself.
    return guard_ ? guard_->baseTable(table) : table;
}
