#pragma once

#include "server/engine/SqlToken.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A statement read once by the dialect: what it does, the schema tables it names and where its
// parameters stand.
struct SqlStatement {
    std::vector<SqlToken> tokens;
    // The first word, upper-cased: SELECT, INSERT, UPDATE, DELETE...
    QString command;
    // The table the statement reads or writes (the first after FROM, INTO or UPDATE), in the
    // schema's spelling; empty when that is no table of the schema.
    QString mainTable;
    // Every schema table the statement names, the main one first.
    QStringList tables;
    // Upper-cased alias or table name -> table, for qualified column names.
    QHash<QString, QString> aliases;
    // One entry per parameter occurrence, in order: its name, or an empty text for a "?".
    QStringList parameters;
    // A SELECT that only reads: no INTO, no row locks.
    bool readsOnly = false;

    // The names of the named parameters in order of first appearance, each once (case-blind).
    QStringList distinctParameters() const;
};
