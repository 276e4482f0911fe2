#pragma once

#include "platform/core/DateTime.h"
#include "platform/ui/MonthCalColors.h"

#include <QCalendarWidget>

// The month calendar control: one month of days under a title with the month and the year, the
// days of the neighbouring months shown in their own colour.
class MonthCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    DateTime date() const { return DateTime::fromQDate(selectedDate()); }
    void setDate(DateTime date) { setSelectedDate(date.toQDate()); }

    const MonthCalColors& calColors() const { return calColors_; }
    void setCalColors(const MonthCalColors& colors);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    void applyColors();

    MonthCalColors calColors_;
};
