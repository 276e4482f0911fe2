#include "server/session/Session.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "server/engine/CascadeDeletes.h"
#include "server/engine/Engine.h"
#include "server/engine/ServerSchema.h"
#include "server/session/MethodArguments.h"

#include <QHash>

namespace {

// The client learns of every failure as the automation error of a failed call.
template <typename F>
auto asServerCall(F&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const EOleError&) {
        throw;
    } catch (const Exception& e) {
        throw EOleError(e.message());
    } catch (const std::exception& e) {
        throw EOleError(QString::fromLocal8Bit(e.what()));
    }
}

// Restores the marker of checked rows whatever way the apply ends.
class CheckedRowsScope {
public:
    CheckedRowsScope(QString& marker, const QString& table) : marker_(marker) { marker_ = table; }
    ~CheckedRowsScope() { marker_.clear(); }
    CheckedRowsScope(const CheckedRowsScope&) = delete;
    CheckedRowsScope& operator=(const CheckedRowsScope&) = delete;

private:
    QString& marker_;
};

} // namespace

Session::Session(Engine& engine) : engine_(engine), signOn_(engine), policy_(engine), salaryNews_(engine), notes_(engine) {}

const SignedOnUser& Session::signedOn() const
{
    if (!user_)
        throw EOleError(QStringLiteral("Sesión no iniciada: llame primero a ProgramLogin"));
    return *user_;
}

QString Session::userCode() const
{
    return user_ ? user_->user : QString();
}

int Session::company() const
{
    return user_ ? user_->company : 0;
}

QList<int> Session::companies() const
{
    return user_ ? user_->companies : QList<int>();
}

QString Session::shortDateFormat() const
{
    return signedOn().shortDateFormat;
}

std::chrono::milliseconds Session::statementTimeLimit() const
{
    return signedOn().statementTimeLimit;
}

qint64 Session::resultLimit() const
{
    return signedOn().resultLimit;
}

// The rows a checked delete takes with it (a note's files and mail details) were checked with it.
void Session::checkWrite(const QString& table, UpdateKind operation) const
{
    WritePolicy::DocumentFlags documents;
    checkWrite(table, operation, documents);
}

WriteRefusals Session::writeRefusals(const QString& table) const
{
    WritePolicy::DocumentFlags documents;
    return refusalsOf([&](UpdateKind operation) { checkWrite(table, operation, documents); });
}

void Session::checkWrite(const QString& table, UpdateKind operation, WritePolicy::DocumentFlags& documents) const
{
    const SignedOnUser& user = signedOn();
    const bool rowsChecked = !checkedRowsTable_.isEmpty()
        && (table.trimmed().compare(checkedRowsTable_, Qt::CaseInsensitive) == 0
            || (operation == UpdateKind::Delete && CascadeDeletes::follows(checkedRowsTable_, table)));
    policy_.checkWrite(user.user, user.rights, table, operation, rowsChecked, documents);
}

void Session::streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                            RecordReceiver& receiver)
{
    asServerCall([&] {
        signedOn();
        engine_.streamRecords(*this, provider, commandText, params, receiver);
    });
}

ApplyResult Session::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    return asServerCall([&] {
        policy_.checkRows(signedOn().user, delta);
        const CheckedRowsScope scope(checkedRowsTable_,
                                     WritePolicy::hasRowRules(delta.tableName) ? delta.tableName.trimmed() : QString());
        return engine_.applyUpdates(*this, provider, delta, maxErrors);
    });
}

Variant Session::invoke(const QString& method, std::vector<Variant>& args)
{
    return asServerCall([&] { return dispatch(method, args); });
}

Session::Method Session::methodNamed(const QString& name)
{
    // Late-bound names are case-blind, as the automation calls of the suite's clients are.
    static const QHash<QString, Method> methods = {
        {QStringLiteral("PROGRAMLOGIN"), &Session::ProgramLogin},
        {QStringLiteral("SET_APPSERVER"), &Session::Set_Appserver},
        {QStringLiteral("ASIGNAEMPRESA"), &Session::AsignaEmpresa},
        {QStringLiteral("BUSCARFECHASERVIDOR"), &Session::BuscarFechaServidor},
        {QStringLiteral("EJECUTARSQL"), &Session::EjecutarSQL},
        {QStringLiteral("GENERIC"), &Session::Generic},
        {QStringLiteral("ACTUALIZARSALIDAS"), &Session::ActualizarSalidas},
        {QStringLiteral("GENERARRMT"), &Session::GenerarRMT},
        {QStringLiteral("BUSCARPATHPROGRAMAARREGLO"), &Session::BuscarPathProgramaArreglo},
        {QStringLiteral("CREARNOVEDADES"), &Session::CrearNovedades},
        {QStringLiteral("SIGUIENTENUMERONOTA"), &Session::SiguienteNumeroNota},
        {QStringLiteral("BUSCARCORREOUSUARIO"), &Session::BuscarCorreoUsuario},
        {QStringLiteral("BUSCARCLAVEARCHIVOS"), &Session::BuscarClaveArchivos},
    };
    return methods.value(name.trimmed().toUpper(), nullptr);
}

Variant Session::dispatch(const QString& method, std::vector<Variant>& args)
{
    const Method handler = methodNamed(method);
    if (!handler)
        throw EOleError(QStringLiteral("Método desconocido en el servidor de aplicaciones: %1").arg(method));
    // The client names its server before it signs on, so Set_Appserver needs no session.
    if (handler != &Session::ProgramLogin && handler != &Session::Set_Appserver)
        signedOn();
    MethodArguments arguments(method.trimmed(), args);
    return (this->*handler)(arguments);
}

// A second sign-on replaces the first and a refused one leaves the session signed off; a call that
// could not even be read changes nothing.
Variant Session::ProgramLogin(MethodArguments& args)
{
    user_ = signOn_.login(args);
    return user_ ? 0 : 1;
}

// This server answers the classic and the .NET identity alike, so the connection kind and the
// server computer change nothing; the shape is still checked.
Variant Session::Set_Appserver(MethodArguments& args)
{
    args.requireCount(2);
    args.text(args[0]);
    args.text(args[1]);
    return {};
}

// Company 0 is the client's entry without company.
Variant Session::AsignaEmpresa(MethodArguments& args)
{
    args.requireCount(1);
    const int company = args.integer(MethodArguments::element(args.array(0, 1), 0));
    SignedOnUser& user = *user_;
    if (company != 0 && !user.companies.contains(company))
        throw EOleError(QStringLiteral("La empresa %1 no está asignada al usuario %2").arg(company).arg(user.user));
    user.company = company;
    user.rights = signOn_.rightsFor(user.user, user.program, company).value_or(ProgramRights());
    return {};
}

Variant Session::BuscarFechaServidor(MethodArguments& args)
{
    args.requireCount(0);
    return engine_.serverNow();
}

Variant Session::EjecutarSQL(MethodArguments& args)
{
    args.requireCount(3);
    const Variant& request = args.array(0, 1);
    const QString statement = args.text(MethodArguments::element(request, 0));
    std::vector<Variant> params;
    for (int i = 1; i < request.count(); ++i)
        params.push_back(MethodArguments::element(request, i));
    try {
        engine_.executeSql(*this, statement, params);
    } catch (const Exception& e) {
        args.set(2, e.message());
        return 1;
    }
    args.set(2, QString());
    return 0;
}

// None of the suite's remote functions is offered by this server: the module calls none, so the
// allow-list is empty and every name is answered with result 1 and the reason.
Variant Session::Generic(MethodArguments& args)
{
    args.requireCount(2);
    const QString name = args.text(MethodArguments::element(args.array(0, 1), 0)).trimmed();
    args.set(1, Variant::arrayOf({QStringLiteral("La función remota '%1' no está permitida en este servidor").arg(name)}));
    return 1;
}

Variant Session::ActualizarSalidas(MethodArguments& args)
{
    args.requireCount(1);
    const QString program = args.text(args[0]).trimmed();
    const SignedOnUser& user = *user_;
    if (program.compare(user.program, Qt::CaseInsensitive) != 0)
        throw EOleError(QStringLiteral("El programa %1 no es el de la sesión (%2)").arg(program, user.program));
    signOn_.recordExit(user);
    return {};
}

// Duplicate: the number the sequence hands out is already taken in the column, because rows were
// written without the sequence. That number is used up; the caller reports the duplicate and an
// administrator puts the sequence of GN_CORMT right.
Variant Session::GenerarRMT(MethodArguments& args)
{
    args.requireCount(1);
    const Variant& request = args.array(0, 3);
    if (args.integer(MethodArguments::element(request, 0)) != 0)
        args.fail(QStringLiteral("las secuencias del servidor son de ámbito 0"));
    const QString tableName = args.text(MethodArguments::element(request, 1)).trimmed().toUpper();
    const QString columnName = args.text(MethodArguments::element(request, 2)).trimmed().toUpper();
    const SchemaTable* table = engine_.schema().table(tableName);
    if (!table || table->isServerOwn() || !table->column(columnName))
        args.fail(QStringLiteral("la columna %1.%2 no existe").arg(tableName, columnName));
    // A number is handed out to write a row with it.
    if (!user_->rights.allowsAnyWrite())
        throw EOleError(QStringLiteral("El usuario %1 no tiene permiso para numerar registros de %2").arg(user_->user, tableName));
    const qint64 number = engine_.nextSequence(table->name(), columnName);
    const auto taken = engine_.select(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :P_NUMERO").arg(table->name(), table->column(columnName)->name),
        {number});
    if (!taken.empty() && taken.front()[0].toInt() > 0)
        return -1;
    return Variant(int(number));
}

// The second argument carries the user's secret: it is neither kept nor checked again, the session
// already knows who signed on.
Variant Session::BuscarPathProgramaArreglo(MethodArguments& args)
{
    args.requireCount(5);
    StringList programs;
    programs.setCommaText(args.text(MethodArguments::element(args.array(0, 1), 0)));
    for (int i = 1; i <= 3; ++i)
        args.text(args[i]);
    args.array(4, 0);
    QHash<QString, QString> paths;
    for (const auto& row : engine_.select(QStringLiteral("SELECT COD_PROG, RUT_PROG FROM SV_RUTAS"), {}))
        paths.insert(varToStr(row[0]).trimmed().toUpper(), varToStr(row[1]).trimmed());
    StringList answer;
    for (const QString& program : programs.strings())
        answer.add(paths.value(program.trimmed().toUpper()));
    args.set(4, Variant::arrayOf({answer.commaText()}));
    return {};
}

// Refusals come back in the answer, as every other failure of the process does. The news change the
// designations of the company asked for, so the user's right to edit them there is checked, not
// the one of the company the session works in.
Variant Session::CrearNovedades(MethodArguments& args)
{
    args.requireCount(2);
    const Variant& request = args.array(0, 5);
    const int company = args.integer(MethodArguments::element(request, 0));
    const int designation = args.integer(MethodArguments::element(request, 1));
    args.text(MethodArguments::element(request, 2));
    const double bonusPercent = args.number(MethodArguments::element(request, 3));
    const DateTime raiseDate = args.dateTime(MethodArguments::element(request, 4));
    const SignedOnUser& user = *user_;
    QString failure;
    if (!user.companies.contains(company)) {
        failure = QStringLiteral("La empresa %1 no está asignada al usuario %2").arg(company).arg(user.user);
    } else {
        try {
            const ProgramRights rights = signOn_.rightsFor(user.user, user.program, company).value_or(ProgramRights());
            policy_.checkWrite(user.user, rights, QStringLiteral("NM_ZLVNT"), UpdateKind::Modify, false);
            failure = salaryNews_.create(user.user, company, designation, bonusPercent, raiseDate);
        } catch (const Exception& e) {
            failure = e.message();
        }
    }
    args.set(1, Variant::arrayOf({failure}));
    return {};
}

// A note is numbered within its form over every user's notes, which no single user may read.
Variant Session::SiguienteNumeroNota(MethodArguments& args)
{
    args.requireCount(1);
    return notes_.nextNumber(args.text(args[0]));
}

// The mailbox and its password are handed to their own user only, and to no client statement.
Variant Session::BuscarCorreoUsuario(MethodArguments& args)
{
    args.requireCount(0);
    return notes_.mailbox(signedOn().user);
}

Variant Session::BuscarClaveArchivos(MethodArguments& args)
{
    args.requireCount(1);
    const int company = args.integer(args[0]);
    const SignedOnUser& user = signedOn();
    if (!user.companies.contains(company))
        throw EOleError(QStringLiteral("La empresa %1 no está asignada al usuario %2").arg(company).arg(user.user));
    const auto rows = engine_.select(QStringLiteral("SELECT FTP_PASS FROM GN_PAKAC WHERE COD_EMPR = :P_COD_EMPR"), {company});
    return rows.empty() || rows.front()[0].isEmptyOrNull() ? Variant(QString()) : Variant(varToStr(rows.front()[0]));
}
