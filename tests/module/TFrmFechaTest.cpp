/*
 * Uses the raise-date dialog as a user would, with key strokes, focus changes and mouse clicks,
 * and reads the edit's text afterwards. Errors raised while Qt delivers events are collected in
 * errores through the application's handler, since they do not come back to the test as
 * exceptions. The calendar opens as a second dialog, which a script registered beforehand answers.
 * Date formats are shared by the process, so each test puts them back at its end.
 */
#include "module/TFrmFecha.h"

#include "framework/controls/TVxFecha.h"
#include "platform/core/Conversions.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/MonthCalendar.h"
#include "tests/platform/ui/StrictScripts.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

// The raise-date dialog, shown and active, in the process's formats.
class TFrmFechaTest : public StrictScripts {
protected:
    TFrmFechaTest()
    {
        application.createForm(FrmFecha);
        // Set before the dialog is shown, so that an error from its first events is collected too.
        application.setOnException([this](std::exception_ptr error) { errores << Application::messageOf(error); });
        FrmFecha->show();
        // Focus changes reach the edit only in an active window, and the check on leaving the date
        // depends on them.
        QApplication::setActiveWindow(FrmFecha);
        EXPECT_TRUE(QTest::qWaitForWindowActive(FrmFecha));
    }

    ~TFrmFechaTest() override
    {
        // The form lives in the global FrmFecha, so the test deletes it; the reset then undoes a
        // separator that a test has changed.
        delete FrmFecha.data();
        FormatSettings::instance().reset();
    }

    static QString hoy() { return formatDateTime(FormatSettings::instance().shortDateFormat, DateTime::today()); }

    QLineEdit& edit() { return *FrmFecha->EdtFecAum; }

    QStringList errores;
};

TEST_F(TFrmFechaTest, ShowsTodayAndLooksAsDefined)
{
    EXPECT_EQ(edit().text(), hoy());
    EXPECT_EQ(FrmFecha->windowTitle(), QStringLiteral("Fecha Aumento"));
    EXPECT_EQ(FrmFecha->size(), QSize(208, 98));
    EXPECT_EQ(FrmFecha->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(FrmFecha->Label1->text(), QStringLiteral("Fecha Aumento"));
    EXPECT_EQ(FrmFecha->BitBtn1->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(FrmFecha->BitBtn2->text(), QStringLiteral("Cancelar"));
}

// Only digits and the date separator are typed; the control keys keep editing.
TEST_F(TFrmFechaTest, TheDateTakesDigitsAndTheDateSeparatorOnly)
{
    // With '/' the letters, the '-' and the blank are dropped: "1a2/0b5-/2024 x" leaves
    // "12/05/2024". With '-' it is the slash that goes, so "12/05-2024" leaves "1205-2024".
    const struct {
        QChar separador;
        const char* tecleado;
        const char* texto;
    } casos[] = {{u'/', "1a2/0b5-/2024 x", "12/05/2024"}, {u'-', "12/05-2024", "1205-2024"}};
    for (const auto& c : casos) {
        // Changed while the dialog is already open, so the filter has to read the separator at
        // each key and not once at creation.
        FormatSettings::instance().dateSeparator = c.separador;
        edit().clear();
        edit().setFocus();
        QTest::keyClicks(&edit(), QString::fromLatin1(c.tecleado));
        EXPECT_EQ(edit().text(), QString::fromLatin1(c.texto)) << c.tecleado;
    }
    // Goes on from "1205-2024", the text of the last pass, with the caret at its end.
    QTest::keyClick(&edit(), Qt::Key_Backspace);
    EXPECT_EQ(edit().text(), QStringLiteral("1205-202"));
    QTest::keyClick(&edit(), Qt::Key_Home);
    QTest::keyClick(&edit(), Qt::Key_Delete);
    EXPECT_EQ(edit().text(), QStringLiteral("205-202")) << "keys that type nothing pass";
}

TEST_F(TFrmFechaTest, LeavingTheDateRefusesOneThatIsNoDateAndComesBack)
{
    // 31 February does not exist, and 12/13 fails because the month comes second. An empty date
    // may be left, and 29 February is valid in 2024, a leap year.
    const struct {
        const char* texto;
        bool valida;
    } casos[] = {{"31/02/2024", false}, {"12/13/2024", false}, {"", true}, {"29/02/2024", true}};
    for (const auto& c : casos) {
        errores.clear();
        // The edit must have the focus before it can lose it; the text is then judged when the
        // focus goes to the button.
        edit().setFocus();
        edit().setText(QString::fromLatin1(c.texto));
        FrmFecha->BitBtn2->setFocus();
        // Lets queued events run, so that the focus is checked where it finally rests.
        QCoreApplication::processEvents();
        EXPECT_EQ(errores, c.valida ? QStringList() : QStringList{QStringLiteral("Formato de fecha no válido...")}) << c.texto;
        EXPECT_EQ(edit().hasFocus(), !c.valida) << c.texto;
    }
}

TEST_F(TFrmFechaTest, TheCalendarWritesItsDateOrTodayWhenCancelled)
{
    // Registered before the click, because the click returns only when the calendar has closed.
    runner.on(QStringLiteral("TVorlixDate"), [](Form& calendario) {
        calendario.findChild<MonthCalendar*>(QStringLiteral("MnthClndrVorlix"))->setSelectedDate(QDate(2024, 9, 3));
        calendario.findChild<QPushButton*>(QStringLiteral("BtnAceptar"))->click();
    });
    QTest::mouseClick(FrmFecha->VxFecAum, Qt::LeftButton);
    EXPECT_EQ(edit().text(), QStringLiteral("03/09/2024"));
    // Cancelling does not keep the 03/09/2024 chosen before; it writes today's date.
    runner.answer(QStringLiteral("TVorlixDate"), mrCancel);
    QTest::mouseClick(FrmFecha->VxFecAum, Qt::LeftButton);
    EXPECT_EQ(edit().text(), hoy());
}

} // namespace
