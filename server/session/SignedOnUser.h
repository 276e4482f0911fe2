#pragma once

#include "server/session/ProgramRights.h"

#include <QList>
#include <QString>
#include <chrono>

// What a successful sign-on established, all of it read from the server's own tables.
struct SignedOnUser {
    QString user;
    QString program;
    // The company the session works in (0 = none) and the rights of the user there.
    int company = 0;
    ProgramRights rights;
    QList<int> companies;
    QString shortDateFormat;
    // How long one of the session's statements may run (setting LIMITE_SENTENCIA_MS).
    std::chrono::milliseconds statementTimeLimit{30000};
    // The most the rows of one of its queries may take, in bytes (setting LIMITE_RESULTADO_MB).
    qint64 resultLimit = 0;
    // Row of SV_INGRE that ActualizarSalidas closes.
    QString entry;
};
