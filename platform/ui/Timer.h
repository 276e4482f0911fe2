#pragma once

#include "platform/ui/NotifyEvent.h"

#include <QObject>
#include <QTimer>

// The timer component: it ticks only while Enabled, with an Interval above zero and an OnTimer
// bound, and each tick runs through the event guard. Changing Interval starts the count anew.
class Timer : public QObject {
    Q_OBJECT

public:
    explicit Timer(QObject* owner = nullptr);

    int interval() const { return interval_; }
    void setInterval(int milliseconds);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const NotifyEvent& onTimer() const { return onTimer_; }
    void setOnTimer(NotifyEvent handler);

    bool running() const { return timer_.isActive(); }

private:
    void update();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
    NotifyEvent onTimer_;
};
