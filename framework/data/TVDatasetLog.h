#pragma once

#include "platform/core/DateTime.h"
#include "platform/db/DataSet.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class Timer;

// The audit trail: it watches one dataset and appends a row to GN_LOGBO for every deleted record
// and every edited record that is posted (inserts are not logged). The row goes in from the
// before-delete and before-post events, so a row that cannot be written stops the Delete or Post
// that it describes: no change of a watched dataset goes unrecorded.
//
// The handlers the dataset had before are kept and run first from this component's own, once each.
class TVDatasetLog : public QObject {
    Q_OBJECT

public:
    explicit TVDatasetLog(QObject* owner = nullptr);

    ::DataSet* DataSet() const { return dataSet_; }
    void setDataSet(::DataSet* value) { SetDataSet(value); }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool value) { enabled_ = value; }
    int CloseTime() const { return closeTime_; }
    void setCloseTime(int value);
    const QString& FieldsToReportOnEdit() const { return fieldsToReportOnEdit_; }
    void setFieldsToReportOnEdit(const QString& value) { fieldsToReportOnEdit_ = value; }
    const QString& UsuarioLog() const { return usuarioLog_; }
    void setUsuarioLog(const QString& value) { usuarioLog_ = value; }

protected:
    virtual void SetDataSet(::DataSet* Value);

private:
    // What the watched dataset is decides how the log reaches GN_LOGBO.
    enum class Kind { SuiteClient, Client, Query, Unsupported };

    void BeforeDeleteLog(::DataSet& dataSet);
    void BeforeEditLog(::DataSet& dataSet);
    void BeforePostLog(::DataSet& dataSet);
    void TimerLog();

    void bindHandlers(::DataSet& dataSet);
    std::unique_ptr<::DataSet> createLogDataSet() const;
    void checkWrite();
    void connectLog();
    void determineMainTable();
    void determineKeyFields();
    void readWorkstation();
    void noteEmployee(const Field& field);
    DateTime writeTime() const;
    void writeRow(const QString& operation, const QString& description);
    void applyLog();
    void registerActivity();

    QPointer<::DataSet> dataSet_;
    Kind kind_ = Kind::Unsupported;
    bool enabled_ = true;
    int closeTime_ = 60000;
    QString fieldsToReportOnEdit_;
    QString usuarioLog_;
    QString mainTable_;
    QString keyFields_;
    bool keyFieldsDetermined_ = false;
    QString computer_;
    QString addresses_;
    double employee_ = 0;
    QStringList oldValues_;
    std::unique_ptr<::DataSet> logDataSet_;
    Timer* timer_;   // owned as a child
    QElapsedTimer lastWrite_;
};
