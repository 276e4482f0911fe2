#pragma once

#include "platform/db/DataEvent.h"
#include "platform/db/DataSetState.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class DataSet;
class DataLink;
class Field;

// Joins a dataset to the data links of the controls that show it, and reports state changes, data
// changes and the moment editors must write back.
class DataSource : public QObject {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(DataSource& sender)>;
    using DataChangeEvent = std::function<void(DataSource& sender, Field* field)>;

    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const;
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    // Inactive while there is no dataset or the source is disabled.
    DataSetState state() const;
    // Puts the dataset into Edit when autoEdit allows and it is browsing.
    void edit();

    const NotifyEvent& onStateChange() const { return onStateChange_; }
    void setOnStateChange(NotifyEvent handler) { onStateChange_ = std::move(handler); }
    // field is set for a change of one field, null for a change of the record or the rows.
    const DataChangeEvent& onDataChange() const { return onDataChange_; }
    void setOnDataChange(DataChangeEvent handler) { onDataChange_ = std::move(handler); }
    const NotifyEvent& onUpdateData() const { return onUpdateData_; }
    void setOnUpdateData(NotifyEvent handler) { onUpdateData_ = std::move(handler); }

private:
    friend class DataSet;
    friend class DataLink;

    void notify(DataEvent event, Field* field, int info);
    void notifyLinks(DataEvent event, Field* field, int info);
    void stateChanged();
    void addLink(DataLink* link);
    void removeLink(DataLink* link);

    QPointer<DataSet> dataSet_;
    std::vector<DataLink*> links_;
    bool enabled_ = true;
    bool autoEdit_ = true;
    DataSetState lastState_ = DataSetState::Inactive;
    NotifyEvent onStateChange_;
    DataChangeEvent onDataChange_;
    NotifyEvent onUpdateData_;
};
