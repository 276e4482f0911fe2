#pragma once

#include "server/engine/ColumnType.h"
#include "platform/packet/FieldType.h"

#include <QString>

// One column of a table as the schema file declares it.
struct SchemaColumn {
    QString name;
    ColumnType type = ColumnType::Varchar;
    int size = 0;    // characters of a text, precision of a numeric
    int scale = 0;   // decimals of a numeric
    bool notNull = false;
    QString defaultLiteral;   // as written in the file, empty when none

    FieldType fieldType() const;
    bool isText() const { return type == ColumnType::Char || type == ColumnType::Varchar || type == ColumnType::Memo; }
    bool isDate() const { return type == ColumnType::Date || type == ColumnType::DateTime; }
};
