/*
 * Trims and copies the title and the command text at construction; a null dataset simply leaves
 * the initial statement empty.
 */
#include "master/TVDatasetToExportItem.h"

#include "platform/core/Text.h"

TVDatasetToExportItem::TVDatasetToExportItem(ClientDataSet* dataSet, const QString& titulo, NotifyEvent onBeforeExport)
    : fTitulo_(Text::trim(titulo)),
      fSQLInicial_(dataSet ? Text::trim(dataSet->commandText()) : QString()),
      fDataSet_(dataSet),
      fOnBeforeExport_(std::move(onBeforeExport))
{
}
