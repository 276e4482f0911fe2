#pragma once

#include "master/TVDatasetToExportItem.h"

#include <QStringList>
#include <memory>
#include <vector>

// The detail datasets a form offers to the exports beside its main dataset, one entry per
// dataset, in registration order. The list owns its items.
class TVDatasetToExportList {
public:
    TVDatasetToExportList() = default;
    ~TVDatasetToExportList();
    TVDatasetToExportList(const TVDatasetToExportList&) = delete;
    TVDatasetToExportList& operator=(const TVDatasetToExportList&) = delete;

    // A dataset already listed keeps its entry; the answer is then its index, else the new one.
    int Add(ClientDataSet* aDataset, const QString& aTitulo, NotifyEvent aOnBeforeExport);
    int IndexOf(const ClientDataSet* aDataset) const;
    void Remove(const ClientDataSet* aDataset);
    int Count() const { return int(items_.size()); }
    const TVDatasetToExportItem& Items(int index) const { return *items_.at(size_t(index)); }
    // The given titles that are not blank, trimmed, then the titles of the registered datasets.
    QStringList Titulos(const QStringList& titulos) const;

private:
    std::vector<std::unique_ptr<TVDatasetToExportItem>> items_;
};
