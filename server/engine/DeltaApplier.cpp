/*
 * Turns each row of a delta into at most one INSERT, UPDATE or DELETE and insists that the
 * statement reached exactly one record. apply checks the session's right and passes the row to
 * applyRow, which picks insert, modify or remove; these build text and bindings through keyFields,
 * conditions and binding, and give the affected count to requireOneRow. An Exception raised along
 * that path becomes the row's error entry. One index ties everything together: position f means
 * the same column in delta_.fields, columns_ and a row's values.
 */
#include "server/engine/DeltaApplier.h"

#include "platform/core/Exceptions.h"
#include "server/engine/SqlValue.h"

namespace {

const QString staleRowMessage = QStringLiteral("El registro fue modificado o eliminado por otro usuario");

bool isComparable(const SchemaColumn& column)
{
    return column.type != ColumnType::Memo && column.type != ColumnType::Blob;
}

QString trimmedRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

// The table, delta and session are held by reference and columns_ points at schema columns, so all
// of them must outlive the applier. A field unknown to the table keeps its nullptr slot, since
// dropping it would shift the index of the fields after it.
DeltaApplier::DeltaApplier(SqlConnection& connection, const SchemaTable& table, const Delta& delta,
                           const SessionContext& session)
    : connection_(connection), table_(table), delta_(delta), session_(session)
{
    for (const PacketField& field : delta.fields)
        columns_.push_back(table.column(field.name));
}

// With maxErrors 0 the first refused row ends the loop; with 2, the third does. Rows applied
// before that are still in the transaction when this returns.
ApplyResult DeltaApplier::apply(int maxErrors)
{
    ApplyResult result;
    for (size_t i = 0; i < delta_.rows.size(); ++i) {
        const DeltaRow& row = delta_.rows[i];
        connection_.control(QStringLiteral("SAVEPOINT vx_row"));
        try {
            // Inside the try, so a missing right refuses this row and not the whole delta.
            session_.checkWrite(table_.name(), row.kind);
            applyRow(row);
            connection_.control(QStringLiteral("RELEASE SAVEPOINT vx_row"));
        } catch (const Exception& error) {
            // This must come before currentValues: after a failed statement PostgreSQL rejects
            // further queries until the transaction goes back to the savepoint. ROLLBACK TO leaves
            // the savepoint in place, hence the RELEASE that follows.
            connection_.control(QStringLiteral("ROLLBACK TO SAVEPOINT vx_row"));
            connection_.control(QStringLiteral("RELEASE SAVEPOINT vx_row"));
            result.errors.push_back({int(i), error.message(), currentValues(row)});
            if (maxErrors >= 0 && int(result.errors.size()) > maxErrors) {
                result.rolledBack = true;
                return result;
            }
        }
    }
    return result;
}

void DeltaApplier::applyRow(const DeltaRow& row)
{
    // The methods below index the values by field position without checking again. An insertion
    // needs a full set of old values as well; only a deletion may come without new ones.
    if (row.oldValues.size() != delta_.fields.size()
        || (row.kind != UpdateKind::Delete && row.newValues.size() != delta_.fields.size()))
        throw EOleError(QStringLiteral("La fila de cambios no tiene un valor por columna"));
    switch (row.kind) {
    case UpdateKind::Insert: insert(row); break;
    case UpdateKind::Modify: modify(row); break;
    case UpdateKind::Delete: remove(row); break;
    }
}

// Columns without a value are left out of the statement, so the database fills in their defaults.
void DeltaApplier::insert(const DeltaRow& row)
{
    PreparedSql sql;
    QStringList names;
    QStringList marks;
    for (size_t f = 0; f < columns_.size(); ++f) {
        const Variant& value = isAuditUser(int(f)) ? Variant(session_.userCode()) : row.value(int(f));
        if (!columns_[f] || value.isEmptyOrNull())
            continue;
        names << columns_[f]->name;
        marks << QStringLiteral("?");
        sql.values << binding(int(f), value);
    }
    if (names.isEmpty())
        throw EOleError(QStringLiteral("El registro nuevo no tiene valores para la tabla %1").arg(table_.name()));
    sql.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(connection_.baseTable(table_.name()), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    requireOneRow(connection_.execute(sql));
}

// The SET values are bound first and conditions appends the WHERE values after them, matching the
// order of the marks. If NOM goes from A to B in the row with key COD 7, the text is "SET NOM = ?
// WHERE COD = ? AND NOM = ?" with B, 7, A. A changed key is still searched by its old value.
void DeltaApplier::modify(const DeltaRow& row)
{
    PreparedSql sql;
    QStringList assignments;
    std::vector<int> compared = keyFields();
    for (size_t f = 0; f < columns_.size(); ++f) {
        if (!columns_[f] || !row.isChanged(int(f)))
            continue;
        assignments << columns_[f]->name + QStringLiteral(" = ?");
        sql.values << binding(int(f), row.newValues[f]);
        // Key columns are already in compared through keyFields; a memo or blob is assigned but
        // not compared.
        if (isComparable(*columns_[f]) && !table_.isKey(columns_[f]->name))
            compared.push_back(int(f));
    }
    // A row with no changed column of this table counts as applied, without a look at whether it
    // still exists.
    if (assignments.isEmpty())
        return;
    const QString where = conditions(compared, row.oldValues, sql.values);
    sql.text = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(connection_.baseTable(table_.name()), assignments.join(QStringLiteral(", ")), where);
    requireOneRow(connection_.execute(sql));
}

void DeltaApplier::remove(const DeltaRow& row)
{
    PreparedSql sql;
    std::vector<int> compared = keyFields();
    for (size_t f = 0; f < columns_.size(); ++f)
        if (columns_[f] && isComparable(*columns_[f]) && !table_.isKey(columns_[f]->name))
            compared.push_back(int(f));
    sql.text = QStringLiteral("DELETE FROM %1 WHERE %2")
                   .arg(connection_.baseTable(table_.name()), conditions(compared, row.oldValues, sql.values));
    requireOneRow(connection_.execute(sql));
}

QString DeltaApplier::conditions(const std::vector<int>& fields, const std::vector<Variant>& values,
                                 QVariantList& bindings) const
{
    QStringList parts;
    for (const int f : fields) {
        const Variant& value = values[size_t(f)];
        // In SQL "COL = NULL" is never true, so a null original value needs IS NULL and adds no
        // binding.
        if (value.isEmptyOrNull()) {
            parts << columns_[size_t(f)]->name + QStringLiteral(" IS NULL");
            continue;
        }
        parts << columns_[size_t(f)]->name + QStringLiteral(" = ?");
        bindings << binding(f, value);
    }
    return parts.join(QStringLiteral(" AND "));
}

// Gives the field positions in the order of the table's key. A key column absent from the delta
// raises an error, because a condition on part of the key could match other records.
std::vector<int> DeltaApplier::keyFields() const
{
    std::vector<int> fields;
    for (const QString& key : table_.key()) {
        int found = -1;
        for (size_t f = 0; f < columns_.size() && found < 0; ++f)
            if (columns_[f] && columns_[f]->name == key)
                found = int(f);
        if (found < 0)
            throw EOleError(QStringLiteral("Los cambios no traen la columna de clave %1 de la tabla %2").arg(key, table_.name()));
        fields.push_back(found);
    }
    return fields;
}

// insert asks this to put the session's user code in place of the value the client sent.
bool DeltaApplier::isAuditUser(int field) const
{
    return table_.name() == QStringLiteral("GN_LOGBO") && columns_[size_t(field)]
           && columns_[size_t(field)]->name == QStringLiteral("COD_USUA");
}

// Both errors are raised before the row's savepoint is released, so a statement that touched
// several records is undone with it.
void DeltaApplier::requireOneRow(int affected) const
{
    if (affected == 0)
        throw EOleError(staleRowMessage);
    if (affected != 1)
        throw EOleError(QStringLiteral("El cambio afectó %1 registros de la tabla %2 en lugar de uno").arg(affected).arg(table_.name()));
}

// Inserted, assigned and compared values all pass through here, so they take the same form: "AB  "
// for a Char column is bound as "AB" in a SET and in a WHERE alike. Dates may arrive as ISO text
// or as date values. The null test comes first because the conversions below expect a real value.
QVariant DeltaApplier::binding(int field, const Variant& value) const
{
    const SchemaColumn& column = *columns_[size_t(field)];
    if (value.isEmptyOrNull())
        return SqlValue::toBinding(Variant::null());
    if (column.type == ColumnType::Char)
        return SqlValue::toBinding(Variant(trimmedRight(value.toString())));
    if (column.isDate() && value.isString())
        return SqlValue::toBinding(Variant(SqlValue::fromIsoText(value.toString())));
    if (column.isDate())
        return SqlValue::toBinding(Variant(value.toDateTime()));
    return SqlValue::toBinding(value);
}

std::vector<Variant> DeltaApplier::currentValues(const DeltaRow& row) const
{
    try {
        QStringList names;
        for (const SchemaColumn* column : columns_)
            if (column)
                names << column->name;
        PreparedSql sql;
        // An insertion has no original record, so it looks for the one already holding its new
        // key, as after a duplicate key.
        const std::vector<Variant>& keyValues = row.kind == UpdateKind::Insert ? row.newValues : row.oldValues;
        sql.text = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                       .arg(names.join(QStringLiteral(", ")), table_.name(), conditions(keyFields(), keyValues, sql.values));
        const std::unique_ptr<SqlCursor> cursor = connection_.run(sql);
        if (!cursor->next())
            return {};
        std::vector<Variant> values(columns_.size());
        int read = 0;
        // read advances only for selected columns. With fields A, X and B, where the table lacks
        // X, the query returns A and B: result column 1 goes to values[2], and values[1] stays
        // empty.
        for (size_t f = 0; f < columns_.size(); ++f)
            if (columns_[f])
                values[f] = SqlValue::fromResult(cursor->value(read++), columns_[f]->fieldType());
        return values;
    } catch (const Exception&) {
        // The error row still reaches the client; it only lacks the server's current values.
        return {};
    }
}
