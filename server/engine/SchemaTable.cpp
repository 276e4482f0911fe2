#include "server/engine/SchemaTable.h"

const SchemaColumn* SchemaTable::column(const QString& name) const
{
    for (const SchemaColumn& column : columns_)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

bool SchemaTable::isKey(const QString& columnName) const
{
    return key_.contains(columnName, Qt::CaseInsensitive);
}
