/*
 * Checks how a base statement, fixed predicates and a user's condition block become one SELECT, by
 * exact text. The block first goes through separar, which splits off its ordering and refuses text
 * that could break out of its place. Its result then goes to componer, which places the parts. A
 * separate test covers parteFrom, which cuts the FROM part out of a statement.
 */
#include "lookup/QbeStatement.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

struct ComposeCase {
    const char* base;
    QStringList predicados;
    const char* condicion;
    const char* expected;
};

// The company predicate and the user's block join the base statement as separate operands of
// AND, the ordering last: nothing the block holds can reach past its parentheses.
TEST(QbeStatementTest, ComposesBaseCompanyAndBlockWithTheOrderingLast)
{
    // The block's leading "and" or "where" is removed before joining. A block that is already one
    // parenthesised group is not wrapped again, but (A=1) or (1=1) is, since its OR would
    // otherwise escape the company predicate. The base's own condition is wrapped for the same
    // reason. The user's ordering replaces the base's, which stays only when the block brings
    // none. An "order by" inside a quoted text or a subquery is not taken for the statement's
    // ordering.
    const ComposeCase cases[] = {
        {"SELECT * FROM NM_ZLVNT", {"COD_EMPR = 5"}, " and (UPPER(NOM_EMPL) like UPPER('ANA'))",
         "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 5 AND (UPPER(NOM_EMPL) like UPPER('ANA'))"},
        {"SELECT * FROM NM_ZLVNT", {}, " where  (NRO_CONT=5) and (COD_EMPL=1)",
         "SELECT * FROM NM_ZLVNT WHERE ((NRO_CONT=5) and (COD_EMPL=1))"},
        {"SELECT * FROM NM_ZLVNT", {"COD_EMPR = 5"}, "", "SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 5"},
        {"SELECT * FROM NM_ZLVNT", {}, "", "SELECT * FROM NM_ZLVNT"},
        {"SELECT * FROM T WHERE X = 1 OR Y = 2", {"COD_EMPR = 5"}, " AND 1=0",
         "SELECT * FROM T WHERE (X = 1 OR Y = 2) AND COD_EMPR = 5 AND (1=0)"},
        {"SELECT * FROM T ORDER BY A", {"COD_EMPR = 5"}, " WHERE 1=0",
         "SELECT * FROM T WHERE COD_EMPR = 5 AND (1=0) ORDER BY A"},
        {"SELECT * FROM T ORDER BY A", {"COD_EMPR = 5"}, " and (B=1) order by NOM_EMPL ASC,COD_EMPL DESC",
         "SELECT * FROM T WHERE COD_EMPR = 5 AND (B=1) order by NOM_EMPL ASC,COD_EMPL DESC"},
        {"SELECT * FROM T ORDER BY A", {"COD_EMPR = 5"}, " order by NOM_EMPL ASC",
         "SELECT * FROM T WHERE COD_EMPR = 5 order by NOM_EMPL ASC"},
        {"SELECT * FROM T", {"COD_EMPR = 5"}, " and (A=1) or (1=1)",
         "SELECT * FROM T WHERE COD_EMPR = 5 AND ((A=1) or (1=1))"},
        {"SELECT * FROM T", {"COD_EMPR = 5"}, " and (NOM like 'x order by y')",
         "SELECT * FROM T WHERE COD_EMPR = 5 AND (NOM like 'x order by y')"},
        {"SELECT * FROM T WHERE A IN (SELECT B FROM U WHERE C = 1 ORDER BY B)", {"COD_EMPR = 5"}, "",
         "SELECT * FROM T WHERE (A IN (SELECT B FROM U WHERE C = 1 ORDER BY B)) AND COD_EMPR = 5"},
    };
    for (const ComposeCase& c : cases) {
        const QbeStatement statement{QString::fromUtf8(c.base)};
        EXPECT_EQ(statement.componer(c.predicados, QbeStatement::separar(QString::fromUtf8(c.condicion))),
                  QString::fromUtf8(c.expected))
            << c.base << " + " << c.condicion;
    }
}

TEST(QbeStatementTest, ABlockThatCouldLeaveItsPlaceIsRefused)
{
    // In the first block the second closing parenthesis would end the wrapping group early and
    // leave the OR outside it. The last one shows that the ordering part is checked as well as the
    // condition.
    for (const char* condicion : {" and (A=1)) or ((1=1", " and 1=1; DELETE FROM NM_ZLVNT", " and A=1 -- resto",
                                  " and A=1 /* x */", " and (NOM = 'abierta)", " and A=1 order by B; DROP T"}) {
        EXPECT_THROW(QbeStatement::separar(QString::fromUtf8(condicion)), Exception) << condicion;
    }
}

TEST(QbeStatementTest, TheFromPartEndsAtTheStatementsOwnClauses)
{
    // The part is returned as written, with its letter case and the space before the next clause.
    // A FROM inside the select list's subquery is passed over, and a statement without FROM gives
    // an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM NM_ZLVNT A WHERE A.X = 1", "FROM NM_ZLVNT A "},
        {"SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI", "FROM NM_ZLVNT "},
        {"select a.* from NM_ZLVNT a, NM_CONTR b", "from NM_ZLVNT a, NM_CONTR b"},
        {"SELECT (SELECT MAX(X) FROM U) M FROM NM_ZLVNT WHERE 1=1", "FROM NM_ZLVNT "},
        {"SELECT 1", ""},
    };
    for (const auto& [statement, from] : cases)
        EXPECT_EQ(QbeStatement::parteFrom(QString::fromUtf8(statement)), QString::fromUtf8(from)) << statement;
}

} // namespace
