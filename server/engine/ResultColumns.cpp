/*
 * Turns the columns of a query result into packet fields by matching each result name against the
 * tables of the statement, in their order. The first table that has the name decides the type,
 * size and flags; a name found in none of them is described from the driver's type alone. Matching
 * goes by name only, so an expression whose alias equals a column's name is described as that
 * column.
 */
#include "server/engine/ResultColumns.h"

#include "server/engine/SchemaDdl.h"


namespace {

// Texts of expressions have no declared size; this is the width the client gives them.
constexpr int expressionTextSize = 255;

PacketField fromDriver(QMetaType type, const QString& name)
{
    PacketField described;
    described.name = name;
    described.providerFlags = 0;
    // Only the text fallback sets a size; it also takes in any driver type not listed here.
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort: described.dataType = FieldType::Smallint; break;
    case QMetaType::Int:
    case QMetaType::UInt: described.dataType = FieldType::Integer; break;
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: described.dataType = FieldType::Largeint; break;
    case QMetaType::Float:
    case QMetaType::Double: described.dataType = FieldType::Float; break;
    case QMetaType::Bool: described.dataType = FieldType::Boolean; break;
    case QMetaType::QDate: described.dataType = FieldType::Date; break;
    case QMetaType::QDateTime: described.dataType = FieldType::DateTime; break;
    case QMetaType::QByteArray: described.dataType = FieldType::Blob; break;
    default:
        described.dataType = FieldType::String;
        described.size = expressionTextSize;
    }
    return described;
}

PacketField fromSchema(const SchemaTable& table, const SchemaColumn& column, bool inMainTable, bool inKey)
{
    PacketField described;
    described.name = column.name;
    described.dataType = column.fieldType();
    // VARCHAR(40) passes on 40, while NUMERIC(15,2) passes on 0: the size of a numeric is a
    // precision, not a text length.
    described.size = column.type == ColumnType::Char || column.type == ColumnType::Varchar ? column.size : 0;
    // A column the server numbers itself is not the client's to fill.
    described.required = column.notNull && !SchemaDdl::isServerNumbered(table.name(), column.name);
    described.providerFlags = inMainTable ? (InUpdate | InWhere | (inKey ? InKey : 0u)) : 0u;
    return described;
}

} // namespace

std::vector<PacketField> ResultColumns::describe(const SqlCursor& result, const SqlStatement& statement,
                                                 const ServerSchema& schema)
{
    std::vector<PacketField> fields;
    fields.reserve(size_t(result.columnCount()));
    for (int i = 0; i < result.columnCount(); ++i) {
        // Unquoted names come back in capitals, as the suite's engines report them.
        const QString name = result.columnName(i).toUpper();
        const SchemaColumn* column = nullptr;
        const SchemaTable* owner = nullptr;
        // Each name in statement.tables must be known to the schema, since the owner is used
        // without a null check. The main table has to come first for its column to win over a
        // joined one of the same name.
        for (const QString& tableName : statement.tables) {
            owner = schema.table(tableName);
            if ((column = owner->column(name)))
                break;
        }
        if (!column) {
            fields.push_back(fromDriver(result.columnType(i), name));
            continue;
        }
        // This comparison minds case, unlike the lookups, so mainTable must be spelled as the
        // schema spells it or its columns lose their update flags.
        const bool inMainTable = owner->name() == statement.mainTable;
        fields.push_back(fromSchema(*owner, *column, inMainTable, inMainTable && owner->isKey(name)));
    }
    return fields;
}
