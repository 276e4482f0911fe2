/*
 * Fills a cached dataset from a remote provider or from a packet handed to it, and sends the
 * logged changes back as a delta. Opening consumes pending_ when it is set and otherwise streams
 * the provider's rows; setData, createDataSet and a refresh that finds other columns all leave a
 * packet there and call open. applyUpdates builds a delta whose row i belongs to ids[i], and
 * reconcile relies on that pairing to accept written records and settle refused ones. Records
 * changed straight in the store show only after rebuildRows, followed by resync for the cursor.
 */
#include "platform/db/ClientDataSet.h"

#include "platform/db/FieldValues.h"
#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"

namespace {

UpdateKind kindOf(UpdateStatus status)
{
    switch (status) {
    case UpdateStatus::Inserted:
        return UpdateKind::Insert;
    case UpdateStatus::Deleted:
        return UpdateKind::Delete;
    // Covers every status but Inserted and Deleted; buildDelta passes only records from the change
    // log.
    default:
        return UpdateKind::Modify;
    }
}

} // namespace

ClientDataSet::ClientDataSet(QObject* parent) : CachedDataSet(parent) {}

void ClientDataSet::setCommandText(const QString& text)
{
    commandText_ = text;
    params_.parseStatement(text);
}

// ---- reading

RemoteServer& ClientDataSet::server() const
{
    if (!remoteServer_)
        databaseError(QStringLiteral("%1: falta el servidor remoto").arg(objectName()));
    return *remoteServer_;
}

void ClientDataSet::fetch(RecordReceiver& receiver) const
{
    // Opening comes here only without a pending packet, so no provider name means no source of
    // rows. refresh comes here too, even when the rows were first given by setData.
    if (providerName_.isEmpty())
        databaseError(QStringLiteral("Falta el proveedor o el paquete de datos"));
    server().streamRecords(providerName_, commandText_, params_.toRemote(), receiver);
}

void ClientDataSet::readRows(RecordReceiver& receiver)
{
    if (!pending_)
        return fetch(receiver);
    // The packet is taken out and pending_ reset before sending, so it serves one opening only and
    // the next one asks the provider.
    const DataPacket packet = std::move(*pending_);
    pending_.reset();
    packet.sendTo(receiver);
}

std::vector<PacketField> ClientDataSet::packetFields() const
{
    std::vector<PacketField> defs = fieldDefs().items();
    for (int i = 0; i < fields().count(); ++i) {
        const Field& field = fields().at(i);
        // Provider flags set on the field objects override those of the definitions. The match is
        // by column, since calculated fields occupy places in the field list but have no
        // definition here.
        if (!field.calculated() && field.column() >= 0)
            defs[size_t(field.column())].providerFlags = field.providerFlags();
    }
    return defs;
}

DataPacket ClientDataSet::data() const
{
    checkActive();
    DataPacket packet(packetFields());
    packet.setTableName(tableName());
    // Walks the natural order, so the filter and the index do not affect the packet. Unapplied
    // edits go in as current values, without their log.
    for (int id : naturalOrder())
        if (store().isLive(id))
            packet.appendRow(store().row(id));
    return packet;
}

void ClientDataSet::setData(DataPacket packet)
{
    close();
    pending_ = std::move(packet);
    open();
}

void ClientDataSet::createDataSet()
{
    checkInactive();
    // Existing definitions win; the fields supply them only when there are none.
    if (fieldDefs().count() == 0)
        for (int i = 0; i < fields().count(); ++i)
            if (const Field& field = fields().at(i); !field.calculated())
                fieldDefs().add(field.fieldName(), field.dataType(), field.size(), field.required());
    if (fieldDefs().count() == 0)
        databaseError(QStringLiteral("No se puede crear un conjunto de datos sin campos"));
    // A packet without rows takes the same path as real data, so the format and key index are set
    // up by the usual arrival.
    pending_ = DataPacket(fieldDefs().items());
    open();
}

void ClientDataSet::emptyDataSet()
{
    checkBrowseMode();
    // The rows are dropped without removeRow, so writeRecord is not called for them.
    clearRows();
    resync(-1);
}

void ClientDataSet::refresh()
{
    checkBrowseMode();
    // Reloading resets the store, which would lose the unapplied changes.
    if (changeCount() > 0)
        databaseError(QStringLiteral("Debe aplicar o cancelar los cambios antes de refrescar los datos"));
    // Fetched into a separate packet first, so a failing request leaves the present rows alone and
    // the columns can be compared.
    DataPacket packet;
    fetch(packet);
    // reload needs identical columns; with others the dataset is reopened, and the cursor is not
    // brought back to its key.
    if (packet.fields() != fieldDefs().items()) {
        close();
        pending_ = std::move(packet);
        open();
        return;
    }
    reload(packet);
}

// ---- the change log

UpdateStatus ClientDataSet::updateStatus() const
{
    // A record still being inserted has no id in the store, so its status comes from the dataset
    // state.
    if (state() == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const Bookmark current = active() ? currentBookmark() : -1;
    return current >= 0 ? store().status(current) : UpdateStatus::Unmodified;
}

Delta ClientDataSet::delta() const
{
    std::vector<int> ids;
    return buildDelta(ids);
}

// Fills ids in step with the delta's rows, so that a row number in the server's answer leads back
// to a record. A delete carries only old values.
Delta ClientDataSet::buildDelta(std::vector<int>& ids) const
{
    Delta delta;
    delta.tableName = tableName();
    delta.fields = packetFields();
    const size_t columns = delta.fields.size();
    for (int id : store().changes()) {
        DeltaRow row;
        row.kind = kindOf(store().status(id));
        if (row.kind == UpdateKind::Insert) {
            row.oldValues.assign(columns, Variant());
            row.newValues = decode(store().row(id));
        } else {
            row.oldValues = decode(store().original(id));
        }
        if (row.kind == UpdateKind::Modify) {
            row.newValues = decode(store().row(id));
            // Unchanged columns are sent as Empty: old {7, "a"} and new {7, "b"} give new values
            // {Empty, "b"}. A column set to null stays Null and so still counts as a change.
            for (size_t c = 0; c < columns; ++c)
                if (FieldValues::same(row.newValues[c], row.oldValues[c]))
                    row.newValues[c] = Variant();
        }
        delta.rows.push_back(std::move(row));
        ids.push_back(id);
    }
    return delta;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkBrowseMode();
    if (changeCount() == 0)
        return 0;
    // Resolved before the handler runs, so a missing server raises without calling it.
    RemoteServer& target = server();
    std::vector<int> ids;
    const Delta delta = buildDelta(ids);
    if (beforeApplyUpdates_)
        beforeApplyUpdates_(*this);
    const ApplyResult result = target.applyUpdates(providerName_, delta, maxErrors);
    if (afterApplyUpdates_)
        afterApplyUpdates_(*this);
    return reconcile(delta, ids, result);
}

int ClientDataSet::reconcile(const Delta& delta, const std::vector<int>& ids, const ApplyResult& result)
{
    std::vector<bool> failed(ids.size());
    // All row numbers are checked before the store is touched, so an invalid answer leaves the log
    // whole.
    for (const UpdateError& error : result.errors) {
        if (error.row < 0 || size_t(error.row) >= ids.size())
            databaseError(QStringLiteral("Respuesta del servidor no válida: fila %1").arg(error.row));
        failed[size_t(error.row)] = true;
    }
    // After a rollback nothing was written and every change stays logged. Otherwise, with ids {4,
    // 7, 9} and an error on row 1, records 4 and 9 are accepted and 7 stays.
    if (!result.rolledBack) {
        std::vector<int> written;
        for (size_t i = 0; i < ids.size(); ++i)
            if (!failed[i])
                written.push_back(ids[i]);
        store().accept(written);
    }
    const Bookmark current = currentBookmark();
    try {
        for (const UpdateError& error : result.errors) {
            const DeltaRow& row = delta.rows[size_t(error.row)];
            ReconcileError reconcileError(error.message, delta.fields, row, error.currentValues);
            // A handler that leaves the action alone keeps the record as it is.
            ReconcileAction action = ReconcileAction::Skip;
            if (onReconcileError_)
                onReconcileError_(*this, reconcileError, row.kind, action);
            else
                action = ReconcileErrorHandler::handle(*this, reconcileError, row.kind);
            // Errors already handled keep their outcome and the later ones are left untouched; the
            // returned count still includes them all.
            if (action == ReconcileAction::Abort)
                break;
            resolve(ids[size_t(error.row)], reconcileError, action);
        }
    } catch (...) {
        // Earlier errors may already have changed the store, so the view is rebuilt even when a
        // handler raises.
        rebuildRows();
        resync(current);
        throw;
    }
    rebuildRows();
    resync(current);
    return int(result.errors.size());
}

void ClientDataSet::resolve(int id, const ReconcileError& error, ReconcileAction action)
{
    const size_t columns = size_t(error.fieldCount());
    std::vector<Variant> server(columns);
    for (size_t c = 0; c < columns; ++c)
        server[c] = error.curValue(int(c));
    switch (action) {
    case ReconcileAction::Cancel:
        store().revert(id);
        break;
    case ReconcileAction::Refresh:
        store().revert(id);
        // The server's values go over the reverted record if it is still live; without them this
        // ends like Cancel.
        if (error.hasCurrentValues() && store().isLive(id))
            store().overwrite(id, format().pack(completed(server, store().row(id))));
        break;
    case ReconcileAction::Merge:
        if (!error.hasCurrentValues() || error.updateKind() == UpdateKind::Insert)
            break;
        // The server's record becomes the original, so the next delta sends it as the old values.
        // For a delete that is all.
        store().setOriginal(id, format().pack(completed(server, store().original(id))));
        if (error.updateKind() == UpdateKind::Modify) {
            std::vector<Variant> merged(columns);
            // The user's changes win over the server's: original {1, "a", 10}, edited to "b",
            // against {1, "c", 12} on the server gives {1, "b", 12}.
            for (size_t c = 0; c < columns; ++c)
                merged[c] = error.isChanged(int(c)) ? error.newValue(int(c)) : server[c];
            store().overwrite(id, format().pack(completed(merged, store().row(id))));
        }
        break;
    case ReconcileAction::Correct:
        if (error.updateKind() == UpdateKind::Delete)
            break;
        {
            // Read from the error object after the handler, which had it by reference, has
            // returned.
            std::vector<Variant> corrected(columns);
            for (size_t c = 0; c < columns; ++c)
                corrected[c] = error.newValue(int(c));
            store().overwrite(id, format().pack(corrected));
        }
        break;
    case ReconcileAction::Skip:
    case ReconcileAction::Abort:
        break;
    }
}

void ClientDataSet::cancelUpdates()
{
    if (!active())
        return;
    // The edit in progress is dropped before the rows beneath it are reverted.
    cancel();
    const Bookmark current = currentBookmark();
    store().revertAll();
    rebuildRows();
    resync(current);
}

void ClientDataSet::mergeChangeLog()
{
    if (active())
        checkBrowseMode();
    // Takes the changes as final without sending them. The current values do not change, so the
    // view needs no rebuilding.
    store().acceptAll();
}
