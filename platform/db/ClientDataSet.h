#pragma once

#include "platform/db/CachedDataSet.h"
#include "platform/db/Params.h"
#include "platform/db/ReconcileAction.h"
#include "platform/packet/RemoteServer.h"

#include <optional>

class ReconcileError;

// The in-memory dataset: it reads a data packet through a named provider of the server (or is
// given one, or creates an empty one from its field definitions), keeps the rows packed, logs every
// change and sends the log to the provider as a delta on ApplyUpdates. Refused rows go through
// OnReconcileError, or the installed standard dialog when no handler is bound.
class ClientDataSet : public CachedDataSet {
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
    using CachedDataSet::tableName;

    // The live rows with their columns, as a packet another dataset can take.
    DataPacket data() const;
    // Opens on the packet's rows; the change log starts empty.
    void setData(DataPacket packet);
    void createDataSet();
    void emptyDataSet();
    // Reads the rows again; the change log must be empty. The cursor stays on the same key.
    void refresh();

    using CachedDataSet::indexFieldNames;
    using CachedDataSet::setIndexFieldNames;

    int changeCount() const { return store().changeCount(); }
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
    // The packet given (setData, createDataSet), else the provider's rows.
    void readRows(RecordReceiver& receiver) override;

private:
    void fetch(RecordReceiver& receiver) const;
    std::vector<PacketField> packetFields() const;
    Delta buildDelta(std::vector<int>& ids) const;
    int reconcile(const Delta& delta, const std::vector<int>& ids, const ApplyResult& result);
    void resolve(int id, const ReconcileError& error, ReconcileAction action);

    QString providerName_;
    RemoteServer* remoteServer_ = nullptr;
    QString commandText_;
    Params params_;
    std::optional<DataPacket> pending_;
    ReconcileErrorEvent onReconcileError_;
    ClientDataSetEvent beforeApplyUpdates_;
    ClientDataSetEvent afterApplyUpdates_;
};
