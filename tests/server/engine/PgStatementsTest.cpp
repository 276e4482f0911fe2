#include "server/engine/PgStatements.h"

#include <gtest/gtest.h>

namespace {

QByteArray keyOf(int text, unsigned int type = 0)
{
    return PgStatements::key("SELECT " + QByteArray::number(text), 1, &type);
}

// Which texts are prepared decides the trips a connection takes and how much the engine keeps for
// it: a text once run unnamed, twice prepared, then by its name; never more than the capacity.
TEST(PgStatementsTest, ATextIsPreparedOnItsSecondUseAndTheCacheStaysWithinItsCapacity)
{
    PgStatements statements;
    EXPECT_EQ(statements.plan(keyOf(0)).use, PgStatements::Use::Unnamed);
    const PgStatements::Plan second = statements.plan(keyOf(0));
    ASSERT_EQ(second.use, PgStatements::Use::Prepare);
    statements.prepared(keyOf(0), second.name);
    const PgStatements::Plan third = statements.plan(keyOf(0));
    EXPECT_EQ(third.use, PgStatements::Use::Prepared);
    EXPECT_EQ(third.name, second.name);
    EXPECT_EQ(statements.plan(keyOf(0, 20)).use, PgStatements::Use::Unnamed) << "other parameter types, another statement";

    // A preparation that failed leaves the text to be prepared again, under a name of its own.
    statements.plan(keyOf(1));
    const QByteArray failed = statements.plan(keyOf(1)).name;
    const PgStatements::Plan retried = statements.plan(keyOf(1));
    EXPECT_EQ(retried.use, PgStatements::Use::Prepare);
    EXPECT_NE(retried.name, failed);
    statements.prepared(keyOf(1), retried.name);

    // Texts seen once give way when the cache is full; prepared ones stay.
    for (int text = 2; text < PgStatements::Capacity + 10; ++text)
        statements.plan(keyOf(text));
    EXPECT_EQ(statements.plan(keyOf(0)).use, PgStatements::Use::Prepared);
    EXPECT_EQ(statements.plan(keyOf(1)).use, PgStatements::Use::Prepared);
    EXPECT_EQ(statements.plan(keyOf(PgStatements::Capacity + 9)).use, PgStatements::Use::Prepare);

    // Once the prepared ones fill it, new texts run unnamed however often they come.
    for (int text = 2; text < PgStatements::Capacity + 10; ++text)
        for (int use = 0; use < 2; ++use)
            if (const PgStatements::Plan plan = statements.plan(keyOf(text)); plan.use == PgStatements::Use::Prepare)
                statements.prepared(keyOf(text), plan.name);
    const QByteArray late = PgStatements::key("SELECT tarde", 0, nullptr);
    for (int use = 0; use < 3; ++use)
        EXPECT_EQ(statements.plan(late).use, PgStatements::Use::Unnamed) << use;
}

} // namespace
