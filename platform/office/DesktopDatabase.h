#pragma once

#include <QString>

struct sqlite3;

// The stand-in of the desktop database the suite exports to: no library here writes that format,
// so the database is a SQLite file. It takes the same statements (the column types VARCHAR (n),
// INTEGER, SMALLINT, DOUBLE, MEMO, DATETIME and LONGBINARY keep their names as declared types) and
// one table is filled through a DesktopQuery. Everything written is kept when the database closes,
// also after a failure part way.
class DesktopDatabase {
public:
    // Creates the file; an existing file is refused, as the catalog refuses it.
    explicit DesktopDatabase(const QString& fileName);
    ~DesktopDatabase();
    DesktopDatabase(const DesktopDatabase&) = delete;
    DesktopDatabase& operator=(const DesktopDatabase&) = delete;

    const QString& fileName() const { return fileName_; }
    // Runs one statement; text after it is refused.
    void execSQL(const QString& statement);
    // Keeps what was written and lets the file go.
    void close();

    sqlite3* handle() const { return db_; }
    // The engine's last error as the exception the suite sees.
    [[noreturn]] void fail(const QString& doing) const;

private:
    QString fileName_;
    sqlite3* db_ = nullptr;
};
