#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/ui/NotifyEvent.h"

#include <QPointer>
#include <QString>


// A detail dataset registered for the exports, with the statement it had when it was registered
// so that an export can tell the user's later filters apart from the dataset's own query.
class TVDatasetToExportItem {
public:
    TVDatasetToExportItem(ClientDataSet* dataSet, const QString& titulo, NotifyEvent onBeforeExport);

    const QString& FTitulo() const { return fTitulo_; }
    const QString& FSQLInicial() const { return fSQLInicial_; }
    ClientDataSet* FDataSet() const { return fDataSet_; }
    const NotifyEvent& FOnBeforeExport() const { return fOnBeforeExport_; }

private:
    QString fTitulo_;
    QString fSQLInicial_;
    QPointer<ClientDataSet> fDataSet_;
    NotifyEvent fOnBeforeExport_;
};
