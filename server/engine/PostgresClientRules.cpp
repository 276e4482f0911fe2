/*
 * Builds the SQL that confines the client role, and the scope row each call is judged by.
 * PostgresBackend::createSchema runs statements() in a server transaction, which lays down the
 * functions, grants, triggers and row policies. Before a client call, installScope writes what
 * scopeValues() returns into vx_alcance through the server's connection, under the pid of the
 * client's backend, unless covers() finds that the installed row will do. Policies and triggers
 * look the row up by pg_backend_pid() while the client's statement runs, so it has to be in place
 * first.
 */
#include "server/engine/PostgresClientRules.h"

#include "server/engine/NotePrivacy.h"
#include "server/engine/TableRules.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString own = QString::fromLatin1(PostgresClientRules::OwnSchema);

// Quotes a name so that its case and special characters survive: a"b becomes "a""b". Table names
// do not pass through here, so PostgreSQL folds them to lower case.
QString identifier(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}


// One row per client backend: the primary key on pid is what the upsert in scopeStatement()
// conflicts on. rechazos maps a table and operation to the message that refuses it.
QString scopeTable()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1.vx_alcance (pid integer PRIMARY KEY, usuario text NOT NULL, "
                          "empresas smallint[] NOT NULL, rechazos jsonb NOT NULL)")
        .arg(own);
}

// SECURITY DEFINER with a fixed search path: it runs as the server's role whoever calls it.
QString companiesFunction()
{
    // The client role has no grant on vx_alcance, hence the definer's rights; the pid is not a
    // parameter, so a caller gets its own companies only. Without a scope row the array is empty
    // and a company policy lets through just the rows of company 0.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1.vx_empresas() RETURNS smallint[] LANGUAGE sql STABLE "
                          "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$ "
                          "SELECT COALESCE((SELECT empresas FROM %1.vx_alcance WHERE pid = pg_backend_pid()), "
                          "'{}'::smallint[]) $f$")
        .arg(own);
}

// A trigger function that reads the scope of the call on the client connection. The server's own
// connection logs in as the owner of the functions, so its writes pass untouched (trusted).
QString scopedTriggerFunction(const char* name, const char* declarations, const char* trusted, const char* body)
{
    // Inside a SECURITY DEFINER function current_user is the function's owner while session_user
    // stays the role that logged in, so the two are equal only on the server's connection. The
    // five texts are put in by a single arg() call, which does not search inserted text for
    // further place markers.
    return QStringLiteral(R"SQL(CREATE OR REPLACE FUNCTION %1.%2() RETURNS trigger LANGUAGE plpgsql
SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  alcance %1.vx_alcance%ROWTYPE;%3
BEGIN
  IF session_user = current_user THEN
    %4
  END IF;
  SELECT * INTO alcance FROM %1.vx_alcance WHERE pid = pg_backend_pid();
  IF NOT FOUND THEN
    RAISE EXCEPTION USING ERRCODE = 'VX001', MESSAGE = 'Ninguna sesión del servidor autoriza este cambio';
  END IF;
%5
END $f$)SQL")
        .arg(own, QLatin1String(name), QString::fromUtf8(declarations), QString::fromUtf8(trusted), QString::fromUtf8(body));
}

// A statement is checked once before it touches any row, so that a change the user may not make is
// refused even when it would change nothing, and an upsert is checked as the insert and the update
// it may be.
QString statementCheckFunction()
{
    // A '*' entry refuses everything and is looked at first. Otherwise an UPDATE of gn_logbo looks
    // for 'GN_LOGBO:M'; the keys scopeValues() writes match only if the schema spells its table
    // names in upper case. No entry means the operation is allowed.
    return scopedTriggerFunction("vx_controlar_sentencia", R"SQL(
  operacion text := CASE TG_OP WHEN 'INSERT' THEN 'I' WHEN 'UPDATE' THEN 'M' ELSE 'D' END;
  motivo text;)SQL",
                                 "RETURN NULL;", R"SQL(
  motivo := COALESCE(alcance.rechazos ->> '*', alcance.rechazos ->> (upper(TG_TABLE_NAME) || ':' || operacion));
  IF motivo IS NOT NULL THEN
    RAISE EXCEPTION USING ERRCODE = 'VX001', MESSAGE = motivo;
  END IF;
  RETURN NULL;)SQL");
}

// Each row: the company of the old and the new row, the size of the new one, and the audit row's user.
QString checkFunction()
{
    // A BEFORE row trigger that returns NULL skips the row silently, and NEW is null in a DELETE,
    // so deletions return OLD. With companies {1,5}, moving a row from company 1 to 7 passes the
    // OLD test and fails the NEW one. NEW.cod_empr is tested for NULL apart because NULL = ANY
    // (...) yields NULL, which IF takes as false. cod_empr is named only in the 'S' branch, as
    // other tables may lack the column.
    return scopedTriggerFunction("vx_controlar", "", "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW;", R"SQL(
  IF TG_ARGV[0] = 'S' THEN
    IF TG_OP <> 'INSERT' AND NOT (OLD.cod_empr = ANY (alcance.empresas)) THEN
      RAISE EXCEPTION USING ERRCODE = 'VX001',
        MESSAGE = format('La empresa %s no está entre las empresas de la sesión', OLD.cod_empr);
    END IF;
    IF TG_OP <> 'DELETE' AND (NEW.cod_empr IS NULL OR NOT (NEW.cod_empr = ANY (alcance.empresas))) THEN
      RAISE EXCEPTION USING ERRCODE = 'VX001',
        MESSAGE = format('La empresa %s no está entre las empresas de la sesión', NEW.cod_empr);
    END IF;
  END IF;
  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;
  -- Measured before the row is stored, when its values are not compressed yet.
  IF pg_column_size(NEW) > TG_ARGV[1]::bigint THEN
    RAISE EXCEPTION USING ERRCODE = 'VX001',
      MESSAGE = format('Un registro de %s bytes supera los %s que admite el servidor', pg_column_size(NEW), TG_ARGV[1]);
  END IF;
  IF TG_TABLE_NAME = 'gn_logbo' THEN NEW.cod_usua := alcance.usuario; END IF;
  RETURN NEW;)SQL");
}

// Called by the frame PgConnection::query puts around a client's query; harmless when a client calls
// it himself.
QString rowLimitFunction()
{
    // Raises instead of returning false, which as a condition would drop the large row without a
    // word. A row of exactly limite bytes is admitted.
    return QStringLiteral("CREATE OR REPLACE FUNCTION public.vx_fila_admitida(bytes integer, limite bigint) RETURNS boolean "
                          "LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN IF bytes > limite THEN RAISE EXCEPTION USING "
                          "ERRCODE = 'VX001', MESSAGE = format('Una fila del resultado ocupa %s bytes y el servidor admite "
                          "%s', bytes, limite); END IF; RETURN true; END $f$");
}

// The user of the call, upper-cased, as the notes' policy compares it.
QString userFunction()
{
    // Trailing blanks are removed too: 'ana  ' gives 'ANA'.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1.vx_usuario() RETURNS text LANGUAGE sql STABLE "
                          "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$ "
                          "SELECT upper(rtrim(COALESCE((SELECT usuario FROM %1.vx_alcance WHERE pid = pg_backend_pid()), ''))) $f$")
        .arg(own);
}

// A table with secret columns is readable column by column, those aside.
QStringList readGrants(const SchemaTable& table, const QString& role)
{
    if (NotePrivacy::secretColumns(table.name()).isEmpty())
        return {QStringLiteral("GRANT SELECT ON %1 TO %2").arg(table.name(), role)};
    // The table-wide right has to go first: while it stands, every column is readable whatever the
    // column grants say.
    return {QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(table.name(), role),
            QStringLiteral("GRANT SELECT (%1) ON %2 TO %3")
                .arg(NotePrivacy::readableColumns(table).join(QStringLiteral(", ")), table.name(), role)};
}

// The notes and their files and mail details, which no company scopes: a restrictive policy shows a
// client the rows its user may read, under one that lets every row through otherwise.
QStringList notePolicies(const SchemaTable& table, const QString& role)
{
    const QString name = table.name();
    if (!NotePrivacy::isPrivate(name))
        return {};
    // PostgreSQL shows no rows when only restrictive policies exist, so vx_todas has to accompany
    // vx_notas. Permissive policies are joined by OR and the restrictive one is then added by AND.
    // Each is dropped before it is created because CREATE POLICY has no OR REPLACE form and these
    // statements may run again.
    return {QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name),
            QStringLiteral("DROP POLICY IF EXISTS vx_empresas ON %1").arg(name),
            QStringLiteral("DROP POLICY IF EXISTS vx_todas ON %1").arg(name),
            QStringLiteral("CREATE POLICY vx_todas ON %1 TO %2 USING (true) WITH CHECK (true)").arg(name, role),
            QStringLiteral("DROP POLICY IF EXISTS vx_notas ON %1").arg(name),
            QStringLiteral("CREATE POLICY vx_notas ON %1 AS RESTRICTIVE FOR SELECT TO %2 USING (%3)")
                .arg(name, role, NotePrivacy::readCondition(name, own + QStringLiteral(".vx_usuario()")))};
}

QStringList tableRules(const SchemaTable& table, const QString& role)
{
    const QString name = table.name();
    QStringList statements{QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(name)};
    statements << readGrants(table, role);
    const std::pair<UpdateKind, const char*> operations[] = {
        {UpdateKind::Insert, "INSERT"}, {UpdateKind::Modify, "UPDATE"}, {UpdateKind::Delete, "DELETE"}};
    for (const auto& [operation, privilege] : operations)
        if (TableRules::grants(name, operation))
            statements << QStringLiteral("GRANT %1 ON %2 TO %3").arg(QLatin1String(privilege), name, role);
    // The row trigger gets its two settings as text arguments, read as TG_ARGV[0] and TG_ARGV[1].
    // They are stored with the trigger, so a new ValueLimit takes effect once these statements run
    // again.
    if (TableRules::takesWrites(name))
        statements << QStringLiteral("CREATE OR REPLACE TRIGGER vx_controlar_sentencia BEFORE INSERT OR UPDATE OR DELETE "
                                     "ON %1 FOR EACH STATEMENT EXECUTE FUNCTION %2.vx_controlar_sentencia()")
                          .arg(name, own)
                   << QStringLiteral("CREATE OR REPLACE TRIGGER vx_controlar BEFORE INSERT OR UPDATE OR DELETE ON %1 "
                                     "FOR EACH ROW EXECUTE FUNCTION %2.vx_controlar('%3', '%4')")
                          .arg(name, own, TableRules::isCompanyScoped(table) ? QStringLiteral("S") : QStringLiteral("N"))
                          .arg(ClientCall::ValueLimit);
    // Reading and writing differ for company 0: the policy shows its rows whatever the scope, but
    // vx_controlar lets one be written only if 0 is among the scope's companies.
    if (TableRules::isCompanyScoped(table))
        statements << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name)
                   << QStringLiteral("DROP POLICY IF EXISTS vx_empresas ON %1").arg(name)
                   // The subquery asks for the companies once per statement, not once per row.
                   << QStringLiteral("CREATE POLICY vx_empresas ON %1 TO %2 USING (cod_empr = 0 OR cod_empr IN "
                                     "(SELECT unnest(%3.vx_empresas())))")
                          .arg(name, role, own);
    // Goes after the company policy, since for a private table it drops vx_empresas.
    statements << notePolicies(table, role);
    return statements;
}

} // namespace

QStringList PostgresClientRules::statements(const ServerSchema& schema, const QString& clientRole)
{
    const QString role = identifier(clientRole);
    // The table comes first because the functions name it and PostgreSQL checks their bodies on
    // creation; the triggers and policies further down need the functions in turn. The role needs
    // EXECUTE on vx_empresas and vx_usuario because a policy is evaluated with the rights of
    // whoever runs the query. Trigger functions need no such grant, as that right is checked when
    // the trigger is created.
    QStringList statements{
        scopeTable(),
        companiesFunction(),
        userFunction(),
        statementCheckFunction(),
        checkFunction(),
        rowLimitFunction(),
        QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM PUBLIC").arg(own),
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM PUBLIC").arg(own),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.vx_empresas() FROM PUBLIC").arg(own),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.vx_controlar() FROM PUBLIC").arg(own),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.vx_controlar_sentencia() FROM PUBLIC").arg(own),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1.vx_empresas() TO %2").arg(own, role),
        QStringLiteral("REVOKE ALL ON FUNCTION %1.vx_usuario() FROM PUBLIC").arg(own),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1.vx_usuario() TO %2").arg(own, role),
        // No temporary objects of the client's own may shadow the suite's.
        QStringLiteral("DO $d$ BEGIN EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()); END $d$"),
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role),
    };
    for (const SchemaTable& table : schema.tables())
        if (!table.isServerOwn())
            statements << tableRules(table, role);
    return statements;
}

QString PostgresClientRules::scopeStatement()
{
    // The placeholders take the items of scopeValues() in order; the array and the JSON arrive as
    // text and are cast. A row left under the same pid is overwritten whole.
    return QStringLiteral("INSERT INTO %1.vx_alcance (pid, usuario, empresas, rechazos) VALUES "
                          "(?, ?, CAST(? AS smallint[]), CAST(? AS jsonb)) ON CONFLICT (pid) DO UPDATE SET usuario = EXCLUDED.usuario, "
                          "empresas = EXCLUDED.empresas, rechazos = EXCLUDED.rechazos")
        .arg(own);
}

QVariantList PostgresClientRules::scopeValues(int backendPid, const ClientCall& call, const ServerSchema& schema)
{
    QStringList companies;
    for (const int company : call.companies())
        companies << QString::number(company);
    QJsonObject refusals;
    if (call.access() == ClientCall::Access::Read) {
        // One entry is enough for a read, whatever the table.
        refusals.insert(QStringLiteral("*"), ClientCall::readOnlyRefusal());
    } else {
        const std::pair<UpdateKind, const char*> operations[] = {
            {UpdateKind::Insert, "I"}, {UpdateKind::Modify, "M"}, {UpdateKind::Delete, "D"}};
        for (const SchemaTable& table : schema.tables()) {
            // Has to select the same tables as the trigger condition in tableRules(): a table with
            // the trigger but no keys here would count as allowed.
            if (table.isServerOwn() || !TableRules::takesWrites(table.name()))
                continue;
            for (const auto& [operation, code] : operations)
                if (const std::optional<QString> refusal = call.refusal(table.name(), operation))
                    refusals.insert(table.name() + u':' + QLatin1String(code), *refusal);
        }
    }
    // Companies 1 and 5 become '{1,5}', none becomes '{}'. covers() relies on these positions:
    // user at 1, companies at 2.
    return {backendPid, call.user(), u'{' + companies.join(u',') + u'}',
            QString::fromUtf8(QJsonDocument(refusals).toJson(QJsonDocument::Compact))};
}

bool PostgresClientRules::covers(const QVariantList& installed, const QVariantList& wanted, ClientCall::Access access)
{
    // An empty list means no scope is known to be installed, as after openClient or a failed
    // installation.
    if (installed.size() != wanted.size() || installed.isEmpty())
        return false;
    // A write needs its exact refusals: a row left by a read carries '*' and would refuse it.
    if (access == ClientCall::Access::Write)
        return installed == wanted;
    // Refusals are ignored for a read, whose transaction is opened READ ONLY, so a read after a
    // write of the same user and companies saves a trip. The pid needs no comparison, since
    // openClient clears the remembered scope with each new connection.
    return installed[1] == wanted[1] && installed[2] == wanted[2];
}
