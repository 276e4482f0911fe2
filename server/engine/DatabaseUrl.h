#pragma once

#include "server/engine/SqlEngine.h"

#include <QString>

// Where the server's data lives: a SQLite file path, or postgresql://user@host[:port]/db with an
// optional ?client_user=ROLE, the role client statements run as (user + "_cliente" by default). The
// address never carries a password: it travels on command lines and into the class registry, so the
// passwords come from PGPASSWORD or ~/.pgpass, which libpq reads by itself.
struct DatabaseUrl {
    SqlEngine engine = SqlEngine::Sqlite;
    QString path;   // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString database;
    QString clientUser;

    // Raises EOleError for a PostgreSQL address without host or database, or with a password.
    static DatabaseUrl parse(const QString& text);
    // The PostgreSQL connection's options: a server beyond this machine must prove who it is with a
    // certificate (PGSSLROOTCERT or ~/.postgresql/root.crt) issued for its host name.
    QString connectOptions() const;
    // For messages.
    QString describe() const;
};
