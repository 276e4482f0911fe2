/*
 * Confines the statements of one SQLite connection to what the current ClientCall may do. While a
 * statement is compiled, the authorizer judges its tables, columns and functions through decide.
 * While it runs, temporary views filter rows and temporary triggers check changes, both by calling
 * the vx_ functions, and the progress handler stops it when time is up or the client has left. All
 * of these read call_, which begin sets and end clears; without a call, client statements are
 * refused. The reason for a refusal waits in refusal_ until takeRefusal fetches it.
 */
#include "server/engine/SqliteClientGuard.h"

#include "platform/core/Exceptions.h"
#include "server/engine/ClientPeer.h"
#include "server/engine/NotePrivacy.h"
#include "server/engine/TableRules.h"

#include <QRandomGenerator>
#include <QSet>
#include <sqlite3.h>

namespace {

// Counted in instructions of SQLite's virtual machine. The deadline is thus looked at about every
// 1,000 instructions and the peer about every 64,000.
constexpr int progressSteps = 1000;
// The peer is asked once every so many progress calls: a poll per call would slow long reads.
constexpr int peerCheckTicks = 64;
// In bytes of UTF-8, not characters; SQLite rejects a longer statement before compiling it.
constexpr int statementTextLimit = 1024 * 1024;

// Names must be in lower case, since decide lowers the name before the lookup. The vx_ functions
// are listed because the authorizer is also asked about calls inside the guard's views and
// triggers, and like and glob because SQLite compiles those operators as function calls.
const QSet<QString>& allowedFunctions()
{
    static const QSet<QString> names = {
        QStringLiteral("abs"),      QStringLiteral("avg"),       QStringLiteral("coalesce"),
        QStringLiteral("count"),    QStringLiteral("date"),      QStringLiteral("datetime"),
        QStringLiteral("glob"),     QStringLiteral("ifnull"),    QStringLiteral("iif"),
        QStringLiteral("instr"),    QStringLiteral("julianday"), QStringLiteral("length"),
        QStringLiteral("like"),     QStringLiteral("lower"),     QStringLiteral("ltrim"),
        QStringLiteral("max"),      QStringLiteral("min"),       QStringLiteral("nullif"),
        QStringLiteral("replace"),  QStringLiteral("round"),     QStringLiteral("rtrim"),
        QStringLiteral("strftime"), QStringLiteral("substr"),    QStringLiteral("substring"),
        QStringLiteral("sum"),      QStringLiteral("time"),      QStringLiteral("total"),
        QStringLiteral("trim"),     QStringLiteral("typeof"),    QStringLiteral("upper"),
        QStringLiteral("current_date"), QStringLiteral("current_time"), QStringLiteral("current_timestamp"),
        QStringLiteral("vx_visible"), QStringLiteral("vx_check"), QStringLiteral("vx_audit"), QStringLiteral("vx_usuario"),
    };
    return names;
}

// The authorizer passes null for arguments an action does not use; they become an empty text here.
QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}


// These codes are written into the trigger texts by objectsOf and come back as the second argument
// of vx_check, where operationOf reads them. Both functions must change together.
const char* operationCode(UpdateKind operation)
{
    switch (operation) {
    case UpdateKind::Insert: return "I";
    case UpdateKind::Modify: return "M";
    case UpdateKind::Delete: return "D";
    }
    return "";
}

UpdateKind operationOf(const QString& code)
{
    return code == u"I" ? UpdateKind::Insert : code == u"M" ? UpdateKind::Modify : UpdateKind::Delete;
}

} // namespace

// The functions the guard's views and triggers call, which read the call the connection serves.
struct SqliteGuardFunctions {
    // The pointer is the one registerFunctions gave SQLite along with each function.
    static SqliteClientGuard& guardOf(sqlite3_context* context)
    {
        return *static_cast<SqliteClientGuard*>(sqlite3_user_data(context));
    }

    // Records the reason in the guard and also raises it as an SQL error, which aborts the running
    // statement.
    static void fail(sqlite3_context* context, const QString& message)
    {
        guardOf(context).refuse(message);
        const QByteArray bytes = message.toUtf8();
        sqlite3_result_error(context, bytes.constData(), int(bytes.size()));
    }

    // Hides a row instead of raising an error, so a query over several companies returns just the
    // readable ones. A row with a null company is hidden, and so is every row when no call is
    // active.
    static void visible(sqlite3_context* context, int, sqlite3_value** arguments)
    {
        const ClientCall* call = guardOf(context).call_;
        const bool shown = call && sqlite3_value_type(arguments[0]) != SQLITE_NULL
                           && call->mayRead(sqlite3_value_int(arguments[0]));
        sqlite3_result_int(context, shown ? 1 : 0);
    }

    // vx_check(table, operation, company...): the change's right and the companies of its rows.
    static void check(sqlite3_context* context, int count, sqlite3_value** arguments)
    {
        const ClientCall* call = guardOf(context).call_;
        if (!call)
            return fail(context, QStringLiteral("Ninguna sesión del servidor autoriza este cambio"));
        const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0])));
        const QString operation = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[1])));
        // The authorizer asks this about the statement as a whole; here it is asked again for each
        // row a trigger fires on.
        if (const std::optional<QString> refusal = call->refusal(table, operationOf(operation)))
            return fail(context, *refusal);
        // A table without companies passes two arguments and skips the loop. An update passes the
        // old and the new company, so moving a row from company 1 to company 2 needs the right to
        // write in both.
        for (int i = 2; i < count; ++i) {
            // A NULL reads as 0, which is why the type is tested as well: otherwise it would pass
            // for company 0.
            const int company = sqlite3_value_int(arguments[i]);
            if (sqlite3_value_type(arguments[i]) == SQLITE_NULL || !call->mayWrite(company))
                return fail(context, ClientCall::companyRefusal(company));
        }
        sqlite3_result_null(context);
    }

    // The call's user, upper-cased, as the notes' views compare it.
    static void user(sqlite3_context* context, int, sqlite3_value**)
    {
        const ClientCall* call = guardOf(context).call_;
        // Without a call the result is an empty text rather than NULL.
        const QByteArray bytes = (call ? call->user().trimmed().toUpper() : QString()).toUtf8();
        sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

    // Blanks around the row's user and its letter case do not count: 'ana ' passes for the session
    // user ANA. NULL reads as an empty text and is compared like any other name.
    static void audit(sqlite3_context* context, int, sqlite3_value** arguments)
    {
        const ClientCall* call = guardOf(context).call_;
        const QString user = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]))).trimmed();
        if (!call || user.compare(call->user(), Qt::CaseInsensitive) != 0)
            return fail(context, QStringLiteral("Un registro de auditoría lleva el usuario de la sesión (%1), no %2")
                                     .arg(call ? call->user() : QString(), user));
        sqlite3_result_null(context);
    }
};

// The setup has to finish before the authorizer is installed, because that would refuse the ATTACH
// and the CREATE statements. The schema name, "vx_" and 16 hexadecimal digits, is drawn anew for
// each guard, so client statements cannot count on it: reading the stored tables under that name
// would pass by the views.
SqliteClientGuard::SqliteClientGuard(sqlite3* handle, const ServerSchema& schema, const QString& file, int valueLimit)
    : handle_(handle), schema_(schema),
      base_(QStringLiteral("vx_%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')))
{
    QString quotedFile = file;
    exec(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(quotedFile.replace(u'\'', QStringLiteral("''")), base_));
    // As on the trusted connections: WAL needs no sync at every commit.
    exec(QStringLiteral("PRAGMA %1.synchronous = NORMAL").arg(base_));
    // The rows OR REPLACE deletes pass the delete triggers too.
    exec(QStringLiteral("PRAGMA recursive_triggers = ON"));
    registerFunctions();
    createObjects();
    // Caps in bytes any single text or blob, and also a whole row, that this connection handles.
    sqlite3_limit(handle_, SQLITE_LIMIT_LENGTH, valueLimit);
    sqlite3_limit(handle_, SQLITE_LIMIT_SQL_LENGTH, statementTextLimit);
    sqlite3_set_authorizer(handle_, &SqliteClientGuard::authorize, this);
    sqlite3_progress_handler(handle_, progressSteps, &SqliteClientGuard::progress, this);
}

// SQLite holds a pointer to this object for both callbacks, so they are removed while the handle
// is still open. The connection must therefore outlive the guard.
SqliteClientGuard::~SqliteClientGuard()
{
    sqlite3_set_authorizer(handle_, nullptr, nullptr);
    sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
}

QString SqliteClientGuard::baseTable(const QString& table) const
{
    return base_ + u'.' + table;
}

// Keeps a pointer and no copy, so the call must live until end(). A reason left from the previous
// call is dropped, and the peer checks count from zero again.
void SqliteClientGuard::begin(const ClientCall& call)
{
    call_ = &call;
    progressTicks_ = 0;
    refusal_.clear();
}

// refusal_ is left alone, so the reason can still be fetched after the call has ended.
void SqliteClientGuard::end()
{
    call_ = nullptr;
}

void SqliteClientGuard::exec(const QString& statement)
{
    char* error = nullptr;
    if (sqlite3_exec(handle_, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed, and freed before the
        // throw.
        const QString reason = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw EOleError(QStringLiteral("No se puede preparar la conexión de los clientes: %1").arg(reason));
    }
}

void SqliteClientGuard::registerFunctions()
{
    // The functions are not marked SQLITE_DETERMINISTIC, as their results change with the call
    // being served.
    const auto add = [this](const char* name, int arguments, void (*function)(sqlite3_context*, int, sqlite3_value**)) {
        if (sqlite3_create_function_v2(handle_, name, arguments, SQLITE_UTF8, this, function, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw EOleError(QStringLiteral("No se puede preparar la conexión de los clientes"));
    };
    add("vx_visible", 1, &SqliteGuardFunctions::visible);
    // -1 accepts any number of arguments: the triggers pass two, three or four, depending on the
    // company columns.
    add("vx_check", -1, &SqliteGuardFunctions::check);
    add("vx_audit", 1, &SqliteGuardFunctions::audit);
    add("vx_usuario", 0, &SqliteGuardFunctions::user);
}

// The server's own tables get no objects, and isSuiteTable refuses them by the same test.
void SqliteClientGuard::createObjects()
{
    for (const SchemaTable& table : schema_.tables())
        if (!table.isServerOwn())
            for (const QString& statement : objectsOf(table))
                exec(statement);
}

// Everything is TEMP, so it exists on this connection alone and leaves the suite's file unchanged.
// SQLite looks up an unqualified name among temporary objects first, so a view named like its
// table is what a client's SELECT finds. A table with neither companies nor private notes needs no
// view and is found in the attached file.
QStringList SqliteClientGuard::objectsOf(const SchemaTable& table) const
{
    const QString name = table.name();
    const QString base = baseTable(name);
    QStringList statements;
    const bool company = TableRules::isCompanyScoped(table);
    QStringList shown;
    if (company)
        shown << QStringLiteral("vx_visible(COD_EMPR)");
    if (NotePrivacy::isPrivate(name))
        shown << NotePrivacy::readCondition(name, QStringLiteral("vx_usuario()"));
    if (!shown.isEmpty())
        // A secret column is not part of the view, so the client's reads never reach it.
        statements << QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM %3 WHERE %4")
                          .arg(name, NotePrivacy::readableColumns(table).join(QStringLiteral(", ")), base,
                               shown.join(QStringLiteral(" AND ")));
    // Without write triggers such a table relies on the authorizer to turn changes away.
    if (!TableRules::takesWrites(name))
        return statements;

    // SQLite offers no OLD row in an INSERT trigger and no NEW row in a DELETE trigger, hence the
    // two separate pieces. For a table T with companies the update trigger calls vx_check('T',
    // 'M', OLD.COD_EMPR, NEW.COD_EMPR).
    const QString oldCompany = company ? QStringLiteral(", OLD.COD_EMPR") : QString();
    const QString newCompany = company ? QStringLiteral(", NEW.COD_EMPR") : QString();
    const QString audit = name == QStringLiteral("GN_LOGBO") ? QStringLiteral(", vx_audit(NEW.COD_USUA)") : QString();
    const auto check = [&](const char* when, UpdateKind operation, const QString& companies, const QString& extra) {
        // The trigger sits on the stored table, since a view takes no writes by itself, and runs
        // BEFORE, so a refused row is never changed.
        return QStringLiteral("CREATE TEMP TRIGGER vx_check_%1_%2 BEFORE %3 ON %4 BEGIN SELECT vx_check('%1', '%5'%6)%7; END")
            .arg(name, QLatin1String(operationCode(operation)), QLatin1String(when), base,
                 QLatin1String(operationCode(operation)), companies, extra);
    };
    statements << check("INSERT", UpdateKind::Insert, newCompany, audit)
               << check("UPDATE", UpdateKind::Modify, oldCompany + newCompany, QString())
               << check("DELETE", UpdateKind::Delete, oldCompany, QString());
    return statements;
}

int SqliteClientGuard::authorize(void* self, int action, const char* first, const char* second, const char* database,
                                 const char*)
{
    // The innermost trigger or view is not asked: a client's common table expression can take any
    // name, that of a view included.
    auto& guard = *static_cast<SqliteClientGuard*>(self);
    // The texts are copied because SQLite's pointers are good only during this callback. A null
    // pointer becomes a null QByteArray, which allows() turns back into a null pointer.
    if (guard.recording_)
        guard.recording_->push_back({action, QByteArray(first), QByteArray(second), QByteArray(database)});
    return guard.decide(action, first, second, database);
}

// Puts recorded questions to the current call without compiling the statement again, and stops at
// the first refusal, whose reason is then in refusal_.
bool SqliteClientGuard::allows(const Questions& questions)
{
    // Null and empty must stay distinct: decideRead takes a null database for a table of the
    // statement itself, but would refuse an empty name.
    const auto argument = [](const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); };
    for (const Question& question : questions)
        if (decide(question.action, argument(question.first), argument(question.second), argument(question.database))
            != SQLITE_OK)
            return false;
    return true;
}

int SqliteClientGuard::refuse(const QString& reason)
{
    // The first reason wins, so a later refusal in the same call does not hide the one that came
    // first.
    if (refusal_.isEmpty())
        refusal_ = reason;
    return SQLITE_DENY;
}

int SqliteClientGuard::decide(int action, const char* first, const char* second, const char* database)
{
    // control_ comes before the test for a call, so statements run under it need none and may
    // include what clients are denied, such as BEGIN.
    if (control_)
        return SQLITE_OK;
    if (!call_)
        return refuse(QStringLiteral("Ninguna sesión del servidor autoriza esta sentencia"));
    switch (action) {
    // Says only that a SELECT is present; the columns it reads are asked about one by one as
    // SQLITE_READ.
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return decideRead(text(first), text(second), database);
    case SQLITE_INSERT:
        return decideWrite(text(first), UpdateKind::Insert);
    case SQLITE_UPDATE:
        return decideWrite(text(first), UpdateKind::Modify);
    case SQLITE_DELETE:
        return decideWrite(text(first), UpdateKind::Delete);
    // For this action SQLite passes the function's name as the second argument and null as the
    // first.
    case SQLITE_FUNCTION:
        if (allowedFunctions().contains(text(second).toLower()))
            return SQLITE_OK;
        return refuse(QStringLiteral("La función %1 no está permitida desde el cliente").arg(text(second)));
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return refuse(QStringLiteral("Las transacciones las controla el servidor, no el cliente"));
    case SQLITE_PRAGMA:
        return refuse(QStringLiteral("PRAGMA %1 no está permitido desde el cliente").arg(text(first)));
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return refuse(QStringLiteral("El cliente no puede adjuntar ni separar bases de datos"));
    // Anything not named above ends here, so an action code unknown to this switch is refused and
    // not let through.
    default:
        return refuse(QStringLiteral("El cliente no puede cambiar el esquema de la base de datos"));
    }
}

bool SqliteClientGuard::isSuiteTable(const QString& table) const
{
    const SchemaTable* found = schema_.table(table);
    return found && !found->isServerOwn();
}

int SqliteClientGuard::decideRead(const QString& table, const QString& column, const char* database)
{
    // The engine names the database of every stored table it reads; a read without one is of a
    // common table expression or a subquery of the statement itself.
    if (!database)
        return SQLITE_OK;
    const QString schemaName = text(database);
    // Reading through a view raises questions for the view, in temp, and for the stored table
    // behind it, in base_, so both names must pass.
    const bool ours = schemaName == QStringLiteral("temp") || schemaName == base_;
    // Asked before the table test, which would accept the column along with its table.
    if (ours && NotePrivacy::isSecret(table, column))
        return refuse(NotePrivacy::secretRefusal(table, column));
    if (ours && isSuiteTable(table))
        return SQLITE_OK;
    return refuse(QStringLiteral("La tabla %1 no es accesible desde el cliente").arg(table.toUpper()));
}

// Settles the right to the table while the statement is compiled. The companies are known only row
// by row and are left to vx_check.
int SqliteClientGuard::decideWrite(const QString& table, UpdateKind operation)
{
    if (!isSuiteTable(table))
        return refuse(QStringLiteral("La tabla %1 no es accesible desde el cliente").arg(table.toUpper()));
    if (const std::optional<QString> refusal = call_->refusal(table, operation))
        return refuse(*refusal);
    return SQLITE_OK;
}

// A result other than 0 makes SQLite interrupt the statement. The reason is assigned directly and
// not through refuse, so it replaces any earlier one.
int SqliteClientGuard::progress(void* self)
{
    auto& guard = *static_cast<SqliteClientGuard*>(self);
    if (!guard.call_)
        return 0;
    if (std::chrono::steady_clock::now() > guard.call_->deadline()) {
        guard.refusal_ = ClientCall::timeLimitRefusal(guard.call_->timeLimit());
        return 1;
    }
    // The counter goes up on every call that is within the deadline, but hasLeft is asked only at
    // 64, 128 and so on.
    if (++guard.progressTicks_ % peerCheckTicks == 0 && ClientPeer::current().hasLeft()) {
        guard.refusal_ = QStringLiteral("El cliente cerró la conexión: la sentencia se canceló");
        return 1;
    }
    return 0;
}

// An empty answer means no objection. A null statement, which SQLite gives for a text of only
// blanks or comments, has nothing to run and passes.
QString SqliteClientGuard::checkPrepared(sqlite3_stmt* statement) const
{
    if (!statement)
        return {};
    if (sqlite3_stmt_isexplain(statement))
        return QStringLiteral("EXPLAIN no está permitido desde el cliente");
    // sqlite3_stmt_readonly judges the compiled statement, so a write is caught whatever word the
    // text begins with.
    if (call_ && call_->access() == ClientCall::Access::Read && !sqlite3_stmt_readonly(statement))
        return ClientCall::readOnlyRefusal();
    return {};
}

// Hands the reason over and clears it, so the same refusal is not reported for a later error.
QString SqliteClientGuard::takeRefusal()
{
    return std::exchange(refusal_, QString());
}
