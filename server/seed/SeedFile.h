#pragma once

#include "platform/core/Variant.h"
#include "server/engine/ServerSchema.h"

#include <QString>
#include <QStringList>
#include <vector>

// The rows one seed file holds for its tables, typed after the schema (format in Seeder.h).
struct SeedTable {
    const SchemaTable* table = nullptr;
    QStringList columns;
    std::vector<std::vector<Variant>> rows;
};

class SeedFile {
public:
    // Raises EDatabaseError naming the source and line of the first fault.
    static std::vector<SeedTable> parse(const QString& text, const QString& sourceName, const ServerSchema& schema);
    // Every *.vxd built into the server, in name order.
    static std::vector<SeedTable> builtIn(const ServerSchema& schema);
};
