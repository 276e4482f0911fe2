/*
 * Checks the DELETE and UPDATE statements that a session accepts on NM_ZLVNT: what they change,
 * which ones are refused and for whom. SetUp writes the rows straight to the database, a test
 * signs a user on and sends statements through execute, and designations and observations read the
 * tables back without the session. Most checks pair the refusal text with an unchanged list of
 * keys, since a message alone would not prove that nothing was written.
 */
#include "tests/server/session/SessionFixture.h"

#include "server/engine/CascadeDeletes.h"

namespace {

// Designations of companies 1 and 2 with their observations, as the group delete and the group
// update find them; the sessions work in company 1.
class GroupStatementsTest : public SessionTest {
protected:
    // The base must run first, as it prepares the database that exec writes to.
    void SetUp() override
    {
        SessionTest::SetUp();
        // Company, number and seccional. The row of company 2 shares seccional 2 with two rows of
        // company 1, so a statement that lost its company condition would show up there. The first
        // tuple is written out because the type of the list is deduced from it.
        for (const auto& [company, number, seccional] : {std::tuple{1, 1, 1}, {1, 2, 2}, {1, 3, 2}, {2, 1, 2}}) {
            exec(QStringLiteral("INSERT INTO NM_ZLVNT (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, COD_EMPL, "
                                "NRO_CONT, COD_CARG, COD_NIVE, COD_SECC, TIP_SECC, TIP_JEDE, COD_JEDE, EST_DESI) VALUES "
                                "('ANA', :H, 'A', :E, :R, 1000, '1', '500', '01', 'S1', :T, 'D', 1, 'S')"),
                 {DateTime::now(), company, number, seccional});
            // Two observations for each of the four designations, eight rows in all.
            for (const char* type : {"A", "R"})
                exec(QStringLiteral("INSERT INTO NM_PDDJE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, TIP_OBSE, "
                                    "OBS_ERVA) VALUES ('ANA', :H, 'A', :E, :R, :T, 'Observación')"),
                     {DateTime::now(), company, number, QString::fromLatin1(type)});
        }
    }

    // EjecutarSQL as the master form calls it: the statement, then the parameters' values.
    QString execute(Session& session, const QString& statement, const std::vector<Variant>& values = {})
    {
        // Statement and values share one array, with the values in the order of the placeholders.
        std::vector<Variant> request = {statement};
        request.insert(request.end(), values.begin(), values.end());
        std::vector<Variant> args = {Variant::arrayOf(request), Variant(), QString()};
        const int result = session.invoke(QStringLiteral("EjecutarSQL"), args).toInt();
        // Result 1 and an error text must come together: a refusal without a reason fails here,
        // and so does a text beside any other result.
        EXPECT_EQ(result == 1, !args[2].toString().isEmpty()) << statement.toStdString();
        // An empty string means the statement ran, so callers compare against QString() for
        // success.
        return result == 0 ? QString() : args[2].toString();
    }

    // Designations and observations as "company/number", in order.
    QStringList designations() { return keys(QStringLiteral("NM_ZLVNT")); }
    // Limited to one of the two types, so each designation appears once and the list can be
    // compared directly with designations().
    QStringList observations() { return keys(QStringLiteral("NM_PDDJE WHERE TIP_OBSE = 'A'")); }
    // The argument is placed right after FROM, so it may bring its own WHERE but no ORDER BY.
    QStringList keys(const QString& from)
    {
        QStringList found;
        for (const auto& row : rows(QStringLiteral("SELECT COD_EMPR, RMT_REGI FROM %1 ORDER BY COD_EMPR, RMT_REGI").arg(from)))
            found << QStringLiteral("%1/%2").arg(row[0].toInt()).arg(row[1].toInt());
        return found;
    }
};
VX_ENGINE_TEST_SUITE(GroupStatementsTest);

// The group delete takes the observations of the designations it deletes, in its own statement.
TEST_P(GroupStatementsTest, AGroupDeleteTakesTheObservationsOfItsDesignations)
{
    const auto ana = signedOn(QStringLiteral("ANA"));
    // The line break after DELETE and the missing FROM are deliberate: the server has to recognise
    // the statement in this form. It matches 1/2 and 1/3, while 2/1 has the same seccional but
    // another company.
    EXPECT_EQ(execute(*ana, QStringLiteral("DELETE\r\nNM_ZLVNT WHERE COD_EMPR = 1 AND (TIP_SECC = 2)")), QString());
    EXPECT_EQ(designations(), QStringList({"1/1", "2/1"}));
    EXPECT_EQ(observations(), QStringList({"1/1", "2/1"}));
    // Covers the type that observations() leaves out: two designations remain with two rows each,
    // so four of the eight are left.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE")), 4);
}

// One designation with a workflow task stops the whole statement: nothing is deleted, and a
// record-by-record delete of it is refused too. A case number without a task deletes as usual.
TEST_P(GroupStatementsTest, ADesignationWithAWorkflowTaskIsNotDeleted)
{
    exec(QStringLiteral("INSERT INTO WF_NTARE (CAS_CONT, COD_FLUJ, COD_PROC) VALUES (77, 1, 1)"));
    // Designation 3 points to case 77, which has a task, and designation 2 to case 78, which has
    // none.
    exec(QStringLiteral("UPDATE NM_ZLVNT SET CAS_CONT = 77 WHERE COD_EMPR = 1 AND RMT_REGI = 3"));
    exec(QStringLiteral("UPDATE NM_ZLVNT SET CAS_CONT = 78 WHERE COD_EMPR = 1 AND RMT_REGI = 2"));
    const auto ana = signedOn(QStringLiteral("ANA"));
    // The condition matches both 2 and 3, so the refusal caused by 3 must also spare 2.
    EXPECT_TRUE(execute(*ana, QStringLiteral("DELETE NM_ZLVNT WHERE COD_EMPR = 1 AND TIP_SECC = 2"))
                    .contains(CascadeDeletes::TaskRefusal));
    EXPECT_EQ(designations(), QStringList({"1/1", "1/2", "1/3", "2/1"}));
    EXPECT_EQ(observations(), QStringList({"1/1", "1/2", "1/3", "2/1"}));

    // Read through the session first, because the delta below needs the old values of the row.
    const DataPacket packet = ana->getRecords(QStringLiteral("DtsPZelvant"),
                                              QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 3"), {});
    // Table and fields are taken from the packet, so the old values line up with the columns by
    // position.
    Delta delta{packet.tableName(), packet.fields(), {}};
    DeltaRow row;
    row.kind = UpdateKind::Delete;
    for (size_t c = 0; c < packet.fields().size(); ++c)
        row.oldValues.push_back(packet.value(0, int(c)));
    delta.rows.push_back(row);
    const ApplyResult result = ana->applyUpdates(QStringLiteral("DtsPZelvant"), delta, 0);
    // The record-by-record path reports its refusal in the result, with the same text as the
    // statement.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_TRUE(result.errors[0].message.contains(CascadeDeletes::TaskRefusal)) << result.errors[0].message.toStdString();

    EXPECT_EQ(execute(*ana, QStringLiteral("DELETE NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 2")), QString());
    EXPECT_EQ(designations(), QStringList({"1/1", "1/3", "2/1"}));
}

struct StatementCase {
    const char* statement;
    // Bound in order to the placeholders of the statement; empty when it has none.
    std::vector<Variant> values;
    // The start of the refusal; empty when the statement runs.
    const char* refusal;
};

// The company named at the end is that of the session, not the one in the refused statement.
const char* const kOtherCompany = "La condición de una sentencia en grupo sobre NM_ZLVNT debe limitarla a la empresa 1";
// Stops before the column name, so it matches a refusal for either key column.
const char* const kKeyColumn = "Una actualización en grupo no puede cambiar la columna clave ";
const char* const kOneTable = "Una sentencia en grupo sobre NM_ZLVNT solo puede nombrar esa tabla";

// What the server lets through of the program's own table: one table, a condition whose top-level
// terms include the session's company, and no key among the assignments. A refusal changes nothing.
TEST_P(GroupStatementsTest, GroupStatementsKeepToTheSessionsCompanyAndTheKey)
{
    // The accepted forms include a qualified column, the sides swapped and a bound value. COD_EMPR
    // = :P_COD_EMPR passes with 1 and fails with 2, so the bound value is checked, not just the
    // text. With OR TIP_SECC = 2 the statement would reach the row of company 2, so naming the
    // right company somewhere is not enough. The key check must also see through extra spaces and
    // lower case. Accepted deletes ask for seccional 9, which no row has, so the same keys are
    // expected after each case.
    const StatementCase cases[] = {
        {"DELETE NM_ZLVNT WHERE COD_EMPR = 1 AND TIP_SECC = 9", {}, ""},
        {"DELETE FROM NM_ZLVNT WHERE NM_ZLVNT.COD_EMPR = 1 AND TIP_SECC = 9", {}, ""},
        {"DELETE NM_ZLVNT WHERE (TIP_SECC BETWEEN 5 AND 9) AND 1 = COD_EMPR", {}, ""},
        {"DELETE NM_ZLVNT WHERE COD_EMPR = :P_COD_EMPR AND TIP_SECC = 9", {1}, ""},
        {"DELETE NM_ZLVNT WHERE COD_EMPR = :P_COD_EMPR", {2}, kOtherCompany},
        {"DELETE NM_ZLVNT WHERE COD_EMPR = 2", {}, kOtherCompany},
        {"DELETE NM_ZLVNT WHERE COD_EMPR = 1 OR TIP_SECC = 2", {}, kOtherCompany},
        {"DELETE NM_ZLVNT WHERE (COD_EMPR = 1 OR 1 = 1)", {}, kOtherCompany},
        {"DELETE NM_ZLVNT WHERE NOT COD_EMPR = 1", {}, kOtherCompany},
        {"DELETE NM_ZLVNT WHERE TIP_SECC = 2", {}, kOtherCompany},
        {"DELETE NM_ZLVNT WHERE COD_EMPR IN (1, 2)", {}, kOtherCompany},
        {"DELETE NM_ZLVNT", {}, "Una sentencia en grupo sobre NM_ZLVNT necesita una condición"},
        {"UPDATE NM_ZLVNT SET NRO_APRO = 'X' WHERE COD_EMPR = 1 AND COD_EMPR IN (SELECT COD_EMPR FROM GN_EMPRE)", {}, ""},
        {"UPDATE NM_ZLVNT SET NRO_APRO = 'X', FEC_SOLI = :PDT_NUEVO_FEC_SOLI WHERE COD_EMPR = 1 AND TIP_SECC = 9",
         {DateTime::encodeDate(2024, 3, 15)}, ""},
        {"UPDATE NM_ZLVNT SET NRO_APRO = 'X' WHERE COD_EMPR = 2", {}, kOtherCompany},
        {"UPDATE NM_ZLVNT SET  RMT_REGI = 9 WHERE COD_EMPR = 1 AND RMT_REGI = 1", {}, kKeyColumn},
        {"UPDATE NM_ZLVNT SET NRO_APRO = 'X',  cod_empr = 2 WHERE COD_EMPR = 1", {}, kKeyColumn},
        {"UPDATE NM_ZLVNT SET NRO_APRO = 'X' FROM BI_EMPLE WHERE COD_EMPR = 1", {}, kOneTable},
    };
    const auto ana = signedOn(QStringLiteral("ANA"));
    // Taken once before the loop, so a change made by one case also fails the ones after it.
    const QStringList before = designations();
    for (const StatementCase& c : cases) {
        const QString refusal = execute(*ana, QString::fromUtf8(c.statement), c.values);
        EXPECT_TRUE(QString::fromUtf8(c.refusal).isEmpty() ? refusal.isEmpty() : refusal.startsWith(QString::fromUtf8(c.refusal)))
            << c.statement << " -> " << refusal.toStdString();
        EXPECT_EQ(designations(), before) << c.statement;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE COD_EMPR = 2 AND NRO_APRO IS NOT NULL")), 0);
    }
    // Only the accepted update with the subquery finds rows, the three of company 1. The other
    // accepted update asks for seccional 9 and marks none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE NRO_APRO = 'X'")), 3);
}

// The right is the server's to check: a view-only user changes nothing, and one who may edit but
// not delete gets his group update only.
TEST_P(GroupStatementsTest, OnlyAUserWithTheRightRunsAGroupStatement)
{
    const QString update = QStringLiteral("UPDATE NM_ZLVNT SET NRO_APRO = 'Y' WHERE COD_EMPR = 1");
    const QString remove = QStringLiteral("DELETE NM_ZLVNT WHERE COD_EMPR = 1");
    const auto vera = signedOn(QStringLiteral("VERA"));
    EXPECT_TRUE(execute(*vera, update).startsWith(u"El usuario VERA no tiene permiso para modificar"));
    EXPECT_TRUE(execute(*vera, remove).startsWith(u"El usuario VERA no tiene permiso para borrar"));
    const auto carlos = signedOn(QStringLiteral("CARLOS"));
    // The refused delete comes before the allowed update, so the keys are compared while no
    // statement should have changed anything.
    EXPECT_TRUE(execute(*carlos, remove).startsWith(u"El usuario CARLOS no tiene permiso para borrar"));
    EXPECT_EQ(designations(), QStringList({"1/1", "1/2", "1/3", "2/1"}));
    EXPECT_EQ(execute(*carlos, update), QString());
    // Counted over both companies: three is every row of company 1, so the row of company 2 was
    // left alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE NRO_APRO = 'Y'")), 3);
}

} // namespace
