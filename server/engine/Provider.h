#pragma once

#include <QString>

// A named provider of the server: the statement it runs when the client sends none, and the table
// it reads and applies changes to. A provider that accepts any statement has no table of its own:
// the statement's table is the one changes go to.
struct Provider {
    QString name;
    QString table;
    QString statement;

    bool acceptsAnyStatement() const { return table.isEmpty(); }
};
