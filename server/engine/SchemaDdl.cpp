/*
 * Generates the SQL that creates the schema for SQLite or PostgreSQL: tables first, then the
 * numbering triggers, then the cascade deletes, since the triggers need their tables to exist. The
 * list of numbered columns drives both the triggers and isServerNumbered, through which result
 * descriptions drop the required flag, so the two cannot disagree. The engines number differently:
 * PostgreSQL fills in the row before it is stored, SQLite updates it just after.
 */
#include "server/engine/SchemaDdl.h"

#include "server/engine/CascadeDeletes.h"

namespace {

struct NumberedColumn {
    QString table;
    QString column;
    QStringList scope;   // the columns within whose values the numbers run
};

// An empty scope numbers the whole table in one run; AC_UBILA starts again at 1 for each pair of
// COD_EMPR and COD_EMPL.
const std::vector<NumberedColumn>& numberedColumns()
{
    static const std::vector<NumberedColumn> columns = {
        {QStringLiteral("GN_LOGBO"), QStringLiteral("RMT_LOGB"), {}},
        {QStringLiteral("AC_UBILA"), QStringLiteral("RMT_UBIL"), {QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL")}},
    };
    return columns;
}

const NumberedColumn* numberingOf(const QString& table, const QString& column)
{
    // Compares with case, so callers pass the names as the schema declares them, in capitals.
    for (const NumberedColumn& numbered : numberedColumns())
        if (numbered.table == table && numbered.column == column)
            return &numbered;
    return nullptr;
}

} // namespace

bool SchemaDdl::isServerNumbered(const QString& table, const QString& column)
{
    return numberingOf(table, column) != nullptr;
}

namespace {

// into: empty for a subquery, "INTO NEW.column " for a trigger function.
QString nextNumberQuery(const NumberedColumn& numbered, const QString& into)
{
    // For AC_UBILA on PostgreSQL this gives SELECT COALESCE(MAX(RMT_UBIL), 0) + 1 INTO
    // NEW.RMT_UBIL FROM AC_UBILA WHERE COD_EMPR = NEW.COD_EMPR AND COD_EMPL = NEW.COD_EMPL. With
    // 1, 2 and 5 stored it yields 6, and with no rows COALESCE turns the null maximum into 0, so
    // it yields 1.
    QString query = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 %2FROM %3").arg(numbered.column, into, numbered.table);
    QStringList conditions;
    for (const QString& column : numbered.scope)
        conditions << QStringLiteral("%1 = NEW.%1").arg(column);
    if (!conditions.isEmpty())
        query += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return query;
}

QString emptyCondition(const NumberedColumn& numbered)
{
    return QStringLiteral("NEW.%1 IS NULL OR NEW.%1 = 0").arg(numbered.column);
}

QStringList sqliteNumbering(const NumberedColumn& numbered)
{
    const QString name = QStringLiteral("VX_NUM_%1").arg(numbered.table);
    const QString next = nextNumberQuery(numbered, QString());
    // The new row is already in the table when MAX runs, but its null or 0 does not raise the
    // maximum: beside a stored 4 it becomes 5, and alone it becomes 1. A number the client did
    // send fails the WHEN condition and is kept.
    return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN %3 BEGIN "
                           "UPDATE %2 SET %4 = (%5) WHERE rowid = NEW.rowid; END")
                .arg(name, numbered.table, emptyCondition(numbered), numbered.column, next)};
}

QStringList postgresNumbering(const NumberedColumn& numbered)
{
    const QString name = QStringLiteral("vx_num_%1").arg(numbered.table.toLower());
    const QString next = nextNumberQuery(numbered, QStringLiteral("INTO NEW.%1 ").arg(numbered.column));
    // The lock makes concurrent inserts of one table take their numbers one after the other.
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF %2 THEN PERFORM pg_advisory_xact_lock(hashtext('%3.%4')); %5; END IF; "
                           "RETURN NEW; END $$")
                .arg(name, emptyCondition(numbered), numbered.table, numbered.column, next),
            QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(name, numbered.table)};
}

QString columnDefinition(const SchemaTable& table, const SchemaColumn& column, SqlEngine engine)
{
    QString definition = column.name + u' ' + SchemaDdl::columnType(column, engine);
    // The literal goes in as written, quotes included; the schema parser admits only a quoted text
    // or a plain number here.
    if (!column.defaultLiteral.isEmpty())
        definition += QStringLiteral(" DEFAULT ") + column.defaultLiteral;
    // SQLite checks NOT NULL before its insert trigger can number the row.
    const bool numberedLater = engine == SqlEngine::Sqlite && numberingOf(table.name(), column.name);
    if (column.notNull && !numberedLater)
        definition += QStringLiteral(" NOT NULL");
    return definition;
}

QString createTable(const SchemaTable& table, SqlEngine engine, const QString& ownSchema)
{
    QStringList parts;
    for (const SchemaColumn& column : table.columns())
        parts << columnDefinition(table, column, engine);
    // On SQLite a single key column typed exactly INTEGER becomes the row's own id, which is how
    // GN_LOGBO gets its numbers without a trigger.
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.key().join(QStringLiteral(", ")));
    const QString name = table.isServerOwn() ? ownSchema + u'.' + table.name() : table.name();
    // IF NOT EXISTS leaves a table that is already there as it is, so a column added to the schema
    // file does not reach an existing database through this statement.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
}

// In SQLite an empty GN_LOGBO.RMT_LOGB is numbered by the engine itself: the column is the table's
// INTEGER PRIMARY KEY. A trigger that updates the audit trail would make every insert into it an
// update as well, which the client connections refuse.
bool numberedByTrigger(const NumberedColumn& numbered, SqlEngine engine)
{
    return engine == SqlEngine::Postgres || numbered.table != QStringLiteral("GN_LOGBO");
}

} // namespace

QString SchemaDdl::columnType(const SchemaColumn& column, SqlEngine engine)
{
    const bool sqlite = engine == SqlEngine::Sqlite;
    // SQLite takes lengths and precisions as hints only and does not enforce them, whereas
    // PostgreSQL rejects a text that is too long. Smallint and bigint become INTEGER there, so
    // either could also serve as a self-numbering key.
    switch (column.type) {
    case ColumnType::Char:
        return sqlite ? QStringLiteral("CHAR(%1) COLLATE RTRIM").arg(column.size) : QStringLiteral("CHAR(%1)").arg(column.size);
    case ColumnType::Varchar: return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case ColumnType::Smallint: return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Bigint: return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    case ColumnType::Float: return sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(column.size).arg(column.scale);
    case ColumnType::Date: return sqlite ? QStringLiteral("TEXT") : QStringLiteral("DATE");
    case ColumnType::DateTime: return sqlite ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMP(0)");
    case ColumnType::Memo: return QStringLiteral("TEXT");
    case ColumnType::Blob: return sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
    }
    return QStringLiteral("TEXT");
}

QStringList SchemaDdl::statements(const ServerSchema& schema, SqlEngine engine, const QString& ownSchema)
{
    QStringList statements;
    for (const SchemaTable& table : schema.tables())
        statements << createTable(table, engine, ownSchema);
    for (const NumberedColumn& numbered : numberedColumns()) {
        // A schema without the table is accepted, and simply gets no numbering for it.
        if (!schema.table(numbered.table))
            continue;
        // Dropping clears any trigger of this name from an existing database, so that the engine's
        // own numbering is the only one at work.
        if (!numberedByTrigger(numbered, engine))
            statements << QStringLiteral("DROP TRIGGER IF EXISTS VX_NUM_%1").arg(numbered.table);
        else
            statements << (engine == SqlEngine::Sqlite ? sqliteNumbering(numbered) : postgresNumbering(numbered));
    }
    statements << CascadeDeletes::statements(schema, engine);
    return statements;
}
