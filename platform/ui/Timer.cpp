/*
 * Wraps a QTimer that every setter stops and, if the conditions hold, starts again through
 * update(), so no setter depends on the order of the others.
 */
#include "platform/ui/Timer.h"

#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"

Timer::Timer(QObject* owner) : QObject(owner)
{
    Component::setClassName(this, QStringLiteral("TTimer"));
    connectGuarded(&timer_, &QTimer::timeout, this, [this] {
        if (onTimer_)
            onTimer_(this);
    });
}

void Timer::setInterval(int milliseconds)
{
    interval_ = milliseconds;
    update();
}

void Timer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
}

void Timer::setOnTimer(NotifyEvent handler)
{
    onTimer_ = std::move(handler);
    update();
}

void Timer::update()
{
    // Stopping first leaves the timer idle when one of the conditions no longer holds.
    timer_.stop();
    if (enabled_ && interval_ > 0 && onTimer_)
        timer_.start(interval_);
}
