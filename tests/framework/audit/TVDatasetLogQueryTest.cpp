/*
 * Runs the audit trail over queries opened straight on a SQLite file and checks both sides of a
 * change: the audit row in GN_LOGBO and the data row in XX_PERSO. The fixture builds the file,
 * adds one person and then works through a single named connection. Each test opens the people
 * query, attaches a trail, edits or deletes, and reads both tables back with separate SQL. The
 * query has to be released before its connection is removed.
 */
#include "FailureOf.h"

#include "framework/data/SQuery.h"
#include "framework/data/TVDatasetLog.h"
#include "server/engine/Engine.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/TempDir.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Connection = QStringLiteral("audit-query-test");

// A query straight on a database built from the server's schema: its audit rows go into the same
// database through a query of the trail's own, timed by the local clock.
class TVDatasetLogQueryTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString file = dir.file(QStringLiteral("suite.db"));
        // The temporary engine is gone when this statement ends, before the connection below opens
        // the same file.
        Engine(file).createSchema();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        run("CREATE TABLE XX_PERSO (COD_EMPL INTEGER NOT NULL PRIMARY KEY, COD_EMP INTEGER, NOM_BRE VARCHAR(40))");
        run("INSERT INTO XX_PERSO VALUES (1001, 7, 'Ana')");
        log.setUsuarioLog(QStringLiteral("ADMIN"));
    }
    void TearDown() override
    {
        // The query goes first, because Qt wants no query left on a connection that is being
        // removed.
        query.reset();
        // Passing false keeps database() from reopening the connection just to close it.
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
    }

    static void run(const char* statement)
    {
        QSqlQuery sql(QSqlDatabase::database(Connection));
        ASSERT_TRUE(sql.exec(QString::fromUtf8(statement))) << statement << sql.lastError().text().toStdString();
    }
    // Gives the first column of each row as text. A failed statement gives an empty list, which
    // matches none of the expected values either.
    static QStringList stored(const char* statement)
    {
        QSqlQuery sql(QSqlDatabase::database(Connection));
        EXPECT_TRUE(sql.exec(QString::fromUtf8(statement))) << statement;
        QStringList values;
        while (sql.next())
            values << sql.value(0).toString();
        return values;
    }
    // The people with persistent fields, one of them calculated.
    template <typename QueryClass = SQuery>
    QueryClass& openPeople()
    {
        auto* people = new QueryClass();
        // This destroys the query of an earlier call, so a reference returned by that call must
        // not be used again.
        query.reset(people);
        people->setConnectionName(Connection);
        people->sql().setText(QStringLiteral("SELECT * FROM XX_PERSO"));
        people->addField(QStringLiteral("COD_EMPL"), FieldType::Float);
        people->addField(QStringLiteral("COD_EMP"), FieldType::Integer);
        people->addField(QStringLiteral("NOM_BRE"), FieldType::String, 40);
        people->addField(QStringLiteral("NOM_MAYU"), FieldType::String, 40, FieldKind::Calculated);
        people->setOnCalcFields([](DataSet& d) {
            d.fieldByName(QStringLiteral("NOM_MAYU")).setAsString(d.fieldByName(QStringLiteral("NOM_BRE")).asString().toUpper());
        });
        people->open();
        return *people;
    }
    SQuery& openAuditedPeople()
    {
        SQuery& people = openPeople();
        people.setSMainTable(QStringLiteral("XX_PERSO"));
        log.setDataSet(&people);
        return people;
    }

    // Declared first and so destroyed last: the folder outlives the query and the trail.
    TempDir dir;
    std::unique_ptr<DataSet> query;
    TVDatasetLog log;
};

TEST_F(TVDatasetLogQueryTest, AnEditIsLoggedWithTheKeyFoundAsASubstring)
{
    SQuery& people = openAuditedPeople();
    people.edit();
    people.fieldByName(QStringLiteral("NOM_BRE")).setAsString(QStringLiteral("Ana María"));
    people.post();

    // SQLite writes a floating-point number with its decimal point when it joins it to text, so
    // employee 1001 reads 1001.0.
    EXPECT_EQ(stored("SELECT TIP_OPER || '|' || NOM_TABL || '|' || COD_EMPL FROM GN_LOGBO"), QStringList({"E|XX_PERSO|1001.0"}));
    // COD_EMP is no key field, but its name occurs in the key text "COD_EMPL".
    EXPECT_EQ(stored("SELECT DES_CAMB FROM GN_LOGBO"), QStringList({"COD_EMPL: Anterior = 1001, Actual = 1001\r\n"
                                                                    "COD_EMP: Anterior = 7, Actual = 7\r\n"
                                                                    "NOM_BRE: Anterior = Ana, Actual = Ana María\r\n"}));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM GN_LOGBO WHERE FEC_HORA IS NOT NULL AND NOM_EQUI <> ''"), QStringList({"1"}));
    EXPECT_EQ(stored("SELECT NOM_BRE FROM XX_PERSO"), QStringList({"Ana María"}));
}

TEST_F(TVDatasetLogQueryTest, ADeletionLeavesOutTheCalculatedField)
{
    SQuery& people = openAuditedPeople();
    people.deleteRecord();

    // A deletion lists one value per field, without Anterior and Actual. NOM_MAYU, which would
    // read ANA, is absent.
    EXPECT_EQ(stored("SELECT TIP_OPER || '|' || DES_CAMB FROM GN_LOGBO"),
              QStringList({"D|COD_EMPL = 1001\r\nCOD_EMP = 7\r\nNOM_BRE = Ana\r\n"}));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM XX_PERSO"), QStringList({"0"}));
}

TEST_F(TVDatasetLogQueryTest, AQueryThatCannotBeAuditedIsNotChanged)
{
    const struct {
        const char* fault;
        const char* message;
    } cases[] = {
        {"no live updates", "La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla"},
        {"blank main table", "VDataSetLog: La consulta no tiene asignada la tabla principal"},
        {"plain query", "El componente SqlQuery no tiene programación"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const QString fault = QString::fromLatin1(c.fault);
        TVDatasetLog trail;
        trail.setUsuarioLog(QStringLiteral("ADMIN"));
        DataSet* people = fault == u"plain query" ? static_cast<DataSet*>(&openPeople<SqlQuery>()) : &openPeople();
        // The cast gives null for the plain SqlQuery, which therefore gets no main table and no
        // live updates setting.
        if (auto* suiteQuery = qobject_cast<SQuery*>(people)) {
            suiteQuery->setSMainTable(fault == u"blank main table" ? QStringLiteral(" ") : QStringLiteral("XX_PERSO"));
            suiteQuery->setLiveUpdates(fault != u"no live updates");
        }
        // Attaching raises nothing even for an unsuitable query; the refusal comes at post.
        trail.setDataSet(people);

        people->edit();
        people->fieldByName(QStringLiteral("NOM_BRE")).setAsString(QStringLiteral("Otra"));
        EXPECT_EQ(failureOf([&] { people->post(); }), QString::fromUtf8(c.message));
        // Drops the pending "Otra", so the next round starts from the stored "Ana".
        people->cancel();
    }
    EXPECT_EQ(stored("SELECT NOM_BRE FROM XX_PERSO"), QStringList({"Ana"}));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM GN_LOGBO"), QStringList({"0"}));
}

} // namespace
