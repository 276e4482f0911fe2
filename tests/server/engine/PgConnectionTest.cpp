#include "platform/core/Exceptions.h"
#include "server/engine/DatabaseUrl.h"
#include "server/engine/Engine.h"
#include "server/engine/PgConnection.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/server/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The libpq connection under the PostgreSQL backend, on a database of its own: what it sends is one
// statement of the extended protocol, and nothing a statement starts keeps it from the next.
class PgConnectionTest : public ::testing::Test {
protected:
    PgConnectionTest() { TestDatabase::skipUnlessAvailable(SqlEngine::Postgres); }
    void SetUp() override
    {
        database_ = std::make_unique<TestDatabase>(SqlEngine::Postgres);
        // The schema brings the function the frame of a client's query calls.
        Engine(database_->url()).createSchema();
        const DatabaseUrl url = DatabaseUrl::parse(database_->url());
        connection_ = std::make_unique<PgConnection>(url, url.user, QString(), true);
        connection_->run({QStringLiteral("CREATE TABLE prueba (a integer, b text)"), {}});
    }

    QString failureOf(const QString& statement, const QVariantList& values = {})
    {
        try {
            connection_->run({statement, values});
        } catch (const EOleError& error) {
            return error.message();
        }
        return {};
    }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<PgConnection> connection_;
};

TEST_F(PgConnectionTest, PlaceholdersAreNumberedOutsideQuotesAndComments)
{
    connection_->run({QStringLiteral("INSERT INTO prueba (a, b) VALUES (?, '¿?' || ?) -- ¿y?\n"), {7, QStringLiteral("!")}});
    const auto row = connection_->run({QStringLiteral("SELECT a, b, \"b\" AS \"?\" FROM prueba WHERE a = ?"), {7}});
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->value(0).toInt(), 7);
    EXPECT_EQ(row->value(1).toString(), QStringLiteral("¿?!"));
    EXPECT_EQ(row->columnName(2), QStringLiteral("?"));
}

TEST_F(PgConnectionTest, OneStatementPerCallAndTheEngineSaysWhatRan)
{
    EXPECT_EQ(failureOf(QStringLiteral("SELECT 1; DROP TABLE prueba")), QStringLiteral("Solo se admite una sentencia SQL por llamada"));
    EXPECT_EQ(connection_->run({QStringLiteral("INSERT INTO prueba (a) VALUES (1)"), {}})->command(), QStringLiteral("INSERT"));
    EXPECT_EQ(connection_->run({QStringLiteral("UPDATE prueba SET a = 2"), {}})->command(), QStringLiteral("UPDATE"));
    EXPECT_EQ(connection_->run({QStringLiteral("SET DateStyle = ISO"), {}})->command(), QStringLiteral("SET"));
}

TEST_F(PgConnectionTest, ACopyIsRefusedAndTheConnectionServesTheNextStatement)
{
    for (const char* copy : {"COPY prueba FROM STDIN", "COPY prueba TO STDOUT"}) {
        EXPECT_EQ(failureOf(QString::fromLatin1(copy)), QStringLiteral("COPY no está permitido desde el cliente")) << copy;
        EXPECT_TRUE(connection_->isIdle()) << copy;
        const auto count = connection_->run({QStringLiteral("SELECT COUNT(*) FROM prueba"), {}});
        ASSERT_TRUE(count->next());
    }
}

// The engine's own list of what this connection has prepared.
int preparedCount(PgConnection& connection, const QString& text)
{
    const auto count = connection.run(
        {QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?"), {QStringLiteral("%") + text}});
    count->next();
    return count->value(0).toInt();
}

TEST_F(PgConnectionTest, AStatementThatComesAgainRunsPreparedWithEachCallsValues)
{
    connection_->run({QStringLiteral("INSERT INTO prueba (a, b) VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')"), {}});
    const QString select = QStringLiteral("SELECT b FROM prueba WHERE a = ?");
    const auto b = [&](const QVariant& a) {
        const auto row = connection_->run({select, {a}});
        return row->next() ? row->value(0).toString() : QStringLiteral("(ninguna)");
    };
    const QString prepared = QStringLiteral("SELECT b FROM prueba WHERE a = $1");
    EXPECT_EQ(b(1), QStringLiteral("uno"));
    EXPECT_EQ(preparedCount(*connection_, prepared), 0) << "a text sent once is not prepared";
    EXPECT_EQ(b(2), QStringLiteral("dos"));
    EXPECT_EQ(b(3), QStringLiteral("tres"));
    EXPECT_EQ(preparedCount(*connection_, prepared), 1);
    // Other parameter types make a statement of their own; texts and nulls both go untyped, and
    // share theirs.
    EXPECT_EQ(b(QStringLiteral("2")), QStringLiteral("dos"));
    EXPECT_EQ(b(QStringLiteral("3")), QStringLiteral("tres"));
    EXPECT_EQ(b(QVariant()), QStringLiteral("(ninguna)"));
    EXPECT_EQ(b(QStringLiteral("1")), QStringLiteral("uno"));
    EXPECT_EQ(preparedCount(*connection_, prepared), 2);

    // A prepared statement outlives the transaction it was prepared in, rolled back or not, and a
    // query read one row at a time runs prepared as well.
    connection_->control(QStringLiteral("BEGIN"));
    EXPECT_EQ(b(1), QStringLiteral("uno"));
    connection_->control(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(b(2), QStringLiteral("dos"));
    for (int pass = 0; pass < 3; ++pass) {
        auto rows = connection_->query({QStringLiteral("SELECT a FROM prueba WHERE a >= ? ORDER BY a"), {2}}, 1000);
        ASSERT_TRUE(rows->next());
        EXPECT_EQ(rows->value(0).toInt(), 2);
        ASSERT_TRUE(rows->next());
        EXPECT_FALSE(rows->next());
    }
    EXPECT_TRUE(connection_->isIdle());

    // A second statement in the text is refused however often it comes.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(failureOf(QStringLiteral("SELECT 1; DROP TABLE prueba")), QStringLiteral("Solo se admite una sentencia SQL por llamada"));
}

TEST_F(PgConnectionTest, AQueryReadOneRowAtATimeRefusesALargeRowInTheDatabase)
{
    // Made by the query, so that no compression of the stored values hides their size.
    auto rows = connection_->query(
        {QStringLiteral("SELECT n AS a, repeat('x', n * 1000) AS b FROM generate_series(1, 5) n ORDER BY n"), {}}, 3500);
    EXPECT_EQ(rows->columnCount(), 2);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).toInt(), 1);
    ASSERT_TRUE(rows->next());
    ASSERT_TRUE(rows->next());
    try {
        rows->next();
        ADD_FAILURE() << "a row of 4000 bytes passed a limit of 3500";
    } catch (const EOleError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Una fila del resultado ocupa"))) << error.what();
    }
    rows.reset();
    // A query left half read is ended, and the connection goes on.
    auto again = connection_->query({QStringLiteral("SELECT n FROM generate_series(1, 5) n"), {}}, 3500);
    ASSERT_TRUE(again->next());
    again.reset();
    EXPECT_TRUE(connection_->isIdle());
}

} // namespace
