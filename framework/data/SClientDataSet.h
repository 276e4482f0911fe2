#pragma once

#include "platform/core/StringList.h"
#include "platform/db/ClientDataSet.h"

#include <QString>
#include <functional>

// The suite's client dataset: every posted or deleted record goes to the server at once, the
// statement can be written as a list of lines (SQL) or as CommandText and both stay equal, and a
// few properties of older forms are kept only so that those forms still set them.
//
// A change the server refuses stops the Post or Delete that sent it, so that no after-post or
// after-delete work runs on a row that was not written.
class SClientDataSet : public ClientDataSet {
    Q_OBJECT

public:
    explicit SClientDataSet(QObject* owner = nullptr);

    bool AutoApply() const { return autoApply_; }
    void setAutoApply(bool value) { autoApply_ = value; }
    const QString& SMainTable() const { return sMainTable_; }
    void setSMainTable(const QString& value) { sMainTable_ = value; }
    bool SAuditFields() const { return sAuditFields_; }
    void setSAuditFields(bool value) { sAuditFields_ = value; }
    bool DebugMode() const { return debugMode_; }
    void setDebugMode(bool value) { debugMode_ = value; }

    // Editing the list in place also rewrites CommandText.
    StringList& SQL() { return sql_; }
    const StringList& SQL() const { return sql_; }
    void setSQL(const StringList& value);

    // Kept for the forms that still write them; they have no effect.
    int Company() const { return 0; }
    void setCompany(int) {}
    QString Criteria() const { return {}; }
    void setCriteria(const QString&) {}
    QString SortCriteria() const { return {}; }
    void setSortCriteria(const QString&) {}

    void setCommandText(const QString& text) override;
    // Called by a form or data module once it has set this dataset's properties.
    void loaded();

    // The record is stored, then applied, and only then does AfterPost run.
    void post() override;

    // Gives a refused insert a new key (with setNewValue) and answers true, when the key it had
    // was taken by another session in the meantime.
    using Renumbering = std::function<bool(ReconcileError& error)>;
    // Applies the pending changes as the automatic apply does, but an insert refused because its
    // number was taken is renumbered and applied again, at most maxRenumberings times; any other
    // refusal stops the caller as the automatic apply does.
    void applyRenumbering(const Renumbering& renumber, int maxRenumberings);

    // Reconcile handlers a form may bind to OnReconcileError.
    // Raises the server's text as a database error; the action is left as it was.
    void VorlixReconcileError(ClientDataSet& dataSet, ReconcileError& e, UpdateKind kind, ReconcileAction& action);
    // Asks the standard reconcile dialog; unless it answers Cancel, the record goes back into edit
    // once the automatic apply has returned.
    void MordalReconcileError(ClientDataSet& dataSet, ReconcileError& e, UpdateKind kind, ReconcileAction& action);

protected:
    void internalDelete() override;

private:
    // What the reconcile handlers reported during one automatic apply.
    struct Refusal {
        QString message;
        bool dialogShown = false;
        bool reedit = false;
        bool renumbered = false;
    };

    void applyAutomatically();
    int applyWatched(const Renumbering& renumber = {});
    [[noreturn]] void stopCaller();

    StringList sql_;
    QString sMainTable_;
    bool autoApply_ = true;
    bool sAuditFields_ = false;
    bool debugMode_ = false;
    Refusal refusal_;
};
