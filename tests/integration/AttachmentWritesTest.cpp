/*
 * Posts attachment rows as a user with limited rights and checks each outcome on both sides: the
 * error the client gets and the number of rows in the table. Writes go through a client dataset
 * and its provider, while the count is read straight from the engine, so it does not depend on
 * what the client believes was stored.
 */
#include "framework/data/SClientDataSet.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "tests/integration/ClientServerFixture.h"

namespace {

// The attachments' rows are written through their provider by the rights of "VBIEDFOR" and only
// for the session's companies, whatever the client sends.
class AttachmentWritesTest : public ClientServerTest {
protected:
    // The dataset applies each post at once, so a refusal by the server is raised from the post at
    // the end of this method.
    void insert(SClientDataSet& rows, int company, int number)
    {
        rows.append();
        rows.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(company);
        rows.fieldByName(QStringLiteral("COD_EMPL")).setAsFloat(123);
        rows.fieldByName(QStringLiteral("RMT_REGI")).setAsInteger(1);
        rows.fieldByName(QStringLiteral("COD_PROG")).setAsString(QStringLiteral("VZELVANT"));
        rows.fieldByName(QStringLiteral("RMT_ARCH")).setAsInteger(number);
        rows.fieldByName(QStringLiteral("NOM_ARCH")).setAsString(QStringLiteral("123_VBIEDFOR_%1_acta").arg(number));
        rows.fieldByName(QStringLiteral("EXT_ARCH")).setAsString(QStringLiteral(".pdf"));
        rows.post();
    }

    int stored()
    {
        // There is no condition on the company, so a row that slipped into company 2 would be
        // counted as well.
        return engine().select(QStringLiteral("SELECT COUNT(*) FROM GN_ARCHI WHERE COD_EMPL = 123"), {}).at(0).at(0).toInt();
    }

    std::unique_ptr<SClientDataSet> attachments(SDCOMConnection& connection)
    {
        return openDataSet(connection, QStringLiteral("DtsPTemporal"),
                           QStringLiteral("SELECT * FROM GN_ARCHI WHERE COD_EMPL = 123 AND COD_PROG = 'VZELVANT'"));
    }
};

TEST_P(AttachmentWritesTest, FollowTheDocumentRightsAndTheSessionsCompanies)
{
    // The user belongs to company 1 only. The rights row below allows inserting and modifying but
    // not deleting.
    addUser(QStringLiteral("SOLOUNO"), QStringLiteral("D"), QStringLiteral("SSSSSSSSS"), {1});
    engine().execute(QStringLiteral("INSERT INTO GN_PERMI (COD_USUA, COD_PROG, PER_ADIC, PER_MODI, PER_BORR) "
                                    "VALUES ('SOLOUNO', 'VBIEDFOR', 'S', 'S', 'N')"),
                     {});
    SDCOMConnection& soloUno = signOn(QStringLiteral("SOLOUNO"));
    const auto rows = attachments(soloUno);
    insert(*rows, 1, 1);
    EXPECT_EQ(stored(), 1);
    // The same user has just inserted a row for company 1, so what is refused here is company 2,
    // not the right to insert.
    EXPECT_FALSE(failureOf([&] { insert(*rows, 2, 2); }).isEmpty());
    rows->cancel();
    EXPECT_EQ(stored(), 1);
    // A new dataset starts from the stored rows, so its single record is the accepted one and is
    // current for the deletion.
    const auto again = attachments(soloUno);
    ASSERT_EQ(again->recordCount(), 1);
    EXPECT_EQ(failureOf([&] { again->deleteRecord(); }), QStringLiteral("El usuario SOLOUNO no tiene permiso para borrar registros de GN_ARCHI"));
    EXPECT_EQ(stored(), 1);
}

VX_CLIENT_SERVER_TEST_SUITE(AttachmentWritesTest, Transport::InProcess);

} // namespace
