#pragma once

#include "platform/db/DataSource.h"

#include <QObject>
#include <QPointer>

// The suite's data source: it can name the navigator that works on it. The navigator only reads
// the reference; the source itself does nothing with it.
class SDataSource : public DataSource {
    Q_OBJECT

public:
    explicit SDataSource(QObject* owner = nullptr);

    QObject* SNavigator() const { return sNavigator_; }
    void setSNavigator(QObject* navigator) { sNavigator_ = navigator; }

    // Kept for the forms that call it; required fields are not coloured by the source.
    void UpdateComponentRequiredColor() {}

private:
    QPointer<QObject> sNavigator_;
};
