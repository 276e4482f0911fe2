/*
 * Turns the events a data source passes on from its dataset into calls of a control's overrides.
 * The two cached flags, active and editing, change only in updateState, which runs when the source
 * is replaced and on UpdateState events. While the link is inactive, just state changes and
 * arriving rows get through.
 */
#include "platform/db/DataLink.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/ScopeExit.h"

DataLink::~DataLink()
{
    if (source_)
        source_->removeLink(this);
}

DataSource* DataLink::dataSource() const
{
    return source_;
}

void DataLink::setDataSource(DataSource* source)
{
    if (source == source_)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source_)
        source_->addLink(this);
    updateState();
}

DataSet* DataLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DataLink::edit()
{
    if (!readOnly_ && source_)
        source_->edit();
    return editing_;
}

void DataLink::updateRecord()
{
    // Writing a field makes the dataset send FieldChange back to this link. The flag stops that
    // echo from reloading the control halfway through, and ScopeExit clears it even if updateData
    // throws.
    updating_ = true;
    const ScopeExit done([this] { updating_ = false; });
    updateData();
}

int DataLink::activeRecord() const
{
    DataSet* set = dataSet();
    return set && active_ ? set->displayRecord() : -1;
}

void DataLink::setActiveRecord(int row)
{
    if (DataSet* set = dataSet(); set && active_)
        set->setDisplayRecord(row);
}

int DataLink::recordCount() const
{
    DataSet* set = dataSet();
    return set && active_ ? set->displayRecordCount() : 0;
}

void DataLink::dataEvent(DataEvent event, Field* field, int info)
{
    // Handled ahead of the active_ test, because this event is what turns an inactive link active.
    if (event == DataEvent::UpdateState) {
        updateState();
        return;
    }
    if (event == DataEvent::RowsArrive) {
        if (!active_)
            rowsArrived(info);
        return;
    }
    if (!active_)
        return;
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
        if (!updating_)
            recordChanged(field);
        break;
    case DataEvent::DataSetChange:
        dataSetChanged();
        break;
    case DataEvent::DataSetScroll:
        dataSetScrolled(info);
        break;
    case DataEvent::LayoutChange:
        layoutChanged();
        break;
    case DataEvent::UpdateRecord:
        updateRecord();
        break;
    case DataEvent::CheckBrowseMode:
        checkBrowseMode();
        break;
    case DataEvent::UpdateState:
    case DataEvent::RowsArrive:
        break;
    }
}

void DataLink::updateState()
{
    const bool active = source_ && source_->state() != DataSetState::Inactive;
    const DataSetState state = source_ ? source_->state() : DataSetState::Inactive;
    const bool editing = active && (state == DataSetState::Edit || state == DataSetState::Insert) && !readOnly_;
    if (active != active_) {
        // The flag is stored before the override runs, so the override sees the new value.
        // Activity is reported before editing.
        active_ = active;
        activeChanged();
    }
    if (editing != editing_) {
        editing_ = editing;
        editingChanged();
    }
}
