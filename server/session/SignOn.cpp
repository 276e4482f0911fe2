/*
 * Decides whether a user may enter a program and builds both the session's state and the client's
 * answer. login runs in a fixed order: throttle, credentials, companies, rights, limits, entry
 * record, answer. Each refusal leaves through refuse, which still fills the output arguments,
 * while a success returns the SignedOnUser that the session keeps. Its entry identifier later lets
 * recordExit close the row that recordEntry opened. rightsFor also serves on its own when the
 * company changes after sign-on.
 */
#include "server/session/SignOn.h"

#include "platform/core/Conversions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "server/engine/Engine.h"
#include "server/session/Credentials.h"
#include "server/session/MethodArguments.h"
#include "server/session/SignOnThrottle.h"
#include "server/engine/ClientPeer.h"
#include "server/engine/SessionContext.h"
#include <QUuid>

namespace {

const QString kServerVersion = QStringLiteral("1.0.0");
const QString kDefaultShortDateFormat = QStringLiteral("dd/mm/yyyy");

// Positions in the answer array. The client reads by index, so the numbers must not shift, and the
// two unused places keep the later ones where they are.
enum Result {
    EngineCode = 0,
    DatabaseName = 1,
    ServerName = 2,
    LaunchMessage = 3,
    LaunchChecked = 4,
    LaunchUnused = 5,
    CompaniesAvailable = 6,
    CompanyCodes = 7,
    CompanyNames = 8,
    ServerVersion = 9,
    ServerDate = 10,
    RightsString = 11,
    Unused = 12,
    ShortDateFormat = 13,
};

// Every element has its type even when the sign-on is refused, so a client that reads the answer
// before looking at the result finds texts, Booleans and an integer where it expects them.
Variant neutralResult()
{
    // Both bounds are inclusive, hence the minus one. All elements start as empty texts, and the
    // four that are not texts are replaced below.
    Variant result = Variant::createArray(0, SignOn::resultCount - 1);
    for (int i = 0; i < SignOn::resultCount; ++i)
        result[i] = QString();
    result[LaunchChecked] = false;
    result[LaunchUnused] = false;
    result[CompaniesAvailable] = false;
    result[Unused] = 0;
    return result;
}

QString dateText(DateTime now, const QString& shortDateFormat)
{
    // The format travels in a local FormatSettings, so sessions with different date formats do not
    // affect one another.
    FormatSettings format;
    format.shortDateFormat = shortDateFormat;
    return dateToStr(now, format);
}

// A setting that does not read as a positive number leaves the default.
qlonglong positiveSetting(const QString& setting, qlonglong fallback)
{
    // Missing, empty, non-numeric, zero and negative settings all end at the fallback: "30" gives
    // 30, while "0" and "abc" give the default.
    bool ok = false;
    const qlonglong number = setting.trimmed().toLongLong(&ok);
    return ok && number > 0 ? number : fallback;
}

} // namespace

const QString SignOn::refusedMessage = QStringLiteral("Usuario o clave no válidos");

SignOn::SignOn(Engine& engine) : engine_(engine) {}

// Argument 1 takes the answer array and argument 2 the message, the same places a successful login
// fills. The empty optional is what tells the session that nobody is signed on.
std::optional<SignedOnUser> SignOn::refuse(MethodArguments& args, const QString& message) const
{
    args.set(1, neutralResult());
    args.set(2, message);
    return std::nullopt;
}

std::optional<SignedOnUser> SignOn::login(MethodArguments& args)
{
    args.requireCount(3);
    // Of the nine elements this method reads 1 (user), 2 (secret), 4 (company), 5 (program), 6 and
    // 7 (both for the entry record).
    const Variant& values = args.array(0, 8);
    const auto value = [&](int i) { return args.text(MethodArguments::element(values, i)); };
    const QString user = Credentials::normalizedUser(value(1));
    const QString program = value(5).trimmed();
    const int requestedCompany = args.integer(MethodArguments::element(values, 4));
    // Read anew at each sign-on, so a changed setting applies from the next login without a
    // restart.
    const QHash<QString, QString> setting = settings();
    // The address the connection comes from, never the one the client says it has.
    const QString address = ClientPeer::current().address();
    SignOnThrottle throttle(engine_, setting);
    // Asked before the credentials are verified, so during a wait even the right secret is
    // refused, and the attempt is not recorded as another failure.
    if (const std::chrono::milliseconds wait = throttle.waitFor(user, address); wait.count() > 0)
        return refuse(args, SignOnThrottle::waitMessage(wait));
    if (!Credentials(engine_).verify(user, value(2))) {
        throttle.recordFailure(user, address);
        return refuse(args, refusedMessage);
    }
    // Recorded before the rights are looked at: a user with a valid secret but no access to the
    // program does not count as a failed attempt.
    throttle.recordSuccess(user, address);

    const std::vector<Company> companies = companiesOf(user);
    SignedOnUser signedOn;
    signedOn.user = user;
    signedOn.program = program;
    for (const Company& company : companies)
        signedOn.companies.append(company.code);
    // A company the user may not work with is replaced by his first one, as the client does too.
    signedOn.company = requestedCompany == 0 || signedOn.companies.contains(requestedCompany) || companies.empty()
        ? requestedCompany
        : companies.front().code;
    // Looked up for the company just settled, not the requested one, since the rights string sent
    // back names that company.
    const std::optional<ProgramRights> rights = rightsFor(user, program, signedOn.company);
    if (!rights)
        return refuse(args, QStringLiteral("El usuario %1 no tiene acceso al programa %2").arg(user, program));
    signedOn.rights = *rights;

    signedOn.shortDateFormat = setting.value(QStringLiteral("FORMATO_FECHA"));
    if (signedOn.shortDateFormat.isEmpty())
        signedOn.shortDateFormat = kDefaultShortDateFormat;
    signedOn.statementTimeLimit = std::chrono::milliseconds(positiveSetting(
        setting.value(QStringLiteral("LIMITE_SENTENCIA_MS")), SessionContext::DefaultStatementTimeLimit.count()));
    constexpr qlonglong megabyte = 1024 * 1024;
    // The setting is in megabytes and the limit in bytes, so the default is divided first to share
    // the multiplication: a setting of 5 gives 5242880.
    signedOn.resultLimit = megabyte * positiveSetting(setting.value(QStringLiteral("LIMITE_RESULTADO_MB")),
                                                      SessionContext::DefaultResultLimit / megabyte);
    // Taken once, so the entry record and the date in the answer show the same moment.
    const DateTime now = engine_.serverNow();
    // Comes after the last refusal, so SV_INGRE holds only sign-ons that were accepted.
    signedOn.entry = recordEntry(user, program, value(6), value(7), now);

    StringList codes;
    StringList names;
    for (const Company& company : companies) {
        codes.add(QString::number(company.code));
        names.add(company.name);
    }
    // Starts from the neutral answer, so the elements not set below keep their expected type.
    Variant result = neutralResult();
    describeDatabase(result);
    result[LaunchMessage] = setting.value(QStringLiteral("MENSAJE_LANZAMIENTO"));
    result[LaunchChecked] = setting.value(QStringLiteral("VALIDAR_LANZAMIENTO")).trimmed() == u"S";
    result[CompaniesAvailable] = !companies.empty();
    result[CompanyCodes] = codes.commaText();
    result[CompanyNames] = names.commaText();
    result[ServerVersion] = kServerVersion;
    result[ServerDate] = dateText(now, signedOn.shortDateFormat);
    result[RightsString] = signedOn.rights.rightsString(signedOn.company);
    result[ShortDateFormat] = signedOn.shortDateFormat;
    args.set(1, std::move(result));
    args.set(2, QString());
    return signedOn;
}

// The engine code and the names the client shows in its connection caption.
void SignOn::describeDatabase(Variant& result) const
{
    const Backend::Description database = engine_.describeDatabase();
    result[EngineCode] = database.engineCode;
    result[DatabaseName] = database.databaseName;
    result[ServerName] = database.serverName;
}

// An empty optional means that no row exists, which login answers with a refusal. A row whose
// flags grant nothing still gives a value, so such a user can sign on without being able to write.
std::optional<ProgramRights> SignOn::rightsFor(const QString& user, const QString& program, int company) const
{
    // A row with COD_EMPR 0 applies to all companies. The descending order puts the company's own
    // row before it, so for company 3 the row of 3 wins over that of 0, and only the first row is
    // read.
    const auto rows = engine_.select(
        QStringLiteral("SELECT TIP_USUA, IND_DERE FROM SV_DEREC WHERE COD_USUA = :P_COD_USUA "
                       "AND UPPER(COD_PROG) = :P_COD_PROG AND (COD_EMPR = :P_COD_EMPR OR COD_EMPR = 0) "
                       "ORDER BY COD_EMPR DESC"),
        {user, program.toUpper(), company});
    if (rows.empty())
        return std::nullopt;
    // A blank type becomes the null character, which matches no user type and so grants no right.
    const QString type = varToStr(rows.front()[0]).trimmed();
    return ProgramRights(type.isEmpty() ? QChar() : type.front(), varToStr(rows.front()[1]).trimmed());
}

std::vector<SignOn::Company> SignOn::companiesOf(const QString& user) const
{
    // The left join keeps an assigned company that has no row in GN_EMPRE; its name is then empty.
    // The order by code also determines which company counts as the first in login.
    const auto rows = engine_.select(
        QStringLiteral("SELECT U.COD_EMPR, E.NOM_EMPR FROM SV_USEMP U LEFT JOIN GN_EMPRE E ON E.COD_EMPR = U.COD_EMPR "
                       "WHERE U.COD_USUA = :P_COD_USUA ORDER BY U.COD_EMPR"),
        {user});
    std::vector<Company> companies;
    for (const auto& row : rows)
        companies.push_back({row[0].toInt(), varToStr(row[1]).trimmed()});
    return companies;
}

QHash<QString, QString> SignOn::settings() const
{
    QHash<QString, QString> values;
    // Names are upper-cased, so lookups must use upper-case keys. Values stay as stored, which is
    // why the numeric and "S" settings are trimmed where they are read.
    for (const auto& row : engine_.select(QStringLiteral("SELECT NOM_PARA, VAL_PARA FROM SV_CONFI"), {}))
        values.insert(varToStr(row[0]).trimmed().toUpper(), varToStr(row[1]));
    return values;
}

QString SignOn::recordEntry(const QString& user, const QString& program, const QString& address,
                            const QString& connection, DateTime now)
{
    // The identifier is generated here rather than by the database, so it is known without reading
    // the row back.
    const QString entry = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Address and connection are texts sent by the client, cut to 64 and 20 characters before they
    // are stored.
    engine_.execute(QStringLiteral("INSERT INTO SV_INGRE (IDE_INGR, COD_USUA, COD_PROG, DIR_IPCL, TIP_CONE, FEC_INGR) "
                                   "VALUES (:P_IDE_INGR, :P_COD_USUA, :P_COD_PROG, :P_DIR_IPCL, :P_TIP_CONE, :P_FEC_INGR)"),
                    {entry, user, program, address.left(64), connection.left(20), now});
    return entry;
}

void SignOn::recordExit(const SignedOnUser& user)
{
    // Only the row of this sign-on is touched, even if the user has other sessions open; a
    // repeated call replaces the exit time with the later one.
    engine_.execute(QStringLiteral("UPDATE SV_INGRE SET FEC_SALI = :P_FEC_SALI WHERE IDE_INGR = :P_IDE_INGR"),
                    {engine_.serverNow(), user.entry});
}
