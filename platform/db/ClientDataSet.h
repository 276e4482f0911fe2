#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Params.h"
#include "platform/db/ReconcileAction.h"
#include "platform/db/RecordStore.h"
#include "platform/packet/RemoteServer.h"

#include <optional>

class ReconcileError;

// The in-memory dataset: it reads a data packet through a named provider of the server (or is
// given one, or creates an empty one from its field definitions), keeps the rows packed, logs every
// change and sends the log to the provider as a delta on ApplyUpdates. Refused rows go through
// OnReconcileError, or the installed standard dialog when no handler is bound.
class ClientDataSet : public DataSet {
    Q_OBJECT

public:
    using ReconcileErrorEvent =
        std::function<void(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind, ReconcileAction& action)>;
    using ClientDataSetEvent = std::function<void(ClientDataSet& dataSet)>;

    explicit ClientDataSet(QObject* parent = nullptr);

    const QString& providerName() const { return providerName_; }
    void setProviderName(const QString& name) { providerName_ = name; }
    // Not owned: the connection keeps the server for as long as its datasets use it.
    RemoteServer* remoteServer() const { return remoteServer_; }
    void setRemoteServer(RemoteServer* server) { remoteServer_ = server; }
    // The remote server; a dataset without one raises EDatabaseError.
    RemoteServer& server() const;
    const QString& commandText() const { return commandText_; }
    // Also makes the statement's ":NAME" tokens the parameters, keeping those already declared.
    virtual void setCommandText(const QString& text);
    Params& params() { return params_; }
    const Params& params() const { return params_; }
    const QString& tableName() const { return tableName_; }

    // The live rows with their columns, as a packet another dataset can take.
    DataPacket data() const;
    // Opens on the packet's rows; the change log starts empty.
    void setData(DataPacket packet);
    void createDataSet();
    void emptyDataSet();
    // Reads the rows again; the change log must be empty. The cursor stays on the same key.
    void refresh();

    const QString& indexFieldNames() const { return indexFieldNames_; }
    // Orders the rows by the ";"-separated fields, ascending, nulls first.
    void setIndexFieldNames(const QString& names);

    int changeCount() const { return store_.changeCount(); }
    UpdateStatus updateStatus() const;
    Delta delta() const;
    // Sends the log; returns the number of refused rows. maxErrors -1 allows any number of
    // errors, 0 stops (and rolls back) at the first.
    int applyUpdates(int maxErrors);
    void cancelUpdates();
    void mergeChangeLog();

    const ReconcileErrorEvent& onReconcileError() const { return onReconcileError_; }
    void setOnReconcileError(ReconcileErrorEvent handler) { onReconcileError_ = std::move(handler); }
    const ClientDataSetEvent& beforeApplyUpdates() const { return beforeApplyUpdates_; }
    void setBeforeApplyUpdates(ClientDataSetEvent handler) { beforeApplyUpdates_ = std::move(handler); }
    const ClientDataSetEvent& afterApplyUpdates() const { return afterApplyUpdates_; }
    void setAfterApplyUpdates(ClientDataSetEvent handler) { afterApplyUpdates_ = std::move(handler); }

protected:
    void openCursor() override;
    void closeCursor() override;
    int rowCount() const override { return int(view_.size()); }
    Variant rowValue(int row, int column) const override;
    Variant originalValue(int row, int column) const override;
    int storeRow(int row, bool inserting, const std::vector<Variant>& columns) override;
    void removeRow(int row) override;
    Bookmark rowBookmark(int row) const override { return view_[size_t(row)]; }
    int bookmarkRow(Bookmark bookmark) const override;
    void rebuildRows() override;

private:
    DataPacket fetch() const;
    void adopt(DataPacket packet);
    std::vector<PacketField> packetFields() const;
    std::vector<Variant> decode(const PackedRow& row) const;
    Delta buildDelta(std::vector<int>& ids) const;
    int reconcile(const Delta& delta, const std::vector<int>& ids, const ApplyResult& result);
    void resolve(int id, const ReconcileError& error, ReconcileAction action);
    PackedRow packOver(const std::vector<Variant>& values, const PackedRow& base) const;
    int place(int id, int preferred);
    bool accepts(int id);
    std::vector<Field*> indexFields() const;
    void sortView();
    int compareRows(int a, int b, const std::vector<Field*>& fields) const;
    Bookmark currentBookmark() const;
    Bookmark findKey(const std::vector<int>& columns, const std::vector<Variant>& key) const;

    QString providerName_;
    RemoteServer* remoteServer_ = nullptr;
    QString commandText_;
    Params params_;
    QString tableName_;
    RecordFormat format_;
    RecordStore store_;
    std::vector<int> order_;   // every record id ever stored, in their natural order
    std::vector<int> view_;    // the live ids the rows show, filter and index applied
    QString indexFieldNames_;
    std::optional<DataPacket> pending_;
    ReconcileErrorEvent onReconcileError_;
    ClientDataSetEvent beforeApplyUpdates_;
    ClientDataSetEvent afterApplyUpdates_;
};
