/*
 * Opens a SQLite file read-only, runs one statement and turns each result row into a line of text
 * that a test can compare.
 */
#include "tests/support/SqliteRows.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

QStringList sqliteRows(const QString& fileName, const char* statement)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &prepared, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    QStringList rows;
    // The statement stays null when preparing failed, so the loop is skipped and an empty list is
    // returned.
    while (prepared && sqlite3_step(prepared) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(prepared); ++i)
            values.append(sqlite3_column_type(prepared, i) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared, i))));
        rows.append(values.join(u'|'));
    }
    // Must precede the close, which SQLite refuses while a statement is still open.
    sqlite3_finalize(prepared);
    sqlite3_close(db);
    return rows;
}
