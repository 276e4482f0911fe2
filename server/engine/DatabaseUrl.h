#pragma once

#include "server/engine/SqlEngine.h"

#include <QString>

// Where the server's data lives: a SQLite file path, or postgresql://user[:password]@host[:port]/db.
struct DatabaseUrl {
    SqlEngine engine = SqlEngine::Sqlite;
    QString path;   // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // Raises EOleError for a PostgreSQL address without host or database.
    static DatabaseUrl parse(const QString& text);
    // For messages: never the password.
    QString describe() const;
};
