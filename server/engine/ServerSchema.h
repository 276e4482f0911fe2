#pragma once

#include "server/engine/SchemaTable.h"

#include <QHash>
#include <QString>
#include <vector>

// Every table the server keeps, read from the schema files (format in server/schema/README.md).
// The files are the one source of truth: the DDL of both engines, the field definitions of the data
// packets and the checks of the delta resolver all come from here.
class ServerSchema {
public:
    // Raises EDatabaseError naming the source and the line of the first fault. The tables of
    // "server.vxs" are the server's own (see SchemaTable::isServerOwn).
    static ServerSchema parse(const QString& text, const QString& sourceName);
    // The schema files built into the server (every *.vxs of server/schema, in name order).
    static const ServerSchema& builtIn();

    const std::vector<SchemaTable>& tables() const { return tables_; }
    // Case-blind; nullptr when the schema has no such table.
    const SchemaTable* table(const QString& name) const;
    // Appends the tables of another file; a table declared twice raises EDatabaseError.
    void merge(const ServerSchema& other);

private:
    void add(SchemaTable table);

    std::vector<SchemaTable> tables_;
    // Upper-cased name -> place in tables_: every statement looks its tables up here.
    QHash<QString, size_t> byName_;
};
