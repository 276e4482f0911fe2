#pragma once

#include "platform/packet/RemoteServer.h"

#include <functional>
#include <map>

class ClientDataSet;

// A provider over rows kept in memory, for the dataset tests only. Applies resolve rows by key and
// refuse a change whose original values no longer match, as the real server does.
class MemoryServer : public RemoteServer {
public:
    struct Table {
        QString name;
        std::vector<PacketField> fields;
        std::vector<std::vector<Variant>> rows;
    };

    // Provider "Empleados": table EMPLEADOS keyed on COD_EMPR + COD_EMPL, three rows.
    static Table employees();
    // Serves employees() as provider "Empleados" and opens dataSet on it.
    void openEmployees(ClientDataSet& dataSet);

    void addProvider(const QString& provider, Table table) { tables_[provider] = std::move(table); }
    Table& table(const QString& provider) { return tables_.at(provider); }
    // The next apply refuses the delta rows at these indexes with message.
    void refuseRows(std::vector<int> rows, QString message = QStringLiteral("Rechazado por el servidor"));

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override;
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override;
    Variant invoke(const QString& method, std::vector<Variant>& args) override;

    // Set: rows go in blocks of that many, and afterBlock hears how many have gone after each
    // block (raising there fails the reading half-way, as a broken connection would).
    int rowsPerBlock = 0;
    std::function<void(int rowsSent)> afterBlock;

    int getRecordsCalls = 0;
    int applyCalls = 0;
    QString lastCommandText;
    std::vector<RemoteParam> lastParams;
    Delta lastDelta;

private:
    void streamInBlocks(const Table& table, RecordReceiver& receiver) const;
    QString applyRow(Table& table, const DeltaRow& row) const;
    int findRow(const Table& table, const DeltaRow& row, bool byNewValues) const;

    std::map<QString, Table> tables_;
    std::vector<int> refused_;
    QString refusal_;
};
