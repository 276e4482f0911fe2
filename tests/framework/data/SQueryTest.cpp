/*
 * Runs a query component against a real SQLite file and checks what it reads and what its edits
 * write back. The fixture creates the tables over a named Qt connection, and the query uses that
 * same name. Tests open a statement, change rows through the dataset's fields and post, then read
 * the table with a separate QSqlQuery, so the result does not depend on the query's own row
 * buffer. Refused writes and the secrecy of the log password are covered too.
 */
#include "framework/data/SQuery.h"

#include "tests/support/TempDir.h"

#include <QLoggingCategory>
#include <QMetaProperty>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString Connection = QStringLiteral("squery-test");

class SQueryTest : public testing::Test {
protected:
    SQueryTest()
    {
        {
            // This handle ends with the block. Qt wants no handle to a connection left over when
            // removeDatabase() is called on it in the destructor.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
            db.setDatabaseName(dir.file(QStringLiteral("datos.sqlite")));
            db.open();
            run("CREATE TABLE EMPLEADOS (COD_EMPR INTEGER NOT NULL, COD_EMPL INTEGER NOT NULL, NOM_EMPL VARCHAR(40),"
                " SUE_BASI DOUBLE, PRIMARY KEY (COD_EMPR, COD_EMPL))");
            // Employee 10 exists in companies 1 and 2, so a write that used COD_EMPL without
            // COD_EMPR would touch two rows.
            run("INSERT INTO EMPLEADOS VALUES (1, 10, 'Ana Peña', 1000.5), (1, 20, 'Andrés', NULL), (2, 10, 'Beatriz', 900)");
            run("CREATE TABLE GN_LOGBO (OPE_RACI CHAR(1), USU_ARIO VARCHAR(8), FEC_HORA DATETIME, TAB_LA VARCHAR(30),"
                " DES_CRIP TEXT, DIR_IP TEXT, MAQ_UINA VARCHAR(30), COD_EMPL DOUBLE)");
        }
        query.setObjectName(QStringLiteral("QryEmpleados"));
        query.setConnectionName(Connection);
    }
    ~SQueryTest() override
    {
        // The query member outlives this body, so its result is released here, before the
        // connection under it is closed and removed.
        query.close();
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
    }

    // Returns void because ASSERT_TRUE needs it. A failed statement ends this helper but not its
    // caller.
    static void run(const char* statement)
    {
        QSqlQuery sql(QSqlDatabase::database(Connection));
        ASSERT_TRUE(sql.exec(QString::fromUtf8(statement))) << statement;
    }
    // Reads past the query under test, one string per row, such as "1|30|Nuevo|NULL". A failed
    // statement gives an empty list, since next() then finds no row.
    static QStringList stored(const char* statement)
    {
        QSqlQuery sql(QSqlDatabase::database(Connection));
        sql.exec(QString::fromUtf8(statement));
        QStringList rows;
        while (sql.next()) {
            QStringList columns;
            for (int i = 0; i < sql.record().count(); ++i)
                columns << (sql.value(i).isNull() ? QStringLiteral("NULL") : sql.value(i).toString());
            rows << columns.join(u'|');
        }
        return rows;
    }
    void openEmployees(int company)
    {
        // The text comes first because the parameter looked up next is named in it.
        query.sql().setText(QStringLiteral("SELECT * FROM EMPLEADOS WHERE COD_EMPR = :EMPR ORDER BY COD_EMPL"));
        query.params().paramByName(QStringLiteral("EMPR")).setAsInteger(company);
        query.open();
    }
    Field& field(const char* name) { return query.fieldByName(QLatin1String(name)); }

    TempDir dir;
    SQuery query;
};

TEST_F(SQueryTest, OpensWithBoundParametersAndKnowsTheTableAndItsKey)
{
    openEmployees(1);
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana Peña"));
    EXPECT_EQ(field("COD_EMPL").dataType(), FieldType::Integer);
    EXPECT_EQ(field("SUE_BASI").dataType(), FieldType::Float);
    EXPECT_DOUBLE_EQ(field("SUE_BASI").asFloat(), 1000.5);
    EXPECT_EQ(query.updateTableName(), QStringLiteral("EMPLEADOS"));
    ASSERT_EQ(query.indexDefs().size(), 1u);
    EXPECT_EQ(query.indexDefs()[0].fields, QStringLiteral("COD_EMPR;COD_EMPL"));
    EXPECT_TRUE(query.indexDefs()[0].options & IxPrimary);

    query.close();
    // A cleared parameter is bound as NULL, and in SQL a comparison with NULL is not true for any
    // row.
    query.params().paramByName(QStringLiteral("EMPR")).clear();
    query.open();
    EXPECT_TRUE(query.isEmpty());
}

TEST_F(SQueryTest, LiveUpdatesWriteEditsInsertsAndDeletesByKey)
{
    openEmployees(1);
    query.edit();
    // The apostrophe would break a statement that pasted the value in unescaped.
    field("NOM_EMPL").setAsString(QStringLiteral("Ana O'Neill"));
    query.post();
    query.append();
    field("COD_EMPR").setAsInteger(1);
    field("COD_EMPL").setAsInteger(30);
    field("NOM_EMPL").setAsString(QStringLiteral("Nuevo"));
    query.post();
    // After the post the new row is current, so the cursor has to move to employee 20 before
    // deleting.
    query.locate(QStringLiteral("COD_EMPL"), Variant(20));
    query.deleteRecord();

    EXPECT_EQ(stored("SELECT * FROM EMPLEADOS ORDER BY COD_EMPR, COD_EMPL"),
              QStringList({QStringLiteral("1|10|Ana O'Neill|1000.5"), QStringLiteral("1|30|Nuevo|NULL"),
                           QStringLiteral("2|10|Beatriz|900")}));
    EXPECT_EQ(query.recordCount(), 2);
}

TEST_F(SQueryTest, AuditRowsAppendThroughAStatementWithoutRows)
{
    // The condition matches nothing, but the result still describes its eight columns, which is
    // all an append needs.
    query.sql().setText(QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0"));
    query.open();
    ASSERT_EQ(query.fieldCount(), 8);
    EXPECT_TRUE(query.isEmpty());
    query.append();
    const char* texts[] = {"E", "ADMIN", "13/05/2024 10:30:00", "NM_ZLVNT", "NOM_EMPL: Anterior = A, Actual = B\r\n",
                           "127.0.0.1", "PC01"};
    // Fields are filled by position, so the texts must follow the column order of the table; the
    // eighth is numeric and set apart.
    for (int i = 0; i < 7; ++i)
        query.fields().at(i).setAsString(QString::fromUtf8(texts[i]));
    query.fields().at(7).setAsFloat(10);
    query.post();
    EXPECT_EQ(stored("SELECT OPE_RACI, USU_ARIO, TAB_LA, MAQ_UINA, COD_EMPL FROM GN_LOGBO"),
              QStringList(QStringLiteral("E|ADMIN|NM_ZLVNT|PC01|10")));
}

TEST_F(SQueryTest, RefusedWritesLeaveTableAndRowsAsTheyWere)
{
    openEmployees(1);
    query.setLiveUpdates(false);
    query.edit();
    field("NOM_EMPL").setAsString(QStringLiteral("Cambiado"));
    EXPECT_THROW(query.post(), EDatabaseError);
    query.cancel();
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana Peña"));

    query.setLiveUpdates(true);
    // Removes the row behind the query's back. The update then finds no row with that key, and
    // post() raises instead of losing the change silently.
    run("DELETE FROM EMPLEADOS WHERE COD_EMPR = 1 AND COD_EMPL = 10");
    query.edit();
    field("NOM_EMPL").setAsString(QStringLiteral("Cambiado"));
    try {
        query.post();
        ADD_FAILURE() << "post sobre un registro borrado";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El registro fue modificado o borrado por otro usuario"));
    }
    // A failed post leaves the record in edit, so the caller can still cancel and get the old
    // values back.
    EXPECT_EQ(query.state(), DataSetState::Edit);
    query.cancel();
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana Peña"));

    query.setReadOnly(true);
    EXPECT_THROW(query.edit(), EDatabaseError);
}

TEST_F(SQueryTest, PasswordNeverReachesDiagnosticOutput)
{
    // Static because a message handler is a plain function pointer, so the lambda cannot capture.
    // It is cleared in case the test is repeated in one process.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    const QString password = QStringLiteral("Zk8#secreto");

    query.setSUserDataBaseLog(QStringLiteral("auditor"));
    query.setSPasswordDataBaseLog(password);
    openEmployees(1);
    // A failing statement brings the error path into the captured output as well.
    query.sql().setText(QStringLiteral("SELECT * FROM NO_EXISTE"));
    EXPECT_THROW(query.open(), EDatabaseError);
    qDebug() << &query;
    query.dumpObjectInfo();
    query.dumpObjectTree();
    QStringList properties;
    for (int i = 0; i < query.metaObject()->propertyCount(); ++i)
        properties << query.metaObject()->property(i).read(&query).toString();

    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    // With no message captured, the search below would pass without having checked any output.
    EXPECT_FALSE(messages.isEmpty());
    for (const QString& text : messages + properties)
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
    EXPECT_EQ(query.SPasswordDataBaseLog(), password);
}

} // namespace
