/*
 * Drives a date button through its calendar form and checks where the picked date ends up. A test
 * registers a script for the form, then clicks the button; the form appears during the click and
 * the script answers it. The calendar opens on the bound field's date, or on Fecha for an unbound
 * button, and on today when that holds no date. An accepted date goes to Fecha and, where the
 * record may be edited, to the field.
 */
#include "framework/controls/TVxFecha.h"

#include "framework/controls/TVorlixDate.h"
#include "platform/core/Conversions.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"
#include "tests/framework/controls/NotesFixture.h"

#include <QAbstractItemView>
#include <QPushButton>

namespace {

const QString calendarForm = QStringLiteral("TVorlixDate");

class TVxFechaTest : public NotesFixture {
protected:
    // An unbound button has neither data source nor field name, so its result can be read from
    // Fecha alone.
    TVxFecha* placeButton(bool bound)
    {
        TVxFecha* button = place<TVxFecha>();
        if (bound) {
            button->setDataSource(&source);
            button->setDatField(QStringLiteral("FEC_ALER"));
        }
        return button;
    }

    static MonthCalendar& calendarOf(Form& form)
    {
        return *form.findChild<MonthCalendar*>(QStringLiteral("MnthClndrVorlix"));
    }

    // Checks the date the calendar opened on, then picks another and accepts it.
    void choose(QDate opened, QDate chosen)
    {
        // The script runs later, during the click, so it copies both dates; references to the
        // parameters would dangle by then.
        runner.on(calendarForm, [=](Form& form) {
            EXPECT_EQ(calendarOf(form).selectedDate(), opened);
            calendarOf(form).setSelectedDate(chosen);
            form.findChild<QPushButton*>(QStringLiteral("BtnAceptar"))->click();
        });
    }

    void closeCalendar(QDate opened)
    {
        runner.on(calendarForm, [=](Form& form) {
            EXPECT_EQ(calendarOf(form).selectedDate(), opened);
            form.findChild<SpeedButton*>(QStringLiteral("SpdBttnCerrar"))->click();
        });
    }

    // A day that the neighbouring months never show in the grid.
    static QModelIndex dayCell(const QAbstractItemView& days, int day)
    {
        const QAbstractItemModel& grid = *days.model();
        // The first match is returned, so a number shown twice, such as a 30 from the previous
        // month, could give the wrong cell. Text that is no number reads as 0 and matches no day.
        for (int row = 1; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column)
                if (grid.index(row, column).data().toInt() == day)
                    return grid.index(row, column);
        return {};
    }

    static void click(TVxFecha* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(TVxFechaTest, LooksLikeTheSuitesDateButton)
{
    TVxFecha button;
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_TRUE(button.flat());
    EXPECT_EQ(button.numGlyphs(), 2);
    EXPECT_FALSE(button.icon().isNull());
}

TEST_F(TVxFechaTest, WritesTheChosenDateIntoTheField)
{
    TVxFecha* button = placeButton(true);
    choose(QDate(2021, 3, 15), QDate(2021, 3, 20));
    // The click moves the data set from Browse to Edit and leaves it there: the date is written
    // but not posted.
    click(button);
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    EXPECT_EQ(field("FEC_ALER").text(), QStringLiteral("20/03/2021"));
    EXPECT_EQ(button->Fecha(), QStringLiteral("20/03/2021"));
}

TEST_F(TVxFechaTest, DoubleClickingADayAcceptsIt)
{
    TVxFecha* button = placeButton(true);
    runner.on(calendarForm, [](Form& form) {
        auto* days = calendarOf(form).findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        // visualRect() answers in viewport coordinates, so the mouse events go to the viewport
        // rather than to the view.
        const QPoint at = days->visualRect(dayCell(*days, 20)).center();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, at);
    });
    click(button);
    EXPECT_EQ(field("FEC_ALER").text(), QStringLiteral("20/03/2021"));
}

TEST_F(TVxFechaTest, WithoutAutomaticEditOnlyAnInsertedRecordTakesTheDate)
{
    source.setAutoEdit(false);
    TVxFecha* button = placeButton(true);
    choose(QDate(2021, 3, 15), QDate(2021, 3, 20));
    click(button);
    EXPECT_EQ(notes.state(), DataSetState::Browse);
    EXPECT_EQ(field("FEC_ALER").text(), QStringLiteral("15/03/2021"));
    EXPECT_EQ(button->Fecha(), QStringLiteral("20/03/2021"));

    notes.insert();
    // The new record has no date, so the calendar opens on today even though Fecha still holds
    // 20/03/2021: for a bound button the field decides. The Insert state already allows the write.
    choose(QDate::currentDate(), QDate(2023, 1, 31));
    click(button);
    EXPECT_EQ(field("FEC_ALER").text(), QStringLiteral("31/01/2023"));
}

TEST_F(TVxFechaTest, ACancelledCalendarLeavesTheFieldAndStartsFromTodayNextTime)
{
    TVxFecha* button = placeButton(true);
    closeCalendar(QDate(2021, 3, 15));
    click(button);
    EXPECT_EQ(button->Fecha(), TVorlixDate::unknownDate);
    EXPECT_EQ(notes.state(), DataSetState::Browse);
    EXPECT_EQ(field("FEC_ALER").text(), QStringLiteral("15/03/2021"));

    TVxFecha* unbound = placeButton(false);
    unbound->setFecha(TVorlixDate::unknownDate);
    closeCalendar(QDate::currentDate());
    click(unbound);
}

TEST_F(TVxFechaTest, WithoutADataSourceTheHostReadsFecha)
{
    TVxFecha* button = placeButton(false);
    QString seen;
    // The handler runs after the calendar has closed and sees the new Fecha, not the one set
    // before the click.
    button->setOnClick([&](QObject* sender) { seen = static_cast<TVxFecha*>(sender)->Fecha(); });
    button->setFecha(QStringLiteral("01/02/2020"));
    choose(QDate(2020, 2, 1), QDate(2020, 2, 29));
    click(button);
    EXPECT_EQ(seen, QStringLiteral("29/02/2020"));

    button->setFecha(QStringLiteral("sin fecha"));
    choose(QDate::currentDate(), QDate(2020, 2, 3));
    click(button);
    EXPECT_EQ(seen, QStringLiteral("03/02/2020"));
}

TEST_F(TVxFechaTest, AnEmptyShortDateFormatIsSetForTheWholeProcess)
{
    TVxFecha* button = placeButton(false);
    // Two blanks count as empty. The replacement goes into the shared settings object, so it
    // outlasts the click.
    FormatSettings::instance().shortDateFormat = QStringLiteral("  ");
    choose(QDate::currentDate(), QDate(2024, 12, 5));
    click(button);
    EXPECT_EQ(FormatSettings::instance().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(button->Fecha(), QStringLiteral("05/12/2024"));

    // A format with content is left alone. Fecha is read and written with it, so its text is set
    // after the change: "2024/12/05" opens on 5 December.
    FormatSettings::instance().shortDateFormat = QStringLiteral("yyyy/mm/dd");
    choose(QDate(2024, 12, 5), QDate(2024, 12, 6));
    button->setFecha(QStringLiteral("2024/12/05"));
    click(button);
    EXPECT_EQ(FormatSettings::instance().shortDateFormat, QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(button->Fecha(), QStringLiteral("2024/12/06"));
}

TEST_F(TVxFechaTest, AFieldTheDataSetLacksStopsTheClick)
{
    TVxFecha* button = placeButton(true);
    button->setDatField(QStringLiteral("FEC_NOTA"));
    // No script is registered: the field is looked up before the form would open, and the failure
    // arrives in errors.
    click(button);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Campo 'FEC_NOTA' no encontrado")});
    EXPECT_TRUE(runner.shown().isEmpty());
}

TEST_F(TVxFechaTest, TheCalendarIsTheSuitesOwn)
{
    TVorlixDate calendar;
    calendar.afterConstruction();
    EXPECT_EQ(calendar.windowTitle(), QStringLiteral("Vorlix Calendario"));
    EXPECT_EQ(calendar.size(), QSize(220, 228));
    EXPECT_TRUE(calendar.windowFlags().testFlag(Qt::FramelessWindowHint));
    MonthCalendar& month = calendarOf(calendar);
    EXPECT_EQ(month.calColors().titleBackColor, 12287023);
    // 12287023 is 0xBB7C2F, with blue in the high byte and red in the low one, so it converts to
    // red 0x2F, green 0x7C, blue 0xBB.
    EXPECT_EQ(Color::toQColor(month.calColors().titleBackColor), QColor(0x2F, 0x7C, 0xBB));
    EXPECT_EQ(month.calColors().monthBackColor, clWhite);
    EXPECT_EQ(month.calColors().trailingTextColor, clSilver);
    EXPECT_TRUE(month.font().bold());
    EXPECT_FALSE(calendar.mask().isEmpty());
    EXPECT_EQ(calendar.findChild<QPushButton*>(QStringLiteral("BtnAceptar"))->text(), QStringLiteral("&Aceptar"));
}

} // namespace
