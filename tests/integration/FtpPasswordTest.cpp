/*
 * Puts one known password into every row of GN_PAKAC straight through the engine, then looks for
 * it in what a client gets back. One test sends SELECT statements and searches both the rows and
 * the refusal text; the other calls BuscarClaveArchivos for a company of the user and for one
 * outside his list. The suite is instantiated for the in-process and the TCP transport.
 */
#include "platform/core/Exceptions.h"
#include "platform/packet/DataPacket.h"
#include "tests/integration/ClientServerFixture.h"

namespace {

// Starts with 7, so the LIKE '7%' condition below has a stored value to match.
const QString Clave = QStringLiteral("7391082465");

// The FTP password of a company's file store reaches a client only through BuscarClaveArchivos,
// and only for a company of the user; no statement of the scratch providers reads it.
class FtpPasswordTest : public ClientServerTest {
protected:
    void SetUp() override
    {
        ClientServerTest::SetUp();
        engine().execute(QStringLiteral("UPDATE GN_PAKAC SET FTP_PASS = :C"), {Clave});
    }

    static Variant password(SDCOMConnection& connection, int company)
    {
        std::vector<Variant> arguments = {Variant(company)};
        return connection.appServer().invoke(QStringLiteral("BuscarClaveArchivos"), arguments);
    }
};

TEST_P(FtpPasswordTest, NoClientStatementReadsIt)
{
    SDCOMConnection& admin = signOn(QStringLiteral("ADMIN"));
    for (const char* statement : {"SELECT FTP_PASS FROM GN_PAKAC", "SELECT * FROM GN_PAKAC",
                                  "SELECT COD_EMPR FROM GN_PAKAC WHERE FTP_PASS LIKE '7%'",
                                  "SELECT (SELECT MAX(p.ftp_pass) FROM gn_pakac p) AS X FROM GN_EMPRE"}) {
        SCOPED_TRACE(statement);
        // SQLite shows the table without the column, PostgreSQL refuses the statement.
        QString seen;
        // Either outcome is accepted, rows or a refusal, as long as neither text holds the
        // password.
        QString refusal;
        try {
            const DataPacket packet = admin.appServer().getRecords(QStringLiteral("DtsPTemporal"), QString::fromLatin1(statement), {});
            for (int row = 0; row < packet.rowCount(); ++row)
                for (int i = 0; i < int(packet.fields().size()); ++i)
                    seen += varToStr(packet.value(row, i)) + u'|';
        } catch (const Exception& error) {
            refusal = error.message();
        }
        EXPECT_FALSE(seen.contains(Clave)) << seen.toStdString();
        EXPECT_FALSE(refusal.contains(Clave));
    }
    // Shows that the value is really stored: without this, an empty column would satisfy the
    // checks above.
    EXPECT_EQ(varToStr(password(admin, 1)), Clave);
}

TEST_P(FtpPasswordTest, BuscarClaveArchivosAnswersOnlyForTheUsersCompanies)
{
    addUser(QStringLiteral("SOLOUNO"), QStringLiteral("D"), QStringLiteral("SSSSSSSSS"), {1});
    SDCOMConnection& soloUno = signOn(QStringLiteral("SOLOUNO"));
    EXPECT_EQ(varToStr(password(soloUno, 1)), Clave);
    const QString refusal = failureOf([&] { password(soloUno, 2); });
    EXPECT_EQ(refusal, QStringLiteral("La empresa 2 no está asignada al usuario SOLOUNO"));
}

VX_CLIENT_SERVER_TEST_SUITE(FtpPasswordTest, Transport::InProcess, Transport::Tcp);

} // namespace
