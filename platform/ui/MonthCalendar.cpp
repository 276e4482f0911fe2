/*
 * Colours a QCalendarWidget from calColors_, by two routes. applyColors() pushes the colours into
 * the palettes of the calendar, its day grid and its title bar and into the weekday text formats,
 * so it has to run again after each change of calColors_. paintCell() reads calColors_ directly
 * when it draws the days of neighbouring months.
 */
#include "platform/ui/MonthCalendar.h"

#include "platform/ui/Component.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

// Qt names the parts of its calendar; the title bar and the day grid are styled through them.
const char* const titleBarName = "qt_calendar_navigationbar";
const char* const dayGridName = "qt_calendar_calendarview";

void paint(QWidget& widget, QPalette::ColorRole role, const QColor& color)
{
    // Starts from the widget's present palette, so calls for different roles add up.
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    Component::setClassName(this, QStringLiteral("TMonthCalendar"));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    applyColors();
}

void MonthCalendar::setCalColors(const MonthCalColors& colors)
{
    calColors_ = colors;
    applyColors();
}

void MonthCalendar::applyColors()
{
    const QColor text = Color::toQColor(calColors_.textColor);
    paint(*this, QPalette::Window, Color::toQColor(calColors_.backColor));
    if (auto* grid = findChild<QAbstractItemView*>(QLatin1String(dayGridName))) {
        paint(*grid, QPalette::Base, Color::toQColor(calColors_.monthBackColor));
        paint(*grid, QPalette::Text, text);
    }
    if (auto* titleBar = findChild<QWidget*>(QLatin1String(titleBarName))) {
        titleBar->setAutoFillBackground(true);
        paint(*titleBar, QPalette::Window, Color::toQColor(calColors_.titleBackColor));
        for (auto* part : titleBar->findChildren<QToolButton*>())
            paint(*part, QPalette::ButtonText, Color::toQColor(calColors_.titleTextColor));
    }
    // Qt shows weekend days in red by default; giving all seven days one format with the same
    // foreground removes that difference.
    QTextCharFormat days = weekdayTextFormat(Qt::Monday);
    days.setForeground(text);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), days);
    update();
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    // The year counts too, so that a day of the same month in another year is not taken for the
    // shown one.
    if (date.month() == monthShown() && date.year() == yearShown()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    // The painter is shared by the cells, so its pen must be put back after this one.
    painter->save();
    painter->fillRect(rect, Color::toQColor(calColors_.monthBackColor));
    painter->setPen(Color::toQColor(calColors_.trailingTextColor));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
