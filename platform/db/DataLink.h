#pragma once

#include "platform/db/DataEvent.h"

#include <QPointer>

class DataSet;
class DataSource;
class Field;

// What a data-aware control overrides to follow its data source. A grid reads row i by setting
// activeRecord to i, reading the fields and setting it back to -1: the cursor does not move and
// no scroll event fires, and the row's calculated fields are those computed when it was fetched.
class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    virtual ~DataLink();

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    // The source is enabled and its dataset open.
    bool active() const { return active_; }
    bool editing() const { return editing_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Set for the controls a data-control grid hosts: the grid gives them their data source and
    // paints copies of them, one per record.
    bool dataSourceFixed() const { return dataSourceFixed_; }
    void setDataSourceFixed(bool fixed) { dataSourceFixed_ = fixed; }
    // Asks the data source to put the dataset into Edit; true when it is editing afterwards.
    bool edit();
    // Writes the control's contents into the record without waiting for a post.
    void updateRecord();

    // 0-based row of the record the fields read: the cursor's unless set; -1 goes back to it.
    int activeRecord() const;
    void setActiveRecord(int row);
    // Rows a grid shows, the record being inserted included.
    int recordCount() const;

protected:
    virtual void activeChanged() {}
    virtual void editingChanged() {}
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled(int distance) { dataSetChanged(); }
    virtual void layoutChanged() { dataSetChanged(); }
    // field is null when the whole record changed.
    virtual void recordChanged(Field* field) {}
    virtual void updateData() {}
    virtual void checkBrowseMode() {}
    // The dataset is opening and count rows have arrived so far, read through
    // DataSet::arrivedValue; 0 when the open failed and they are gone. The link is not active yet.
    virtual void rowsArrived(int count) {}

private:
    friend class DataSource;

    void dataEvent(DataEvent event, Field* field, int info);
    void updateState();

    QPointer<DataSource> source_;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool dataSourceFixed_ = false;
    bool updating_ = false;
};
