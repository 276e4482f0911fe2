/*
 * Collects the names of dataset events, in the order they fire, in a list that take() returns as
 * comma-separated text and empties.
 */
#pragma once

#include "platform/db/DataSet.h"

#include <QStringList>

// Binds every event of a dataset to a line of one log, so that a test compares the order of a
// whole operation in one string.
class EventRecorder {
public:
    // Takes over the handler of each event bound here. A test that sets its own handler afterwards
    // removes that event from the log.
    explicit EventRecorder(DataSet& dataSet)
    {
        bind(dataSet, &DataSet::setBeforeOpen, "BeforeOpen");
        bind(dataSet, &DataSet::setAfterOpen, "AfterOpen");
        bind(dataSet, &DataSet::setBeforeClose, "BeforeClose");
        bind(dataSet, &DataSet::setAfterClose, "AfterClose");
        bind(dataSet, &DataSet::setBeforeInsert, "BeforeInsert");
        bind(dataSet, &DataSet::setAfterInsert, "AfterInsert");
        bind(dataSet, &DataSet::setBeforeEdit, "BeforeEdit");
        bind(dataSet, &DataSet::setAfterEdit, "AfterEdit");
        bind(dataSet, &DataSet::setBeforePost, "BeforePost");
        bind(dataSet, &DataSet::setAfterPost, "AfterPost");
        bind(dataSet, &DataSet::setBeforeCancel, "BeforeCancel");
        bind(dataSet, &DataSet::setAfterCancel, "AfterCancel");
        bind(dataSet, &DataSet::setBeforeDelete, "BeforeDelete");
        bind(dataSet, &DataSet::setAfterDelete, "AfterDelete");
        bind(dataSet, &DataSet::setBeforeScroll, "BeforeScroll");
        bind(dataSet, &DataSet::setAfterScroll, "AfterScroll");
        bind(dataSet, &DataSet::setOnNewRecord, "OnNewRecord");
    }

    // Lets a test log events that have no setter in DataSet, in sequence with the bound ones.
    void add(const QString& entry) { log_ << entry; }
    QString take()
    {
        const QString text = log_.join(u',');
        log_.clear();
        return text;
    }

private:
    // The handler keeps this and the name pointer, so the recorder must be alive whenever the
    // dataset fires, and name should be a string literal.
    void bind(DataSet& dataSet, void (DataSet::*setter)(DataSet::DataSetEvent), const char* name)
    {
        (dataSet.*setter)([this, name](DataSet&) { log_ << QLatin1String(name); });
    }

    QStringList log_;
};
