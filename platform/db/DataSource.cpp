/*
 * Relays each event of the attached dataset first to the registered links and then to the handlers
 * set on the source. Disabling the source makes its state read as Inactive and stops every event
 * except UpdateState. Attaching, detaching and enabling all end in stateChanged, which compares
 * with the last reported state so that handlers hear only real changes.
 */
#include "platform/db/DataSource.h"

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"

#include <algorithm>

DataSource::DataSource(QObject* parent) : QObject(parent) {}

// Both sides hold plain pointers to this source, so the dataset and the links must forget it
// before it goes.
DataSource::~DataSource()
{
    if (dataSet_)
        dataSet_->removeDataSource(this);
    for (DataLink* link : links_)
        link->source_ = nullptr;
}

DataSet* DataSource::dataSet() const
{
    return dataSet_;
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->removeDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addDataSource(this);
    notifyLinks(DataEvent::UpdateState, nullptr, 0);
    stateChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    notifyLinks(DataEvent::UpdateState, nullptr, 0);
    stateChanged();
}

DataSetState DataSource::state() const
{
    return dataSet_ && enabled_ ? dataSet_->state() : DataSetState::Inactive;
}

void DataSource::edit()
{
    if (autoEdit_ && state() == DataSetState::Browse)
        dataSet_->edit();
}

void DataSource::notify(DataEvent event, Field* field, int info)
{
    // State news passes even while disabled; state() then gives Inactive, so onStateChange stays
    // quiet.
    if (event == DataEvent::UpdateState) {
        notifyLinks(event, field, info);
        stateChanged();
        return;
    }
    if (!enabled_)
        return;
    notifyLinks(event, field, info);
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
        if (onDataChange_)
            onDataChange_(*this, event == DataEvent::FieldChange ? field : nullptr);
        break;
    case DataEvent::UpdateRecord:
        if (onUpdateData_)
            onUpdateData_(*this);
        break;
    default:
        break;
    }
}

void DataSource::notifyLinks(DataEvent event, Field* field, int info)
{
    // A link may remove itself or another link while handling the event, so the loop walks a copy
    // and skips those no longer registered. Links added meanwhile wait for the next event.
    const std::vector<DataLink*> links = links_;
    for (DataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->dataEvent(event, field, info);
}

void DataSource::stateChanged()
{
    if (state() == lastState_)
        return;
    // Stored before the handler runs, so a nested call compares with the new state.
    lastState_ = state();
    if (onStateChange_)
        onStateChange_(*this);
}

void DataSource::addLink(DataLink* link)
{
    links_.push_back(link);
}

void DataSource::removeLink(DataLink* link)
{
    std::erase(links_, link);
}
