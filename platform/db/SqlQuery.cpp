/*
 * Runs a statement on a Qt SQL connection, hands its rows to the dataset as a packet, and writes
 * single record changes back as INSERT, UPDATE or DELETE statements with bound values. Reading
 * also settles the table name and the key columns; the writing half takes them from tableName()
 * and fieldDefs(), so it depends on an earlier open. The connection is looked up by name each time
 * it is needed. Failures go through databaseError, and the code after each such call counts on it
 * not returning.
 */
#include "platform/db/SqlQuery.h"

#include "platform/db/FieldValues.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Types are grouped by the narrowest field that the dataset offers for them; one not listed, such
// as QUuid, is read as a string.
FieldType fieldTypeOf(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Smallint;
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::Largeint;
    case QMetaType::Float:
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// Null binds as SQL NULL; Qt wants a null of some type for that.
QVariant toSql(const Variant& value)
{
    // whereKey() applies the same isEmptyOrNull test, so a key value that would be bound here as
    // NULL is looked for with IS NULL.
    return value.isEmptyOrNull() ? QVariant(QMetaType::fromType<QString>()) : value.toQVariant();
}

// The first name after FROM, possibly qualified by its schema.
QString tableOf(const QString& statement)
{
    // "select * from ventas.clientes c" gives "ventas.clientes": the alias is left out, and in a
    // join the table named first wins.
    static const QRegularExpression from(QStringLiteral(R"(\bFROM\s+([A-Za-z_][\w$#]*(?:\.[A-Za-z_][\w$#]*)?))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

SqlQuery::SqlQuery(QObject* parent) : CachedDataSet(parent)
{
    // Closing comes before parsing, so rows of the old statement are not left open beside the
    // parameters of the new one.
    sql_.setOnChange([this] {
        close();
        params_.parseStatement(sql_.text());
    });
}

void SqlQuery::setConnectionName(const QString& name)
{
    close();
    connectionName_ = name;
}

QSqlDatabase SqlQuery::database() const
{
    // The false keeps the lookup from opening the connection itself; the open() below does it, so
    // that its error text can be reported.
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isValid())
        databaseError(QStringLiteral("%1: la conexión '%2' no existe").arg(objectName(), connectionName_));
    if (!db.isOpen() && !db.open())
        databaseError(db.lastError().text());
    return db;
}

// ---- reading

void SqlQuery::readRows(RecordReceiver& receiver)
{
    const QSqlDatabase db = database();
    QSqlQuery query(db);
    // Has to be set before the query is executed. The rows are walked once with next(), so the
    // driver need not keep those already passed.
    query.setForwardOnly(true);
    if (!query.prepare(sql_.text()))
        databaseError(query.lastError().text());
    // Binding by name makes the order of params_ independent of where each name stands in the
    // statement.
    for (int i = 0; i < params_.count(); ++i)
        query.bindValue(u':' + params_.at(i).name(), toSql(params_.at(i).value()));
    if (!query.exec())
        databaseError(query.lastError().text());
    // The columns come from the result, not from its rows, so a query that finds nothing still
    // defines its fields.
    const QSqlRecord record = query.record();
    std::vector<PacketField> defs;
    std::vector<FieldType> types;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        const FieldType type = fieldTypeOf(column.metaType());
        // Qt reports a negative length when the driver does not know it; the packet gets 0 then.
        defs.push_back({column.name(), type, std::max(0, column.length())});
        types.push_back(type);
    }
    const QString table = tableOf(sql_.text());
    // The key flags must be set before defs is moved into the packet. The types were copied apart
    // because the row loop needs them after that move.
    markKey(db, table, defs);
    DataPacket packet(std::move(defs));
    packet.setTableName(table);
    // One buffer serves all rows; each pass overwrites every column, so nothing carries over from
    // the row before.
    std::vector<Variant> values(types.size());
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i)
            values[size_t(i)] = RecordFormat::coerce(Variant::fromQVariant(query.value(i)), types[size_t(i)]);
        packet.appendRow(values);
    }
    packet.sendTo(receiver);
}

// The key that live updates locate rows by, from the table's primary index.
void SqlQuery::markKey(const QSqlDatabase& db, const QString& table, std::vector<PacketField>& defs) const
{
    // Without a table the index is empty and no field is marked; keyColumns() then raises on the
    // first update or delete.
    const QSqlIndex primary = table.isEmpty() ? QSqlIndex() : db.primaryIndex(table);
    for (int i = 0; i < primary.count(); ++i) {
        // The index and the result may spell a column in different case, hence the comparison
        // without it.
        const auto column = std::find_if(defs.begin(), defs.end(), [&](const PacketField& def) {
            return def.name.compare(primary.fieldName(i), Qt::CaseInsensitive) == 0;
        });
        if (column != defs.end())
            column->providerFlags |= InKey;
    }
}

// ---- writing

void SqlQuery::checkLive() const
{
    if (!liveUpdates_)
        databaseError(QStringLiteral("%1: la consulta no admite modificaciones").arg(objectName()));
    if (tableName().isEmpty())
        databaseError(QStringLiteral("%1: la consulta no tiene una tabla que modificar").arg(objectName()));
}

// The original is decoded only for a modification or a deletion; an insert does not touch it. True
// means that no step raised, which includes an update with nothing to change.
bool SqlQuery::writeRecord(UpdateKind kind, const std::uint8_t* original, const std::vector<Variant>& values)
{
    checkLive();
    switch (kind) {
    case UpdateKind::Insert:
        writeInsert(values);
        break;
    case UpdateKind::Modify:
        writeUpdate(decode(original), values);
        break;
    case UpdateKind::Delete:
        writeDelete(decode(original));
        break;
    }
    return true;
}

QString SqlQuery::quotedColumn(int column) const
{
    return database().driver()->escapeIdentifier(fieldDefs().at(column).name, QSqlDriver::FieldName);
}

std::vector<int> SqlQuery::keyColumns() const
{
    std::vector<int> columns;
    for (int c = 0; c < fieldDefs().count(); ++c)
        if (fieldDefs().at(c).inKey())
            columns.push_back(c);
    // Raising here keeps whereKey() from building a WHERE without terms.
    if (columns.empty())
        databaseError(QStringLiteral("%1: la tabla %2 no tiene clave primaria").arg(objectName(), tableName()));
    return columns;
}

// Appends its values to binds, whose order must match the question marks. With NOMBRE changed to
// Ana on the row with ID 7, the update reads SET NOMBRE = ? WHERE ID = ? and binds Ana, then 7.
QString SqlQuery::whereKey(const std::vector<Variant>& original, QVariantList& binds) const
{
    QStringList terms;
    for (int c : keyColumns()) {
        // In SQL "= NULL" is never true, so a null key part needs IS NULL, which takes no bound
        // value.
        if (original[size_t(c)].isEmptyOrNull()) {
            terms << quotedColumn(c) + QStringLiteral(" IS NULL");
            continue;
        }
        terms << quotedColumn(c) + QStringLiteral(" = ?");
        binds << toSql(original[size_t(c)]);
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

void SqlQuery::writeInsert(const std::vector<Variant>& values)
{
    QStringList names;
    QStringList marks;
    QVariantList binds;
    for (size_t c = 0; c < values.size(); ++c) {
        // A null column is left out so that the table's own default can apply.
        if (values[c].isNull())
            continue;
        names << quotedColumn(int(c));
        marks << QStringLiteral("?");
        binds << toSql(values[c]);
    }
    const QString table = database().driver()->escapeIdentifier(tableName(), QSqlDriver::TableName);
    // With no column to name, the usual form would have empty lists, so the row is asked for by
    // its defaults.
    const QString statement = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
    write(statement, binds, false);
}

void SqlQuery::writeUpdate(const std::vector<Variant>& original, const std::vector<Variant>& values)
{
    QStringList sets;
    QVariantList binds;
    for (size_t c = 0; c < values.size(); ++c) {
        // Only the changed columns are sent, so the others keep whatever the table holds by now.
        if (FieldValues::same(values[c], original[c]))
            continue;
        sets << quotedColumn(int(c)) + QStringLiteral(" = ?");
        binds << toSql(values[c]);
    }
    if (sets.isEmpty())
        return;
    const QString table = database().driver()->escapeIdentifier(tableName(), QSqlDriver::TableName);
    // Must follow the loop above: the SET marks come first in the statement, so their values come
    // first in binds.
    const QString where = whereKey(original, binds);
    write(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(u',')) + where, binds, true);
}

void SqlQuery::writeDelete(const std::vector<Variant>& original)
{
    QVariantList binds;
    const QString table = database().driver()->escapeIdentifier(tableName(), QSqlDriver::TableName);
    const QString where = whereKey(original, binds);
    write(QStringLiteral("DELETE FROM %1").arg(table) + where, binds, true);
}

void SqlQuery::write(const QString& statement, const QVariantList& binds, bool oneRow) const
{
    QSqlQuery query(database());
    if (!query.prepare(statement))
        databaseError(query.lastError().text());
    for (const QVariant& bind : binds)
        query.addBindValue(bind);
    if (!query.exec())
        databaseError(query.lastError().text());
    // A count of 0 means that the key no longer finds the row. The -1 of a driver that cannot
    // count raises as well.
    if (oneRow && query.numRowsAffected() != 1)
        databaseError(QStringLiteral("El registro fue modificado o borrado por otro usuario"));
}
