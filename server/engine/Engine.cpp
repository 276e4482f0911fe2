/*
 * Carries out the server's data calls: it parses a statement, checks it, pairs its parameters with
 * values, has the dialect prepare it and runs it on a backend connection. Client calls first
 * require a signed-on session and then work inside clientCall, where an exception undoes their
 * writes; the server's own select, execute and nextSequence use the server connection. Providers
 * decide which table a client may read or update through them. The schema, dialect and parsed
 * statements are shared by all these calls, while results stay local to each.
 */
#include "server/engine/Engine.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/RowWriter.h"
#include "server/engine/DeltaApplier.h"
#include "server/engine/GroupStatementRules.h"
#include "server/engine/ProviderCatalog.h"
#include "server/engine/ResultColumns.h"
#include "server/engine/SqlValue.h"

namespace {

// The date format of the server's own statements, which bind their dates as values anyway.
const QString serverDateFormat = QStringLiteral("dd/mm/yyyy");

// Thrown through a transaction to roll back an apply that failed more rows than it allowed.
struct ApplyRolledBack {};

// Returns one value per parameter occurrence. An empty name stands for "?" and takes the next
// entry of params, whatever that entry is called; a named parameter takes the first entry with its
// name, ignoring case. What finds no entry is bound as null and raises no error, so three "?" with
// two params leave the third null.
std::vector<Variant> namedValues(const SqlStatement& statement, const std::vector<RemoteParam>& params)
{
    std::vector<Variant> values;
    size_t positional = 0;
    for (const QString& name : statement.parameters) {
        const RemoteParam* found = nullptr;
        if (name.isEmpty()) {
            if (positional < params.size())
                found = &params[positional++];
        } else {
            for (const RemoteParam& param : params)
                if (param.name.compare(name, Qt::CaseInsensitive) == 0) {
                    found = &param;
                    break;
                }
        }
        values.push_back(found ? found->value : Variant::null());
    }
    return values;
}

// Unlike namedValues, this refuses a wrong count. For :A, :B, :A, three values are used as they
// come, while the two values 1, 2 expand to 1, 2, 1. A statement with any "?" needs one value per
// occurrence, since nothing tells its marks apart.
std::vector<Variant> orderedValues(const SqlStatement& statement, const std::vector<Variant>& params)
{
    if (params.size() == size_t(statement.parameters.size()))
        return params;
    const QStringList distinct = statement.distinctParameters();
    const bool allNamed = !statement.parameters.contains(QString());
    if (!allNamed || params.size() != size_t(distinct.size()))
        throw EOleError(QStringLiteral("La sentencia tiene %1 parámetros y recibió %2 valores")
                            .arg(statement.parameters.size())
                            .arg(params.size()));
    std::vector<Variant> values;
    for (const QString& name : statement.parameters)
        for (qsizetype i = 0; i < distinct.size(); ++i)
            if (distinct[i].compare(name, Qt::CaseInsensitive) == 0)
                values.push_back(params[size_t(i)]);
    return values;
}

// What remote SQL is for: said to the client plainly from the statement's first word, and held to
// by what the engine reports it ran (where it reports it), inside the call's transaction, which a
// refusal rolls back.
void requireWrite(const QString& command)
{
    // The comparison is exact, so the command must come in capitals.
    if (command != QStringLiteral("INSERT") && command != QStringLiteral("UPDATE") && command != QStringLiteral("DELETE"))
        throw EOleError(QStringLiteral("Solo se admiten sentencias INSERT, UPDATE o DELETE"));
}

// The same row vector is refilled for each record, so a sink that keeps a row must copy it. fields
// must follow the order of the cursor's columns.
template <typename Sink>
void readRows(SqlCursor& cursor, const std::vector<PacketField>& fields, Sink sink)
{
    std::vector<Variant> row(fields.size());
    while (cursor.next()) {
        for (size_t i = 0; i < fields.size(); ++i)
            row[i] = SqlValue::fromResult(cursor.value(int(i)), fields[i].dataType);
        sink(row);
    }
}

void requireSignedOn(const SessionContext& session)
{
    if (!session.isSignedOn())
        throw EOleError(QStringLiteral("La sesión no ha iniciado sesión en el servidor"));
}

} // namespace

// The members are initialized in the order the class declares them: dialect_ asks backend_ for its
// engine and parsed_ takes dialect_, so moving their declarations would break this. The schema is
// kept by reference and must outlive the Engine.
Engine::Engine(const QString& databaseUrl, const ServerSchema& schema)
    : schema_(schema), backend_(Backend::open(databaseUrl, schema)), dialect_(schema, backend_->engine()), parsed_(dialect_)
{
}

void Engine::createSchema()
{
    backend_->createSchema();
}

const Provider& Engine::provider(const QString& name) const
{
    const Provider* found = ProviderCatalog::find(name);
    if (!found)
        throw EOleError(QStringLiteral("El proveedor %1 no existe en el servidor").arg(name));
    return *found;
}

// Blank commandText means the provider's own statement; a provider that accepts any statement has
// none to fall back on and raises an error. Other providers may be given a different SELECT, as
// long as its main table is theirs.
std::shared_ptr<const SqlStatement> Engine::readingStatement(const Provider& provider, const QString& commandText)
{
    const bool ownText = !commandText.trimmed().isEmpty();
    if (!ownText && provider.acceptsAnyStatement())
        throw EOleError(QStringLiteral("El proveedor %1 necesita el texto de la consulta").arg(provider.name));
    std::shared_ptr<const SqlStatement> statement = parsed_.parse(ownText ? commandText : provider.statement);
    if (!statement->readsOnly)
        throw EOleError(QStringLiteral("El proveedor %1 solo acepta una consulta SELECT").arg(provider.name));
    if (!provider.acceptsAnyStatement() && statement->mainTable != provider.table)
        throw EOleError(QStringLiteral("El proveedor %1 solo lee la tabla %2").arg(provider.name, provider.table));
    return statement;
}

// The receiver gets begin once, even for an empty result, and then the packed blocks. Sign-on,
// provider, statement and parameters are checked before the backend is called. An error halfway,
// such as passing the result limit, can come after some blocks were delivered, so the receiver
// must not take them for a complete result.
void Engine::streamRecords(const SessionContext& session, const QString& providerName, const QString& commandText,
                           const std::vector<RemoteParam>& params, RecordReceiver& receiver)
{
    requireSignedOn(session);
    const std::shared_ptr<const SqlStatement> statement = readingStatement(provider(providerName), commandText);
    const PreparedSql sql = dialect_.prepare(*statement, namedValues(*statement, params), session.shortDateFormat());
    const ClientCall call(session, ClientCall::Access::Read);
    backend_->clientCall(call, [&](SqlConnection& client) {
        const std::unique_ptr<SqlCursor> cursor = client.query(sql, ClientCall::ValueLimit);
        const std::vector<PacketField> fields = ResultColumns::describe(*cursor, *statement, schema_);
        receiver.begin(fields, statement->mainTable);
        const RecordFormat format = RecordFormat::of(fields);
        RowWriter writer(format);
        qint64 bytes = 0;
        while (cursor->next()) {
            cursor->writeRow(writer);
            bytes += writer.endRow();
            // The total is checked after every row, not per block, so the row that crosses the
            // limit is never handed over in a block.
            if (bytes > call.resultLimit())
                throw EOleError(call.resultLimitRefusal());
            if (writer.blockFull())
                receiver.receive(writer.takeBlock());
        }
        // The last block is seldom full and would be lost without this.
        if (writer.blockRows() > 0)
            receiver.receive(writer.takeBlock());
    });
}

DataPacket Engine::getRecords(const SessionContext& session, const QString& provider, const QString& commandText,
                              const std::vector<RemoteParam>& params)
{
    DataPacket packet;
    streamRecords(session, provider, commandText, params, packet);
    return packet;
}

// A table of the server's own gets the same answer as one that does not exist, so a client cannot
// tell the two apart.
const SchemaTable& Engine::clientTable(const QString& name) const
{
    const SchemaTable* table = schema_.table(name);
    if (!table || table->isServerOwn())
        throw EOleError(QStringLiteral("La tabla %1 no existe en el esquema del servidor").arg(name));
    return *table;
}

// The outcome has two layers: refused rows come back inside the result, while a wrong provider, an
// unknown table or a failure outside the rows is raised.
ApplyResult Engine::applyUpdates(const SessionContext& session, const QString& providerName, const Delta& delta,
                                 int maxErrors)
{
    requireSignedOn(session);
    const Provider& source = provider(providerName);
    const SchemaTable& table = clientTable(delta.tableName);
    if (!source.acceptsAnyStatement() && table.name() != source.table)
        throw EOleError(QStringLiteral("El proveedor %1 solo actualiza la tabla %2").arg(source.name, source.table));
    ApplyResult result;
    try {
        // result lives outside the call so that it survives the rollback: it is assigned before
        // ApplyRolledBack is thrown, and the client still receives the row errors that caused it.
        backend_->clientCall(ClientCall(session, ClientCall::Access::Write), [&](SqlConnection& client) {
            result = DeltaApplier(client, table, delta, session).apply(maxErrors);
            if (result.rolledBack)
                throw ApplyRolledBack();
        });
    } catch (const ApplyRolledBack&) {
    }
    return result;
}

// Serves the server's own statements. executeSql calls orderedValues itself, because the group
// rules need the values before the statement is prepared.
PreparedSql Engine::prepareInOrder(const SqlStatement& statement, const std::vector<Variant>& params,
                                   const QString& shortDateFormat) const
{
    return dialect_.prepare(statement, orderedValues(statement, params), shortDateFormat);
}

void Engine::executeSql(const SessionContext& session, const QString& statementText, const std::vector<Variant>& params)
{
    requireSignedOn(session);
    const std::shared_ptr<const SqlStatement> statement = parsed_.parse(statementText);
    requireWrite(statement->command);
    const std::vector<Variant> values = orderedValues(*statement, params);
    // Checked with the values in their final order, one per occurrence, and before the backend is
    // called, so a refusal here has nothing to undo.
    if (GroupStatementRules::appliesTo(*statement))
        GroupStatementRules::check(*statement, values, clientTable(statement->mainTable), session.company());
    backend_->clientCall(ClientCall(session, ClientCall::Access::Write), [&](SqlConnection& client) {
        // The last argument makes the dialect write to the name baseTable gives, as DeltaApplier
        // does for its rows.
        const std::unique_ptr<SqlCursor> ran = client.run(dialect_.prepare(
            *statement, values, session.shortDateFormat(), [&client](const QString& table) { return client.baseTable(table); }));
        if (!ran->command().isEmpty())
            requireWrite(ran->command());
    });
}

// The names are joined into the SQL text, so they are taken from the schema entries found for the
// arguments and not from the arguments themselves. If the column's highest value is 41, the first
// call stores and returns 42 and the next one 43; an empty table starts at 1.
qint64 Engine::nextSequence(const QString& tableName, const QString& columnName)
{
    const SchemaTable& table = clientTable(tableName);
    const SchemaColumn* column = table.column(columnName);
    if (!column || (column->type != ColumnType::Integer && column->type != ColumnType::Bigint
                    && column->type != ColumnType::Smallint))
        throw EOleError(QStringLiteral("La columna %1 de la tabla %2 no admite una secuencia").arg(columnName, table.name()));
    const QVariantList key = {table.name(), column->name};
    const QString where = QStringLiteral(" WHERE COD_EMPR = 0 AND NOM_TABL = ? AND NOM_CAMP = ?");
    const PreparedSql step = {QStringLiteral("UPDATE GN_CORMT SET ULT_NUME = ULT_NUME + 1") + where, key};
    // A concurrent first use inserts the same row: the loser's insert does nothing and it steps the
    // winner's row instead ("WHERE 1 = 1" lets SQLite read the conflict clause after a SELECT).
    const PreparedSql start = {QStringLiteral("INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, NOM_CAMP, ULT_NUME) "
                                              "SELECT 0, ?, ?, COALESCE(MAX(%1), 0) + 1 FROM %2 WHERE 1 = 1 "
                                              "ON CONFLICT DO NOTHING")
                                   .arg(column->name, table.name()),
                               key};
    qint64 number = 0;
    backend_->serverTransaction([&] {
        SqlConnection& db = backend_->server();
        // The usual case is the first update alone. When it finds no row, the insert creates one
        // that already holds this call's number, so no step follows. Only when both affect
        // nothing, because another session has just created the row, is the update repeated.
        if (db.execute(step) == 0 && db.execute(start) == 0)
            db.execute(step);
        // Read in the same transaction as the step; read after it, the number could already be
        // another session's.
        const std::unique_ptr<SqlCursor> cursor = db.run({QStringLiteral("SELECT ULT_NUME FROM GN_CORMT") + where, key});
        cursor->next();
        number = cursor->value(0).toLongLong();
    });
    return number;
}

// The trip through ISO text drops the fraction of a second, so the result equals what a stored
// date reads back as.
DateTime Engine::serverNow() const
{
    return SqlValue::fromIsoText(SqlValue::isoText(DateTime::now()));
}

// Reads on the server connection without opening a transaction here. Column types come from the
// result's description, so dates and numbers arrive as such and not as the engine's raw values.
std::vector<std::vector<Variant>> Engine::select(const QString& statementText, const std::vector<Variant>& params)
{
    const std::shared_ptr<const SqlStatement> statement = parsed_.parse(statementText);
    const std::unique_ptr<SqlCursor> cursor = backend_->server().run(prepareInOrder(*statement, params, serverDateFormat));
    const std::vector<PacketField> fields = ResultColumns::describe(*cursor, *statement, schema_);
    std::vector<std::vector<Variant>> rows;
    readRows(*cursor, fields, [&](const std::vector<Variant>& row) { rows.push_back(row); });
    return rows;
}

// Parsing and the parameter count come before the transaction, so a malformed call fails without
// opening one. Unlike executeSql, this does not limit the kind of statement.
int Engine::execute(const QString& statementText, const std::vector<Variant>& params)
{
    const std::shared_ptr<const SqlStatement> statement = parsed_.parse(statementText);
    const PreparedSql sql = prepareInOrder(*statement, params, serverDateFormat);
    int affected = 0;
    backend_->serverTransaction([&] { affected = backend_->server().execute(sql); });
    return affected;
}
