/*
 * Signs users on through ProgramLogin and checks the answer, the state of the session and the rows
 * kept by the server. The login helper gathers the result code, the array of values and the
 * message, which the method returns partly through its arguments. Successful sign-ons are compared
 * with the rows the fixture inserted, and refused ones must leave the session unusable. The last
 * tests look directly at the stored hashes and at the record of sign-ons and exits.
 */
#include "tests/server/session/SessionFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "server/session/SignOn.h"

#include <QRegularExpression>

namespace {

struct LoginAnswer {
    // Neither 0 for success nor 1 for a refusal, so an answer that was never filled cannot pass
    // for either.
    int result = -1;
    Variant values;
    QString message;
};

// Values and message come back in the second and third argument, so they are read from args after
// the call. It checks nothing itself, which lets the same helper serve successes and refusals.
LoginAnswer login(Session& session, const Variant& loginValues)
{
    std::vector<Variant> args = {loginValues, Variant::arrayOf({}), QString()};
    LoginAnswer answer;
    answer.result = session.invoke(QStringLiteral("ProgramLogin"), args).toInt();
    answer.values = args[1];
    answer.message = args[2].toString();
    return answer;
}

// Parses the quoting as well; a plain split at commas would break "Empresa, Dos" in two.
QStringList commaItems(const Variant& text)
{
    StringList list;
    list.setCommaText(text.toString());
    return list.strings();
}

} // namespace

class SignOnTest : public SessionTest {};
VX_ENGINE_TEST_SUITE(SignOnTest);

TEST_P(SignOnTest, AnswersFourteenElementsFromTheServersTables)
{
    Session session(engine());
    const LoginAnswer answer = login(session, loginValues(QStringLiteral("ANA"), secret, 1));
    ASSERT_EQ(answer.result, 0) << answer.message.toStdString();
    EXPECT_EQ(answer.message, QString());
    const Variant& r = answer.values;
    ASSERT_EQ(r.lowBound(), 0);
    // Fatal, because the checks below index elements up to 13.
    ASSERT_EQ(r.count(), SignOn::resultCount);
    EXPECT_EQ(r[0].toString(), GetParam() == SqlEngine::Postgres ? QStringLiteral("PG") : QStringLiteral("SQLITE"));
    EXPECT_FALSE(r[1].toString().isEmpty());
    EXPECT_TRUE(r[2].isString());
    EXPECT_EQ(r[3].toString(), QStringLiteral("Inicie desde el administrador"));
    EXPECT_EQ(r[4].type(), Variant::Type::Boolean);
    EXPECT_FALSE(r[4].toBool());
    EXPECT_EQ(r[5].type(), Variant::Type::Boolean);
    EXPECT_TRUE(r[6].toBool());
    // Codes and names are two lists in the same order: company 2 is the second code and "Empresa,
    // Dos" the second name.
    EXPECT_EQ(commaItems(r[7]), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(commaItems(r[8]), (QStringList{QStringLiteral("Empresa Uno"), QStringLiteral("Empresa, Dos")}));
    EXPECT_FALSE(r[9].toString().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(r[10].toString()).hasMatch());
    // Company 1, type C and the nine flags. They come from ANA's row for company 0, yet the text
    // carries the company she signed on to.
    EXPECT_EQ(r[11].toString(), QStringLiteral("1CSSSSSSSSS"));
    EXPECT_EQ(r[12].type(), Variant::Type::Integer);
    EXPECT_EQ(r[13].toString(), QStringLiteral("mm/dd/yyyy"));
    EXPECT_TRUE(session.isSignedOn());
    EXPECT_EQ(session.userCode(), QStringLiteral("ANA"));
    EXPECT_EQ(session.company(), 1);
    // The format from SV_CONFI goes to the client in the last element and is also kept in the
    // session.
    EXPECT_EQ(session.shortDateFormat(), QStringLiteral("mm/dd/yyyy"));
}

TEST_P(SignOnTest, TakesTypeAndCompanyFromTheServerNotFromTheClient)
{
    // The login values claim type "C"; VERA is a view-only user.
    Session viewer(engine());
    // The user code is given in lower case and still finds VERA.
    EXPECT_EQ(login(viewer, loginValues(QStringLiteral("vera"), secret, 1)).values[11].toString(), QStringLiteral("1ASSSSSSSSS"));
    // DIEGO asks for a company he may not work with: he gets his first one.
    exec(QStringLiteral("DELETE FROM SV_USEMP WHERE COD_USUA = 'DIEGO' AND COD_EMPR = 1"));
    // The rights row moves to company 2 as well, so the expected text can carry DIEGO's type and
    // flags there.
    exec(QStringLiteral("UPDATE SV_DEREC SET COD_EMPR = 2 WHERE COD_USUA = 'DIEGO'"));
    Session other(engine());
    const LoginAnswer answer = login(other, loginValues(QStringLiteral("DIEGO"), secret, 1));
    EXPECT_EQ(answer.values[11].toString(), QStringLiteral("2DNNNNNNNSN"));
    EXPECT_EQ(other.company(), 2);
}

TEST_P(SignOnTest, RefusalsLookAlikeWhateverWasWrong)
{
    // Four failures in a row from one address would otherwise start the waits.
    exec(QStringLiteral("INSERT INTO SV_CONFI (NOM_PARA, VAL_PARA) VALUES ('FALLOS_SIN_ESPERA', '10')"));
    // A wrong secret, an unknown user, an empty secret, and neither user nor secret.
    const std::vector<Variant> attempts = {loginValues(QStringLiteral("ANA"), QStringLiteral("otra clave"), 1),
                                           loginValues(QStringLiteral("NADIE"), secret, 1),
                                           loginValues(QStringLiteral("ANA"), QString(), 1),
                                           loginValues(QString(), QString(), 1)};
    for (const Variant& values : attempts) {
        // A new session for each attempt, so that no state carries over from the one before.
        Session session(engine());
        const LoginAnswer answer = login(session, values);
        EXPECT_EQ(answer.result, 1);
        EXPECT_EQ(answer.message, SignOn::refusedMessage);
        // A refusal still answers the full number of elements, so a client can index them without
        // looking at the result first.
        ASSERT_EQ(answer.values.count(), SignOn::resultCount);
        EXPECT_FALSE(answer.values[6].toBool());
        EXPECT_EQ(answer.values[11].toString(), QString());
        EXPECT_FALSE(session.isSignedOn());
        EXPECT_THROW(session.getRecords(QStringLiteral("DtsPGnUempr"), QString(), {}), EOleError);
    }
}

TEST_P(SignOnTest, ARefusedSecondSignOnSignsTheSessionOff)
{
    // The session starts out signed on, so the failed attempt has to take away a state that was
    // valid.
    const auto session = signedOn(QStringLiteral("ANA"));
    EXPECT_EQ(login(*session, loginValues(QStringLiteral("ANA"), QStringLiteral("mala"), 1)).result, 1);
    EXPECT_FALSE(session->isSignedOn());
}

TEST_P(SignOnTest, RefusesAUserWithoutRightsForTheProgram)
{
    Session session(engine());
    const LoginAnswer answer = login(session, loginValues(QStringLiteral("SINPROG"), secret, 1));
    EXPECT_EQ(answer.result, 1);
    // The secret is right this time, and the message names the user and the program instead of
    // using the common refusal.
    EXPECT_EQ(answer.message, QStringLiteral("El usuario SINPROG no tiene acceso al programa VZelvant"));
    EXPECT_FALSE(session.isSignedOn());
}

TEST_P(SignOnTest, KeepsOnlySaltedHashes)
{
    // The local variable hides the fixture's method of the same name even in its own initializer,
    // hence this->.
    const auto rows = this->rows(QStringLiteral("SELECT COD_USUA, SAL_CLAV, HAS_CLAV, NUM_ITER FROM SV_CLAVE "
                                                "WHERE COD_USUA IN ('ANA', 'VERA') ORDER BY COD_USUA"));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_FALSE(row[2].toString().contains(secret));
        // The iteration count that SetUp passed to setPassword, stored with the hash.
        EXPECT_EQ(row[3].toInt(), 1000);
    }
    // The same secret, two salts, two hashes.
    EXPECT_NE(rows[0][1].toString(), rows[1][1].toString());
    EXPECT_NE(rows[0][2].toString(), rows[1][2].toString());
}

TEST_P(SignOnTest, RecordsTheSignOnAndTheExit)
{
    const auto session = signedOn(QStringLiteral("ANA"));
    // A sign-on adds a row whose exit time stays null until the client reports the exit.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SV_INGRE WHERE COD_USUA = 'ANA' AND FEC_SALI IS NULL")), 1);
    call(*session, QStringLiteral("ActualizarSalidas"), {QStringLiteral("VZelvant")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SV_INGRE WHERE COD_USUA = 'ANA' AND FEC_SALI IS NOT NULL")), 1);
    // Only the program that signed on can report its exit; another name is refused.
    EXPECT_THROW(call(*session, QStringLiteral("ActualizarSalidas"), {QStringLiteral("VOtro")}), EOleError);
}
