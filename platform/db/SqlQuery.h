#pragma once

#include "platform/core/StringList.h"
#include "platform/db/CachedDataSet.h"
#include "platform/db/Params.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

// A query straight on a Qt SQL connection, found by its connection name. Its statement takes
// ":NAME" parameters; opening reads every row. With live updates on, each posted or deleted record
// is written at once to the table the statement reads (the first name after FROM), located by the
// table's primary key; with them off, the rows cannot be changed.
class SqlQuery : public CachedDataSet {
    Q_OBJECT

public:
    explicit SqlQuery(QObject* parent = nullptr);

    const QString& connectionName() const { return connectionName_; }
    // Closes the query.
    void setConnectionName(const QString& name);
    // Editing the statement closes the query and makes its ":NAME" tokens the parameters.
    StringList& sql() { return sql_; }
    const StringList& sql() const { return sql_; }
    Params& params() { return params_; }
    const Params& params() const { return params_; }
    bool liveUpdates() const { return liveUpdates_; }
    void setLiveUpdates(bool live) { liveUpdates_ = live; }
    // Known once the query is open; empty when the statement names no table.
    const QString& updateTableName() const { return tableName(); }

protected:
    // Every row of the statement, the key from the table's primary index.
    void readRows(RecordReceiver& receiver) override;
    // Live updates: the table first, so that a refused write leaves the rows as they were.
    bool writeRecord(UpdateKind kind, const std::uint8_t* original, const std::vector<Variant>& values) override;

private:
    QSqlDatabase database() const;
    void markKey(const QSqlDatabase& db, const QString& table, std::vector<PacketField>& defs) const;
    std::vector<int> keyColumns() const;
    void checkLive() const;
    void writeInsert(const std::vector<Variant>& values);
    void writeUpdate(const std::vector<Variant>& original, const std::vector<Variant>& values);
    void writeDelete(const std::vector<Variant>& original);
    QString whereKey(const std::vector<Variant>& original, QVariantList& binds) const;
    // Runs one statement of ours; for an update or a delete exactly one row must be touched.
    void write(const QString& statement, const QVariantList& binds, bool oneRow) const;
    QString quotedColumn(int column) const;

    QString connectionName_;
    StringList sql_;
    Params params_;
    bool liveUpdates_ = true;
};
