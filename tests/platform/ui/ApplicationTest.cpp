/*
 * Checks the Application object and the Timer tied to it. Application puts its cursor into the
 * override that Qt keeps for the whole process, so tests inspect that state and must leave it
 * empty. Timer runs when it is enabled and has both a handler and a positive interval; what its
 * handler throws ends in the application's exception handler.
 */
#include "platform/ui/Application.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Timer.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Qt returns null when no override is active. CustomCursor stands for that case, as no test
// expects it as a real shape.
Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::CustomCursor;
}

TEST(ApplicationTest, ScreenCursorOverridesUntilDefault)
{
    Application application;
    application.setCursor(crHourGlass);
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    application.setCursor(crSQLWait);
    application.setCursor(crHandPoint);
    EXPECT_EQ(overrideShape(), Qt::PointingHandCursor);
    EXPECT_EQ(application.cursor(), crHandPoint);
    // One return to the default must clear three settings in a row. Qt stacks overrides, so each
    // change has to replace the previous one; otherwise the hourglass would still show here.
    application.setCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    application.setCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ApplicationTest, NumberedCursorsAndTheirEnd)
{
    {
        // The inner block destroys the application while its cursor is active, which must remove
        // the override. Number 77 has no shape assigned and gives the arrow.
        Application application;
        application.setCursorShape(5, Glyphs::cursor(QStringLiteral("AYUDA")));
        EXPECT_EQ(application.cursorShape(5).shape(), Qt::BitmapCursor);
        EXPECT_EQ(application.cursorShape(77).shape(), Qt::ArrowCursor);
        application.setCursor(5);
        EXPECT_EQ(overrideShape(), Qt::BitmapCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ApplicationTest, HintChangesAreAnnounced)
{
    Application application;
    QStringList hints;
    // The handler reads the hint back, so the new text must be stored before the announcement. The
    // repeated text is not announced: three calls leave two entries.
    application.setOnHint([&](QObject* sender) {
        EXPECT_EQ(sender, &application);
        hints << application.hint();
    });
    application.setHint(QStringLiteral("Primer Registro"));
    application.setHint(QStringLiteral("Primer Registro"));
    application.setHint(QString());
    EXPECT_EQ(hints, (QStringList{QStringLiteral("Primer Registro"), QString()}));
}

TEST(ApplicationTest, TerminateOnlyAsksTheHost)
{
    Application application;
    QSignalSpy requests(&application, &Application::terminateRequested);
    application.terminate();
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(application.terminated());
}

TEST(ApplicationTest, TheOldestApplicationIsCurrent)
{
    // Held by pointer so that the older object can be destroyed first; the current application
    // then passes to the remaining one.
    auto first = std::make_unique<Application>();
    first->setTitle(QStringLiteral("uno"));
    Application second;
    EXPECT_EQ(Application::current(), first.get());
    EXPECT_EQ(Application::currentTitle(), QStringLiteral("uno"));
    first.reset();
    EXPECT_EQ(Application::current(), &second);
}

TEST(TimerTest, TicksOnlyWhenEnabledWithAHandler)
{
    Application application;
    Timer timer(&application);
    timer.setInterval(5);
    EXPECT_FALSE(timer.running());
    int ticks = 0;
    timer.setOnTimer([&](QObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    // No call enables the timer: it is enabled from the start, and setting the handler is what
    // makes it run.
    EXPECT_TRUE(timer.running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    timer.setEnabled(false);
    EXPECT_FALSE(timer.running());
    timer.setEnabled(true);
    // A QTimer with interval 0 fires as often as the event loop allows; here 0 stops the timer
    // although it is enabled.
    timer.setInterval(0);
    EXPECT_FALSE(timer.running());
}

TEST(TimerTest, ErrorsOfTheHandlerGoThroughTheGuard)
{
    Application application;
    int errors = 0;
    application.setOnException([&](std::exception_ptr) { ++errors; });
    Timer timer(&application);
    timer.setInterval(5);
    timer.setOnTimer([&](QObject*) {
        // Disabling before the throw limits the timer to one tick, so the count cannot run past 1
        // between two checks of the wait.
        timer.setEnabled(false);
        throw EDatabaseError(QStringLiteral("GN_LOGBO"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return errors == 1; }, 2000));
}

} // namespace
