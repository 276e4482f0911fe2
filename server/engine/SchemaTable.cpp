/*
 * Keeps a table's columns in declared order beside upper-cased indexes for names and key
 * membership, which addColumn and setKey update together with the lists.
 */
#include "server/engine/SchemaTable.h"

const SchemaColumn* SchemaTable::column(const QString& name) const
{
    const auto found = byName_.constFind(name.toUpper());
    return found == byName_.cend() ? nullptr : &columns_[*found];
}

bool SchemaTable::isKey(const QString& columnName) const
{
    return inKey_.contains(columnName.toUpper());
}

void SchemaTable::addColumn(SchemaColumn column)
{
    // Stores a position, not a pointer, because push_back may move the columns.
    byName_.insert(column.name.toUpper(), columns_.size());
    columns_.push_back(std::move(column));
}

void SchemaTable::setKey(QStringList key)
{
    key_ = std::move(key);
    inKey_.clear();
    for (const QString& column : key_)
        inKey_.insert(column.toUpper(), true);
}
