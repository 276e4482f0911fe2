/*
 * Holds tables in a map by provider name and plays the remote side of a data set's traffic. A read
 * turns a table's rows into packet data, as one packet or in blocks, and pushes it to the
 * receiver. An apply takes the delta rows in order, changes the stored table in place and puts
 * back a copy when the errors pass the limit. Calls are counted and their last arguments kept, so
 * a test can look at what was sent. A provider must be added before it is read or changed.
 */
#include "MemoryServer.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ClientDataSet.h"
#include "platform/packet/RowWriter.h"

#include <algorithm>

MemoryServer::Table MemoryServer::employees()
{
    Table table;
    table.name = QStringLiteral("EMPLEADOS");
    table.fields = {
        {QStringLiteral("COD_EMPR"), FieldType::Smallint, 0, true, InUpdate | InWhere | InKey},
        {QStringLiteral("COD_EMPL"), FieldType::Integer, 0, true, InUpdate | InWhere | InKey},
        {QStringLiteral("NOM_EMPL"), FieldType::String, 20, true},
        {QStringLiteral("SUE_BASI"), FieldType::Float},
        {QStringLiteral("FEC_INGR"), FieldType::DateTime},
    };
    // COD_EMPL 10 stands under both COD_EMPR 1 and 2, so only the pair finds a row. Row 2 has a
    // null date and row 3 a null SUE_BASI, which gives tests a null to search for and sort.
    table.rows = {
        {Variant(qint16(1)), Variant(10), Variant(QStringLiteral("Ana Peña")), Variant(1000.0), Variant(DateTime::encodeDate(2020, 1, 15))},
        {Variant(qint16(1)), Variant(20), Variant(QStringLiteral("ANDRÉS")), Variant(2500.5), Variant::null()},
        {Variant(qint16(2)), Variant(10), Variant(QStringLiteral("Beatriz")), Variant::null(), Variant(DateTime::encodeDate(2019, 6, 1))},
    };
    return table;
}

void MemoryServer::openEmployees(ClientDataSet& dataSet)
{
    // The provider goes in before open, since a read of an unknown provider raises.
    addProvider(QStringLiteral("Empleados"), employees());
    dataSet.setProviderName(QStringLiteral("Empleados"));
    dataSet.setRemoteServer(this);
    dataSet.open();
}

void MemoryServer::refuseRows(std::vector<int> rows, QString message)
{
    refused_ = std::move(rows);
    refusal_ = std::move(message);
}

void MemoryServer::streamRecords(const QString& provider, const QString& commandText,
                                 const std::vector<RemoteParam>& params, RecordReceiver& receiver)
{
    // Counted and recorded before the lookup, so a read that raises for an unknown provider shows
    // up too.
    ++getRecordsCalls;
    lastCommandText = commandText;
    lastParams = params;
    const auto found = tables_.find(provider);
    if (found == tables_.end())
        throw EOleError(QStringLiteral("Proveedor desconocido: %1").arg(provider));
    const Table& table = found->second;
    if (rowsPerBlock > 0) {
        streamInBlocks(table, receiver);
        return;
    }
    DataPacket packet(table.fields);
    packet.setTableName(table.name);
    for (const auto& row : table.rows)
        packet.appendRow(row);
    packet.sendTo(receiver);
}

void MemoryServer::streamInBlocks(const Table& table, RecordReceiver& receiver) const
{
    const DataPacket head(table.fields);
    receiver.begin(table.fields, table.name);
    RowWriter writer(head.format());
    for (size_t row = 0; row < table.rows.size(); ++row) {
        for (size_t column = 0; column < table.fields.size(); ++column)
            writer.setValue(int(column), table.rows[row][column]);
        writer.endRow();
        // A block leaves when full or at the last row. With 3 rows and rowsPerBlock 2, afterBlock
        // hears 2 and then 3. An empty table sends begin and no block.
        if (writer.blockRows() == rowsPerBlock || row + 1 == table.rows.size()) {
            receiver.receive(writer.takeBlock());
            if (afterBlock)
                afterBlock(int(row + 1));
        }
    }
}

int MemoryServer::findRow(const Table& table, const DeltaRow& row, bool byNewValues) const
{
    // The first row whose key fields are all equal wins, and -1 means none. An insert is looked up
    // by its new values, other kinds by the old ones, so an update that changes the key still
    // finds its row.
    for (size_t r = 0; r < table.rows.size(); ++r) {
        bool same = true;
        for (size_t c = 0; c < table.fields.size() && same; ++c)
            if (table.fields[c].inKey()) {
                const Variant& key = byNewValues ? row.value(int(c)) : row.oldValues[c];
                same = table.rows[r][c] == key;
            }
        if (same)
            return int(r);
    }
    return -1;
}

QString MemoryServer::applyRow(Table& table, const DeltaRow& row) const
{
    if (row.kind == UpdateKind::Insert) {
        if (findRow(table, row, true) >= 0)
            return QStringLiteral("Registro duplicado");
        table.rows.push_back(row.newValues);
        return {};
    }
    const int found = findRow(table, row, false);
    if (found < 0)
        return QStringLiteral("Registro no encontrado");
    auto& stored = table.rows[size_t(found)];
    // Only changed columns are compared, so edits of different columns in one row do not collide.
    // Two nulls count as equal. If the stored value is 1100 and the delta's old value is 1000, the
    // row is refused. The loop ends before anything is written, so a refused row stays as it was.
    for (size_t c = 0; c < stored.size(); ++c)
        if (row.isChanged(int(c)) && !(stored[c].isNull() && row.oldValues[c].isNull()) && !(stored[c] == row.oldValues[c]))
            return QStringLiteral("El registro fue modificado por otro usuario");
    if (row.kind == UpdateKind::Delete) {
        table.rows.erase(table.rows.begin() + found);
        return {};
    }
    for (size_t c = 0; c < stored.size(); ++c)
        if (row.isChanged(int(c)))
            stored[c] = row.newValues[c];
    return {};
}

ApplyResult MemoryServer::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    ++applyCalls;
    lastDelta = delta;
    Table& table = tables_.at(provider);
    // Rows are applied directly to the stored table, so this copy is what a rollback restores.
    const Table before = table;
    ApplyResult result;
    for (size_t i = 0; i < delta.rows.size(); ++i) {
        const bool refused = std::find(refused_.begin(), refused_.end(), int(i)) != refused_.end();
        const QString message = refused ? refusal_ : applyRow(table, delta.rows[i]);
        if (message.isEmpty())
            continue;
        UpdateError error{int(i), message, {}};
        // The stored values under the old key travel with the error. When no such row exists,
        // currentValues stays empty.
        if (const int found = findRow(table, delta.rows[i], false); found >= 0)
            error.currentValues = table.rows[size_t(found)];
        result.errors.push_back(std::move(error));
        // With maxErrors 0 the first error rolls back, with 1 the second does, and a negative
        // limit never does. Below the limit the good rows stay applied beside the reported errors.
        if (maxErrors >= 0 && int(result.errors.size()) > maxErrors) {
            table = before;
            result.rolledBack = true;
            break;
        }
    }
    refused_.clear();
    return result;
}

Variant MemoryServer::invoke(const QString& method, std::vector<Variant>&)
{
    throw EOleError(QStringLiteral("Método desconocido: %1").arg(method));
}
