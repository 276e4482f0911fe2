/*
 * Creates SQLite files through DesktopDatabase and DesktopQuery, then reads them back with a
 * separate helper, so the checks bear on the file and not on what the objects report. A query
 * opened on a new table supplies its columns, and rows are then added by append, setValue and
 * post. The other tests cover refused files and statements, and a row that breaks a constraint.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/office/DesktopDatabase.h"
#include "platform/office/DesktopQuery.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/SqliteRows.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(DesktopDatabase, TakesTheTableStatementAndTheRowsOfItsQuery)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("export.sqlite"));
    {
        // The inner block destroys the query and the database before the file is read below.
        DesktopDatabase database(file);
        database.execSQL(QStringLiteral("CREATE TABLE QryDemo (NOM_EMPL VARCHAR (60),NUM SMALLINT,SUE DOUBLE,FEC DATETIME)"));
        DesktopQuery query(database);
        query.setSQL(QStringLiteral(" SELECT * FROM QryDemo"));
        query.open();
        ASSERT_EQ(query.fields().size(), 4u);
        // The table has no rows yet, so the field types can only come from the declared column
        // types.
        EXPECT_EQ(query.fields()[1].dataType, FieldType::Smallint);
        EXPECT_EQ(query.fields()[3].dataType, FieldType::DateTime);
        query.append();
        query.setValue(0, QStringLiteral("Ana 'la' Peña"));
        query.setValue(1, qint16(3));
        query.setValue(2, 1234.5);
        query.setValue(3, DateTime::encodeDateTime(2024, 1, 31, 13, 45, 0));
        query.post();
        // Posting a row with no value set stores NULL in all four columns.
        query.append();
        query.post();
        database.close();
    }
    EXPECT_EQ(sqliteRows(file, "SELECT sql FROM sqlite_master"),
              QStringList{QStringLiteral("CREATE TABLE QryDemo (NOM_EMPL VARCHAR (60),NUM SMALLINT,SUE DOUBLE,FEC DATETIME)")});
    EXPECT_EQ(sqliteRows(file, "SELECT * FROM QryDemo"),
              QStringList({QStringLiteral("Ana 'la' Peña|3|1234.5|2024-01-31 13:45:00"), QStringLiteral("NULL|NULL|NULL|NULL")}));
}

TEST(DesktopDatabase, RefusesAnExistingFileAndASecondStatement)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("ya.sqlite"), "no es una base");
    // The constructor must throw before touching the file; the next line checks that its bytes are
    // unchanged.
    EXPECT_THROW(DesktopDatabase{file}, EInOutError);
    EXPECT_EQ(dir.read(QStringLiteral("ya.sqlite")), QByteArray("no es una base"));

    DesktopDatabase database(dir.file(QStringLiteral("nueva.sqlite")));
    EXPECT_THROW(database.execSQL(QStringLiteral("CREATE TABLE A (X INTEGER); DROP TABLE A")), EDatabaseError);
    EXPECT_THROW(database.execSQL(QStringLiteral("CREATE TABLE B ()")), EDatabaseError);
}

// What was posted before a failure stays in the file.
TEST(DesktopDatabase, KeepsTheRowsPostedBeforeAFailure)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("parcial.sqlite"));
    {
        // There is no close() here: the objects are destroyed with the block, and the posted row
        // must still be in the file.
        DesktopDatabase database(file);
        database.execSQL(QStringLiteral("CREATE TABLE T (N INTEGER NOT NULL)"));
        DesktopQuery query(database);
        query.setSQL(QStringLiteral(" SELECT * FROM T"));
        query.open();
        query.append();
        query.setValue(0, 1);
        query.post();
        // N is left unset, so this row breaks the NOT NULL constraint and post throws.
        query.append();
        EXPECT_THROW(query.post(), EDatabaseError);
    }
    EXPECT_EQ(sqliteRows(file, "SELECT N FROM T"), QStringList{QStringLiteral("1")});
}

} // namespace
