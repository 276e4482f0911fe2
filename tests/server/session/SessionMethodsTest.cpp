/*
 * Calls the session's methods by name, as a client does, and checks what they answer, refuse and
 * write. A shared list of well-formed calls is run twice: without a sign-on, where each must be
 * refused, and after one, where each must go through. The other tests take single methods and
 * check their results, out parameters and effect on the tables. Failures reach the tests in two
 * ways: as an EOleError, whose text failureOf returns, or as a result code with the reason in an
 * out parameter.
 */
#include "tests/server/session/SessionFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"

#include <QSet>
#include <mutex>
#include <thread>

namespace {

// Turns the outcome of a call into text that can be compared: the message of an EOleError, or an
// empty string when nothing was thrown. Exceptions of unrelated types pass through and fail the
// test.
QString failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EOleError& e) {
        return e.message();
    }
    return QString();
}

// One late-bound call. The arguments cannot be const, because invoke takes the vector by reference
// and may write results into it.
struct MethodCall {
    const char* method;
    std::vector<Variant> args;
};

Variant request(std::initializer_list<Variant> items)
{
    return Variant::arrayOf(items);
}

// Every method but the sign-on with arguments of the right shape.
std::vector<MethodCall> wellFormedCalls()
{
    // The calls do no harm when they go through: the DELETE matches no row, for example. The order
    // matters too. ActualizarSalidas records the exit in the middle of the list, and the calls
    // after it still have to work, so recording an exit does not sign the session off. Generic
    // counts as going through because it refuses with a result code, not an exception.
    return {
        {"AsignaEmpresa", {request({1})}},
        {"BuscarFechaServidor", {}},
        {"EjecutarSQL", {request({QStringLiteral("DELETE FROM NM_PDDJE WHERE 1 = 0")}), Variant(), QString()}},
        {"Generic", {request({QStringLiteral("Funcion")}), Variant()}},
        {"ActualizarSalidas", {QStringLiteral("VZelvant")}},
        {"GenerarRMT", {request({0, QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")})}},
        {"BuscarPathProgramaArreglo",
         {request({QStringLiteral("\"VNmContr\"")}), QStringLiteral("ANA x 1C"), QStringLiteral("C"), QStringLiteral("ANA"), request({1})}},
        {"CrearNovedades", {request({1, -1, QStringLiteral("ANA"), 10.0, DateTime::encodeDate(2024, 1, 1)}), Variant()}},
        {"SiguienteNumeroNota", {QStringLiteral("FrmZelvant")}},
        {"BuscarCorreoUsuario", {}},
    };
}

} // namespace

class SessionMethodsTest : public SessionTest {};
VX_ENGINE_TEST_SUITE(SessionMethodsTest);

TEST_P(SessionMethodsTest, EveryCallButTheSignOnNeedsASignedOnSession)
{
    // Never signed on, so the refusals below must come before any look at the arguments, which are
    // all in order.
    Session session(engine());
    for (MethodCall& c : wellFormedCalls())
        EXPECT_TRUE(failureOf([&] { session.invoke(QString::fromLatin1(c.method), c.args); }).startsWith(u"Sesión no iniciada"))
            << c.method;
    // Reading records and applying updates do not go through invoke, so their sign-on checks are
    // tested separately.
    EXPECT_TRUE(failureOf([&] { session.getRecords(QStringLiteral("DtsPGnUempr"), QString(), {}); }).startsWith(u"Sesión no iniciada"));
    EXPECT_TRUE(failureOf([&] { session.applyUpdates(QStringLiteral("DtsPZelvant"), Delta{QStringLiteral("NM_ZLVNT"), {}, {}}, 0); })
                    .startsWith(u"Sesión no iniciada"));
    // The client names its server before it signs on.
    EXPECT_TRUE(call(session, QStringLiteral("Set_Appserver"), {QStringLiteral("NET"), QStringLiteral("servidor")}).isEmpty());
}

TEST_P(SessionMethodsTest, WellFormedCallsOfASignedOnSessionGoThrough)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    for (MethodCall& c : wellFormedCalls())
        EXPECT_EQ(failureOf([&] { session->invoke(QString::fromLatin1(c.method), c.args); }), QString()) << c.method;
    // Late-bound names are case-blind.
    EXPECT_EQ(call(*session, QStringLiteral("buscarfechaservidor"), {}).type(), Variant::Type::Date);
}

TEST_P(SessionMethodsTest, UnknownMethodsAndWrongShapesAreRefusedAndTheSessionGoesOn)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    EXPECT_EQ(failureOf([&] { call(*session, QStringLiteral("Borrartodo"), {}); }),
              QStringLiteral("Método desconocido en el servidor de aplicaciones: Borrartodo"));
    // Each entry breaks one thing: too few or too many arguments, a plain value where an array is
    // expected or the reverse, text for a number, or a null or absent date. The GenerarRMT entries
    // also cover a column that does not exist, a column of the password table, and a first element
    // of 3 where 0 is accepted.
    const std::vector<MethodCall> malformed = {
        {"ProgramLogin", {request({QStringLiteral("solo uno")}), Variant(), QString()}},
        {"ProgramLogin", {loginValues(QStringLiteral("ANA"), secret, 1)}},
        {"AsignaEmpresa", {1}},
        {"AsignaEmpresa", {request({QStringLiteral("uno")})}},
        {"BuscarFechaServidor", {1}},
        {"EjecutarSQL", {QStringLiteral("DELETE FROM NM_PDDJE"), Variant(), QString()}},
        {"Generic", {request({}), Variant()}},
        {"GenerarRMT", {request({0, QStringLiteral("WF_NTARE")})}},
        {"GenerarRMT", {request({0, QStringLiteral("WF_NTARE"), QStringLiteral("NO_EXIS")})}},
        {"GenerarRMT", {request({0, QStringLiteral("SV_CLAVE"), QStringLiteral("NUM_ITER")})}},
        {"GenerarRMT", {request({3, QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")})}},
        {"BuscarPathProgramaArreglo", {request({QStringLiteral("\"VNmContr\"")}), QString(), QString(), QString(), 1}},
        {"CrearNovedades", {request({1, -1, QStringLiteral("ANA"), 10.0, Variant::null()}), Variant()}},
        {"CrearNovedades", {request({1, -1, QStringLiteral("ANA"), 10.0}), Variant()}},
        {"ActualizarSalidas", {request({QStringLiteral("VZelvant")})}},
    };
    // Copies each entry, because the list is const and invoke needs a vector it can write to.
    for (MethodCall c : malformed)
        EXPECT_TRUE(failureOf([&] { session->invoke(QString::fromLatin1(c.method), c.args); }).startsWith(u"Argumentos no válidos para"))
            << c.method;
    // Two of the malformed calls were sign-ons. A wrong shape leaves the session signed on, unlike
    // a refused password, which signs it off.
    EXPECT_TRUE(session->isSignedOn());
    EXPECT_EQ(call(*session, QStringLiteral("BuscarFechaServidor"), {}).type(), Variant::Type::Date);
}

TEST_P(SessionMethodsTest, BuscarFechaServidorAnswersTheServersClock)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    const double answer = call(*session, QStringLiteral("BuscarFechaServidor"), {}).toDateTime().toDouble();
    // Date values count in days, so 5.0 / 86400 allows five seconds between the two readings of
    // the clock.
    EXPECT_NEAR(answer, DateTime::now().toDouble(), 5.0 / 86400);
}

TEST_P(SessionMethodsTest, AsignaEmpresaKeepsToTheUsersCompanies)
{
    // DIEGO is assigned to companies 1 and 2 but has rights in 1 only, which separates the check
    // on switching from the check on writing.
    const auto session = signedOn(QStringLiteral("DIEGO"));
    call(*session, QStringLiteral("AsignaEmpresa"), {request({2})});
    EXPECT_EQ(session->company(), 2);
    // DIEGO has no rights in company 2: nothing of the program may be written there.
    EXPECT_THROW(session->checkWrite(QStringLiteral("NM_ZLVNT"), UpdateKind::Modify), EOleError);
    // Company 0 is accepted although DIEGO has no assignment row for it.
    call(*session, QStringLiteral("AsignaEmpresa"), {request({0})});
    EXPECT_EQ(session->company(), 0);
    EXPECT_EQ(failureOf([&] { call(*session, QStringLiteral("AsignaEmpresa"), {request({3})}); }),
              QStringLiteral("La empresa 3 no está asignada al usuario DIEGO"));
    // A refused switch must leave the current company as it was, here 0.
    EXPECT_EQ(session->company(), 0);
    call(*session, QStringLiteral("AsignaEmpresa"), {request({1})});
    // Rights follow the current company: the write refused in company 2 passes again in company 1.
    EXPECT_NO_THROW(session->checkWrite(QStringLiteral("NM_ZLVNT"), UpdateKind::Modify));
}

TEST_P(SessionMethodsTest, EjecutarSqlAnswersZeroOrOneWithTheReason)
{
    const auto ana = signedOn(QStringLiteral("ANA"));
    const auto vera = signedOn(QStringLiteral("VERA"));
    // The elements after the statement fill P1 to P5 in order. In the first run below P3 is
    // company 1 and P4 is 7, the number the count then looks for.
    const QString insert = QStringLiteral("INSERT INTO NM_PDDJE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, TIP_OBSE, "
                                          "OBS_ERVA) VALUES (:P1, :P2, 'A', :P3, :P4, 'A', :P5)");
    const auto run = [](Session& session, const std::vector<Variant>& request) {
        // The parameter hides the helper function of the same name, hence the direct call of
        // arrayOf. The third argument starts with a text of its own, so an empty text after a
        // success proves that the server has overwritten it.
        std::vector<Variant> args = {Variant::arrayOf(request), Variant(), QStringLiteral("sin tocar")};
        const Variant result = session.invoke(QStringLiteral("EjecutarSQL"), args);
        return std::make_pair(result, args[2].toString());
    };

    const auto [ok, okText] = run(*ana, {insert, QStringLiteral("ANA"), DateTime::now(), 1, 7, QStringLiteral("Observación")});
    EXPECT_EQ(ok.type(), Variant::Type::Integer);
    EXPECT_EQ(ok.toInt(), 0);
    EXPECT_EQ(okText, QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE WHERE RMT_REGI = 7")), 1);

    struct Failing {
        // Not owned; ana and vera live until the end of the test, longer than the list.
        Session* session;
        std::vector<Variant> request;
        QString reason;
    };
    // The refusals cover a user without write rights, tables that the client may not write, a
    // second statement behind a semicolon and a null in a required column. The UPDATE aims at a
    // permitted table but reads SV_CLAVE in a subquery under its schema name, main or public
    // depending on the engine, and must be refused for that table.
    const std::vector<Failing> failing = {
        {vera.get(), {insert, QStringLiteral("VERA"), DateTime::now(), 1, 8, QStringLiteral("x")}, QStringLiteral("permiso")},
        {ana.get(), {QStringLiteral("UPDATE GN_EMPRE SET NOM_EMPR = 'X'")}, QStringLiteral("GN_EMPRE")},
        {ana.get(), {QStringLiteral("DELETE FROM SV_CLAVE")}, QStringLiteral("SV_CLAVE")},
        {ana.get(),
         {QStringLiteral("UPDATE NM_ZLVNT SET NRO_CONT = (SELECT MAX(HAS_CLAV) FROM %1.SV_CLAVE) WHERE COD_EMPR = 1")
              .arg(GetParam() == SqlEngine::Sqlite ? QStringLiteral("main") : QStringLiteral("public"))},
         QStringLiteral("La tabla SV_CLAVE no existe o no es accesible desde el cliente")},
        {ana.get(), {QStringLiteral("DELETE FROM GN_NOTAS WHERE RMT_NOTA = 1")}, QStringLiteral("GN_NOTAS")},
        {ana.get(), {QStringLiteral("DELETE FROM NM_PDDJE WHERE 1 = 0; DELETE FROM NM_ZLVNT")},
         QStringLiteral("Solo se admite una sentencia SQL por llamada")},
        {ana.get(), {QStringLiteral("INSERT INTO NM_PDDJE (COD_EMPR) VALUES (1)")},
         QStringLiteral("La columna ACT_USUA de NM_PDDJE no admite valores nulos")},
    };
    for (const Failing& f : failing) {
        const auto [result, text] = run(*f.session, f.request);
        EXPECT_EQ(result.toInt(), 1) << f.request.front().toString().toStdString();
        EXPECT_FALSE(text.isEmpty());
        // Some reasons are only a fragment, such as a table name, so the text is searched and not
        // compared whole.
        EXPECT_TRUE(text.contains(f.reason)) << text.toStdString() << " / " << f.reason.toStdString();
    }
    // Only row 7 of the successful run is there; neither of the failing inserts left anything
    // behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE")), 1);
}

TEST_P(SessionMethodsTest, GenericOffersNoRemoteFunction)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    std::vector<Variant> args = {request({QStringLiteral("CalcularNomina"), 1, 2}), Variant()};
    // The refusal is an ordinary answer: result 1, with the reason as the single element of the
    // array in args[1].
    EXPECT_EQ(session->invoke(QStringLiteral("Generic"), args).toInt(), 1);
    ASSERT_TRUE(args[1].isArray());
    EXPECT_EQ(args[1].count(), 1);
    EXPECT_EQ(args[1][0].toString(), QStringLiteral("La función remota 'CalcularNomina' no está permitida en este servidor"));
}

TEST_P(SessionMethodsTest, GenerarRmtCountsOnAndReportsATakenNumber)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    exec(QStringLiteral("INSERT INTO WF_NTARE (CAS_CONT) VALUES (40)"));
    // Table and column are given in lower case, so the lookup has to ignore case here as well.
    const auto numberFor = [&](Session& user) {
        return call(user, QStringLiteral("GenerarRMT"), {request({0, QStringLiteral("wf_ntare"), QStringLiteral("cas_cont")})});
    };
    const auto next = [&] { return numberFor(*session); };
    // A number is handed out only to a user who may write.
    const auto viewer = signedOn(QStringLiteral("VERA"));
    EXPECT_THROW(numberFor(*viewer), EOleError);
    const Variant first = next();
    EXPECT_EQ(first.type(), Variant::Type::Integer);
    // Numbering goes on from the highest value present, 40. VERA's refused request came first and
    // used up no number, or this would be 42.
    EXPECT_EQ(first.toInt(), 41);
    // A row written past the sequence makes the next number a duplicate; the one after is free.
    exec(QStringLiteral("INSERT INTO WF_NTARE (CAS_CONT) VALUES (42)"));
    // -1 reports that 42 is taken. The sequence has moved past it all the same, so the next call
    // answers 43.
    EXPECT_EQ(next().toInt(), -1);
    EXPECT_EQ(next().toInt(), 43);
}

TEST_P(SessionMethodsTest, GenerarRmtNeverHandsOutANumberTwice)
{
    constexpr int threads = 6;
    constexpr int callsPerThread = 20;
    std::vector<int> numbers;
    std::mutex guard;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // An exception that leaves a thread's function ends the whole process, so it is
            // counted here and checked after the threads have joined.
            try {
                // Each thread has a session of its own; only the engine is shared, so the numbers
                // have to be kept apart on the server's side.
                Session session(engine());
                std::vector<Variant> login = {loginValues(QStringLiteral("ANA"), secret, 1), Variant(), QString()};
                // The result is not looked at: after a refused sign-on the first GenerarRMT
                // throws.
                session.invoke(QStringLiteral("ProgramLogin"), login);
                for (int i = 0; i < callsPerThread; ++i) {
                    std::vector<Variant> args = {request({0, QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")})};
                    const int number = session.invoke(QStringLiteral("GenerarRMT"), args).toInt();
                    // Taken after the call has returned and held only for the push_back, so the
                    // requests themselves can overlap.
                    const std::lock_guard lock(guard);
                    numbers.push_back(number);
                }
            } catch (const Exception&) {
                ++failures;
            }
        });
    // The vector is read below without the lock, which is correct only once all workers have
    // ended.
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
    // Has to be fatal, because min_element and max_element are dereferenced below and need a
    // vector that is not empty.
    ASSERT_EQ(numbers.size(), size_t(threads * callsPerThread));
    const QSet<int> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), threads * callsPerThread);
    // 6 threads with 20 calls give 120 numbers. If they are distinct and run from 1 to 120, there
    // is no gap either, and a single -1 for a taken number would pull the minimum below 1.
    EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), 1);
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), threads * callsPerThread);
}

TEST_P(SessionMethodsTest, BuscarPathProgramaArregloAnswersInTheOrderAsked)
{
    // The codes are stored in capitals but asked for in mixed case.
    exec(QStringLiteral("INSERT INTO SV_RUTAS (COD_PROG, RUT_PROG) VALUES ('VNMCONTR', '/opt/vorlix/bin/VNmContr')"));
    exec(QStringLiteral("INSERT INTO SV_RUTAS (COD_PROG, RUT_PROG) VALUES ('VBICARGO', 'c:\\Vorlix\\Mis Programas\\VBiCargo.exe')"));
    const auto session = signedOn(QStringLiteral("ANA"));
    // All names travel as comma text in one element. VBiCargo is asked for twice and VAcNivel has
    // no path, so the answer must keep both repeats and blanks.
    std::vector<Variant> args = {request({QStringLiteral("\"VNmContr\",\"VBiCargo\",\"VAcNivel\",\"VBiCargo\"")}),
                                 QStringLiteral("ANA clave 1C"), QStringLiteral("C"), QStringLiteral("ANA"), request({1})};
    session->invoke(QStringLiteral("BuscarPathProgramaArreglo"), args);
    // The fifth argument goes in as an array and is replaced by the answer, whose first element is
    // comma text again.
    ASSERT_TRUE(args[4].isArray());
    StringList answer;
    answer.setCommaText(args[4][0].toString());
    // Four names give four entries. The empty one holds the place of VAcNivel, so the client can
    // match paths to names by position, and the space in a path survives the comma text.
    EXPECT_EQ(answer.strings(), (QStringList{QStringLiteral("/opt/vorlix/bin/VNmContr"),
                                             QStringLiteral("c:\\Vorlix\\Mis Programas\\VBiCargo.exe"), QString(),
                                             QStringLiteral("c:\\Vorlix\\Mis Programas\\VBiCargo.exe")}));
}
