#pragma once

#include "platform/db/DataSet.h"

#include <QPointer>

// A dataset while an export walks it: its controls disabled and the handlers that would run at
// every record taken off (the scroll handlers, and the calculated fields when asked), until the
// export ends, however it ends. Only the handlers that were bound are put back.
class TRecorridoDataset {
public:
    TRecorridoDataset(DataSet& DataSet, bool SinCalculos);
    ~TRecorridoDataset();
    TRecorridoDataset(const TRecorridoDataset&) = delete;
    TRecorridoDataset& operator=(const TRecorridoDataset&) = delete;

private:
    QPointer<::DataSet> FDataSet;
    DataSet::DataSetEvent FDataSetBeforeScroll;
    DataSet::DataSetEvent FDataSetAfterScroll;
    DataSet::DataSetEvent FDataSetCalcFields;
};
