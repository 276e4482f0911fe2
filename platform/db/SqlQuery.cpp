#include "platform/db/SqlQuery.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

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
    return value.isEmptyOrNull() ? QVariant(QMetaType::fromType<QString>()) : value.toQVariant();
}

// The first name after FROM, possibly qualified by its schema.
QString tableOf(const QString& statement)
{
    static const QRegularExpression from(QStringLiteral(R"(\bFROM\s+([A-Za-z_][\w$#]*(?:\.[A-Za-z_][\w$#]*)?))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool sameValue(const Variant& a, const Variant& b)
{
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return a.isEmptyOrNull() == b.isEmptyOrNull();
    return a.type() == b.type() && a == b;
}

} // namespace

SqlQuery::SqlQuery(QObject* parent) : DataSet(parent)
{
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
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isValid())
        databaseError(QStringLiteral("%1: la conexión '%2' no existe").arg(objectName(), connectionName_));
    if (!db.isOpen() && !db.open())
        databaseError(db.lastError().text());
    return db;
}

// ---- reading

void SqlQuery::openCursor()
{
    const QSqlDatabase db = database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql_.text()))
        databaseError(query.lastError().text());
    for (int i = 0; i < params_.count(); ++i)
        query.bindValue(u':' + params_.at(i).name(), toSql(params_.at(i).value()));
    if (!query.exec())
        databaseError(query.lastError().text());
    const QSqlRecord record = query.record();
    std::vector<PacketField> defs;
    std::vector<FieldType> types;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        const FieldType type = fieldTypeOf(column.metaType());
        defs.push_back({column.name(), type, std::max(0, column.length())});
        types.push_back(type);
    }
    fieldDefs().assign(std::move(defs));
    format_ = RecordFormat(types);
    std::vector<Variant> values(types.size());
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i)
            values[size_t(i)] = RecordFormat::coerce(Variant::fromQVariant(query.value(i)), types[size_t(i)]);
        rows_.push_back(format_.pack(values));
    }
    tableName_ = tableOf(sql_.text());
    readKey(db);
}

// The key that live updates locate rows by, from the table's primary index.
void SqlQuery::readKey(const QSqlDatabase& db)
{
    std::vector<IndexDef> indexes;
    const QSqlIndex primary = tableName_.isEmpty() ? QSqlIndex() : db.primaryIndex(tableName_);
    QStringList names;
    std::vector<PacketField> defs = fieldDefs().items();
    for (int i = 0; i < primary.count(); ++i) {
        const int column = fieldDefs().indexOf(primary.fieldName(i));
        if (column < 0)
            continue;
        defs[size_t(column)].providerFlags |= InKey;
        names << defs[size_t(column)].name;
    }
    if (!names.isEmpty())
        indexes.push_back({QStringLiteral("PRIMARY"), names.join(u';'), IxPrimary | IxUnique});
    fieldDefs().assign(std::move(defs));
    setIndexDefs(std::move(indexes));
}

void SqlQuery::closeCursor()
{
    rows_.clear();
    view_.clear();
    tableName_.clear();
}

Variant SqlQuery::rowValue(int row, int column) const
{
    return format_.value(rows_[size_t(view_[size_t(row)])], column);
}

int SqlQuery::bookmarkRow(Bookmark bookmark) const
{
    const auto found = std::find(view_.begin(), view_.end(), bookmark);
    return found == view_.end() ? -1 : int(found - view_.begin());
}

std::vector<Variant> SqlQuery::decode(int id) const
{
    std::vector<Variant> values(size_t(format_.columnCount()));
    for (int column = 0; column < format_.columnCount(); ++column)
        values[size_t(column)] = format_.value(rows_[size_t(id)], column);
    return values;
}

bool SqlQuery::shows(int id)
{
    if (!filterActive())
        return true;
    return rowAccepted([this, id](int column) { return format_.value(rows_[size_t(id)], column); });
}

void SqlQuery::rebuildRows()
{
    view_.clear();
    for (int id = 0; id < int(rows_.size()); ++id)
        if (rows_[size_t(id)].isValid() && shows(id))
            view_.push_back(id);
}

// ---- writing: the table first, so that a refused write leaves the rows as they were

void SqlQuery::checkLive() const
{
    if (!liveUpdates_)
        databaseError(QStringLiteral("%1: la consulta no admite modificaciones").arg(objectName()));
    if (tableName_.isEmpty())
        databaseError(QStringLiteral("%1: la consulta no tiene una tabla que modificar").arg(objectName()));
}

int SqlQuery::storeRow(int row, bool inserting, const std::vector<Variant>& columns)
{
    checkLive();
    int id;
    std::vector<Variant> values = columns;
    if (inserting) {
        for (Variant& value : values)
            if (value.isEmpty())
                value = Variant::null();
        writeInsert(values);
        id = int(rows_.size());
        rows_.push_back(format_.pack(values));
    } else {
        id = view_[size_t(row)];
        const std::vector<Variant> original = decode(id);
        for (size_t c = 0; c < values.size(); ++c)
            if (values[c].isEmpty())
                values[c] = original[c];
        writeUpdate(original, values);
        rows_[size_t(id)] = format_.pack(values);
        view_.erase(view_.begin() + row);
    }
    if (!shows(id))
        return -1;
    const int at = std::clamp(row, 0, int(view_.size()));
    view_.insert(view_.begin() + at, id);
    return at;
}

void SqlQuery::removeRow(int row)
{
    checkLive();
    const int id = view_[size_t(row)];
    writeDelete(decode(id));
    rows_[size_t(id)] = PackedRow();
    view_.erase(view_.begin() + row);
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
    if (columns.empty())
        databaseError(QStringLiteral("%1: la tabla %2 no tiene clave primaria").arg(objectName(), tableName_));
    return columns;
}

QString SqlQuery::whereKey(const std::vector<Variant>& original, QVariantList& binds) const
{
    QStringList terms;
    for (int c : keyColumns()) {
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
        if (values[c].isNull())
            continue;
        names << quotedColumn(int(c));
        marks << QStringLiteral("?");
        binds << toSql(values[c]);
    }
    const QString table = database().driver()->escapeIdentifier(tableName_, QSqlDriver::TableName);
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
        if (sameValue(values[c], original[c]))
            continue;
        sets << quotedColumn(int(c)) + QStringLiteral(" = ?");
        binds << toSql(values[c]);
    }
    if (sets.isEmpty())
        return;
    const QString table = database().driver()->escapeIdentifier(tableName_, QSqlDriver::TableName);
    const QString where = whereKey(original, binds);
    write(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(u',')) + where, binds, true);
}

void SqlQuery::writeDelete(const std::vector<Variant>& original)
{
    QVariantList binds;
    const QString table = database().driver()->escapeIdentifier(tableName_, QSqlDriver::TableName);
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
    if (oneRow && query.numRowsAffected() != 1)
        databaseError(QStringLiteral("El registro fue modificado o borrado por otro usuario"));
}
