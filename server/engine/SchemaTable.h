#pragma once

#include "server/engine/SchemaColumn.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A table of the schema: its columns in the file's order and its primary key in key order.
class SchemaTable {
public:
    SchemaTable() = default;
    SchemaTable(QString name, bool serverOwn) : name_(std::move(name)), serverOwn_(serverOwn) {}

    const QString& name() const { return name_; }
    const std::vector<SchemaColumn>& columns() const { return columns_; }
    const QStringList& key() const { return key_; }
    // The server's own tables (sign-on, hashes): no client statement or delta may reach them.
    bool isServerOwn() const { return serverOwn_; }

    // Case-blind, as the suite's statements spell names in either case; nullptr when absent.
    const SchemaColumn* column(const QString& name) const;
    bool isKey(const QString& columnName) const;

    void addColumn(SchemaColumn column);
    void setKey(QStringList key);

private:
    QString name_;
    std::vector<SchemaColumn> columns_;
    QStringList key_;
    // Upper-cased names: columns by place, and the key's columns.
    QHash<QString, size_t> byName_;
    QHash<QString, bool> inKey_;
    bool serverOwn_ = false;
};
