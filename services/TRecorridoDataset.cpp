/*
 * Takes a dataset's controls and handlers away on construction and gives them back on destruction,
 * so the object's scope bounds the walk.
 */
#include "services/TRecorridoDataset.h"

#include <utility>

TRecorridoDataset::TRecorridoDataset(::DataSet& DataSet, bool SinCalculos) : FDataSet(&DataSet)
{
    DataSet.disableControls();
    FDataSetBeforeScroll = DataSet.beforeScroll();
    FDataSetAfterScroll = DataSet.afterScroll();
    DataSet.setBeforeScroll({});
    DataSet.setAfterScroll({});
    if (SinCalculos) {
        FDataSetCalcFields = DataSet.onCalcFields();
        DataSet.setOnCalcFields({});
    }
}

TRecorridoDataset::~TRecorridoDataset()
{
    // The QPointer is null when the dataset was destroyed during the walk, and then nothing is
    // left to restore.
    if (!FDataSet)
        return;
    if (FDataSetBeforeScroll)
        FDataSet->setBeforeScroll(std::move(FDataSetBeforeScroll));
    if (FDataSetAfterScroll)
        FDataSet->setAfterScroll(std::move(FDataSetAfterScroll));
    if (FDataSetCalcFields)
        FDataSet->setOnCalcFields(std::move(FDataSetCalcFields));
    FDataSet->enableControls();
}
