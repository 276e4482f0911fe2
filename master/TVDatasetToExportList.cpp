/*
 * Keeps the export registrations in a vector searched by dataset pointer. Adding and removing both
 * start with that search, so a dataset is listed once, and a removal shifts the later indexes down
 * by one.
 */
#include "master/TVDatasetToExportList.h"

#include "platform/core/Text.h"

TVDatasetToExportList::~TVDatasetToExportList()
{
    // Freed last to first: a later registration may refer to an earlier one, never the reverse.
    while (!items_.empty())
        items_.pop_back();
}

int TVDatasetToExportList::Add(ClientDataSet* aDataset, const QString& aTitulo, NotifyEvent aOnBeforeExport)
{
    const int existing = IndexOf(aDataset);
    if (existing >= 0)
        return existing;
    items_.push_back(std::make_unique<TVDatasetToExportItem>(aDataset, aTitulo, std::move(aOnBeforeExport)));
    return Count() - 1;
}

int TVDatasetToExportList::IndexOf(const ClientDataSet* aDataset) const
{
    // Items hold guarded pointers, so an entry whose dataset was destroyed compares as null.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->FDataSet() == aDataset)
            return int(i);
    return -1;
}

void TVDatasetToExportList::Remove(const ClientDataSet* aDataset)
{
    const int index = IndexOf(aDataset);
    if (index >= 0)
        items_.erase(items_.begin() + index);
}

QStringList TVDatasetToExportList::Titulos(const QStringList& titulos) const
{
    // Positions need not match the argument's, since blanks are dropped: " A " and "" with a
    // registered "B" give "A", "B".
    QStringList result;
    for (const QString& titulo : titulos)
        if (!Text::trim(titulo).isEmpty())
            result.append(Text::trim(titulo));
    for (const auto& item : items_)
        result.append(item->FTitulo());
    return result;
}
