#pragma once

#include "platform/db/ReconcileAction.h"
#include "platform/db/ReconcileErrorHandler.h"
#include "platform/packet/UpdateKind.h"
#include "platform/ui/Form.h"

#include <QString>
#include <map>
#include <vector>

class ClientDataSet;
class QButtonGroup;
class QCheckBox;
class QTableWidget;
class QTableWidgetItem;
class ReconcileError;

// The standard answer to a change the server refused: it shows the kind of change, the server's
// message and, per field, the value sent, the server's current value and the value first read, and
// lets the user pick the action. Values typed into the first column are the corrections of
// "Corregir". Cancel, or closing the window, answers Abort: nothing more is applied.
class ReconcileErrorForm : public Form {
    Q_OBJECT

public:
    // The dataset gives the corrections their types.
    ReconcileErrorForm(const ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind, QWidget* parent = nullptr);

    // Makes this dialog the reconcile handler of every client dataset without one of its own;
    // returns the handler it replaces.
    static ReconcileErrorHandler::Handler install();
    // Runs the dialog modally and answers the chosen action.
    static ReconcileAction handle(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind);

    ReconcileAction action() const;

private:
    void buildLayout();
    QWidget* buildActions();
    void showRows();
    bool shows(int column) const;
    bool conflicts(int column) const;
    void rememberCorrection(QTableWidgetItem* item);
    void accept();
    void applyCorrections();

    const ClientDataSet& dataSet_;
    ReconcileError& error_;
    UpdateKind kind_;
    QTableWidget* table_ = nullptr;
    QCheckBox* conflictsOnly_ = nullptr;
    QCheckBox* changedOnly_ = nullptr;
    QButtonGroup* actions_ = nullptr;
    std::map<int, QString> corrections_;
    bool showingRows_ = false;
};
