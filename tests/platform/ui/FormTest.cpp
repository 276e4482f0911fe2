#include "platform/ui/Form.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/ScreenModalRunner.h"
#include "tests/platform/ui/StrictScripts.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// A small dialog of the kind the system builds: an edit, OK and Cancel.
class RaiseDateForm : public Form {
public:
    RaiseDateForm()
    {
        setObjectName(QStringLiteral("FrmFecha"));
        Component::setClassName(this, QStringLiteral("TFrmFecha"));
        date = new QLineEdit(this);
        date->setObjectName(QStringLiteral("EdtFecha"));
        ok = new QPushButton(QStringLiteral("Aceptar"), this);
        ok->setObjectName(QStringLiteral("btnOk"));
        bindModalResult(ok, mrOk);
        setDefaultButton(ok);
    }

    QLineEdit* date;
    QPushButton* ok;
};

class FormTest : public StrictScripts {
protected:
    QStringList events;
};

struct CloseCase {
    CloseAction action;
    bool visibleAfter;
    bool freed;
    bool minimized;
};

class CloseActions : public FormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseActions, DecideWhatClosingDoes)
{
    QPointer<Form> form;
    application.createForm(form);
    form->setOnClose([&](QObject*, CloseAction& action) {
        EXPECT_EQ(action, CloseAction::caHide);
        action = GetParam().action;
    });
    form->show();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form.isNull(), GetParam().freed);
    if (form) {
        EXPECT_EQ(form->isVisible(), GetParam().visibleAfter);
        EXPECT_EQ(form->isMinimized(), GetParam().minimized);
    }
    EXPECT_EQ(application.forms().size(), GetParam().freed ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, CloseActions,
                         ::testing::Values(CloseCase{CloseAction::caNone, true, false, false},
                                           CloseCase{CloseAction::caHide, false, false, false},
                                           CloseCase{CloseAction::caFree, false, true, false},
                                           CloseCase{CloseAction::caMinimize, true, false, true}));

TEST_F(FormTest, CloseQueryComesFirstAndCanRefuse)
{
    Form form;
    bool allow = false;
    form.setOnCloseQuery([&](QObject*, bool& canClose) {
        events << "query";
        canClose = allow;
    });
    form.setOnClose([&](QObject*, CloseAction&) { events << "close"; });
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    allow = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(events, (QStringList{"query", "query", "close"}));
}

// A handler that raises keeps the form open; the error goes to the application's handler.
TEST_F(FormTest, AnErrorWhileClosingKeepsTheFormOpen)
{
    int errors = 0;
    application.setOnException([&](std::exception_ptr) { ++errors; });
    QPointer<Form> form;
    application.createForm(form);
    form->setOnClose([](QObject*, CloseAction&) { throw EInOutError(QStringLiteral("textos.ini")); });
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors, 1);
}

TEST_F(FormTest, StartupRunsOnceAtTheFirstShowBeforeOnShow)
{
    Form form;
    form.setStartup([&](QObject* sender) {
        EXPECT_EQ(sender, &form);
        events << "startup";
    });
    form.setOnShow([&](QObject*) { events << "show"; });
    EXPECT_FALSE(form.startupDone());
    form.show();
    form.hide();
    form.show();
    EXPECT_TRUE(form.startupDone());
    EXPECT_EQ(events, (QStringList{"startup", "show", "show"}));
}

// A start-up that fails still counts as run: its earlier steps keep their effect, it never reruns.
TEST_F(FormTest, AFailedStartupDoesNotRunAgain)
{
    int errors = 0;
    application.setOnException([&](std::exception_ptr) { ++errors; });
    QPointer<Form> form;
    application.createForm(form);
    int runs = 0;
    form->setStartup([&](QObject*) {
        ++runs;
        throw EOleError(QStringLiteral("Error al iniciar sesión: clave"));
    });
    form->show();
    form->hide();
    form->show();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(errors, 1);
}

class CreatedForm : public Form {
public:
    explicit CreatedForm(QStringList& log, bool fail)
    {
        setObjectName(QStringLiteral("FrmZelvant"));
        setOnCreate([&log, fail](QObject*) {
            log << "create";
            if (fail)
                throw EDatabaseError(QStringLiteral("sin servidor"));
        });
        log << "constructed";
    }
};

TEST_F(FormTest, TheFactoryRunsOnCreateAfterTheConstructorsAndSetsTheReference)
{
    QPointer<CreatedForm> form;
    application.createForm(form, events, false);
    ASSERT_TRUE(form);
    EXPECT_EQ(events, (QStringList{"constructed", "create"}));
    EXPECT_EQ(Component::owner(form), &application);
    EXPECT_EQ(application.findComponent(QStringLiteral("frmzelvant")), form.data());
    form->show();
    EXPECT_EQ(events.size(), 2);
}

TEST_F(FormTest, AFailingOnCreateLeavesNoFormAndReachesTheCaller)
{
    QPointer<CreatedForm> form;
    EXPECT_THROW(application.createForm(form, events, true), EDatabaseError);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(application.components().isEmpty());
}

TEST_F(FormTest, ApplicationFreesItsFormsLatestFirst)
{
    QStringList freed;
    {
        Application module;
        QPointer<Form> first;
        QPointer<Form> second;
        module.createForm(first);
        module.createForm(second);
        QObject::connect(first, &QObject::destroyed, [&] { freed << "first"; });
        QObject::connect(second, &QObject::destroyed, [&] { freed << "second"; });
    }
    EXPECT_EQ(freed, (QStringList{"second", "first"}));
}

TEST_F(FormTest, TheScriptDrivesAModalForm)
{
    RaiseDateForm form;
    form.setOnShow([&](QObject*) { form.date->setText(QStringLiteral("01/01/2024")); });
    runner.on(QStringLiteral("TFrmFecha"), [](Form& shown) {
        auto& dialog = static_cast<RaiseDateForm&>(shown);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.modalActive());
        EXPECT_EQ(dialog.date->text(), QStringLiteral("01/01/2024"));
        dialog.date->setText(QStringLiteral("15/03/2024"));
        dialog.ok->click();
    });
    EXPECT_EQ(form.showModal(), mrOk);
    EXPECT_EQ(form.date->text(), QStringLiteral("15/03/2024"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.modalActive());
    EXPECT_EQ(runner.shown(), QStringList{QStringLiteral("FrmFecha")});
}

TEST_F(FormTest, AModalFormEndsOnlyWhenItsCloseIsAllowed)
{
    RaiseDateForm form;
    int queries = 0;
    form.setOnCloseQuery([&](QObject*, bool& canClose) { canClose = ++queries > 1; });
    runner.answer(QStringLiteral("FrmFecha"), mrOk);
    runner.on(QStringLiteral("FrmFecha"), [](Form& shown) {
        EXPECT_EQ(shown.modalResult(), mrNone);
        shown.close();
    });
    EXPECT_EQ(form.showModal(), mrCancel);
    EXPECT_EQ(queries, 2);
}

TEST_F(FormTest, CaFreeInAModalFormReleasesItAfterTheRun)
{
    QPointer<RaiseDateForm> form = new RaiseDateForm;
    form->setOnClose([](QObject*, CloseAction& action) { action = CloseAction::caFree; });
    runner.answer(QStringLiteral("FrmFecha"), mrOk);
    EXPECT_EQ(form->showModal(), mrOk);
    ASSERT_TRUE(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST(ScriptedModalRunnerTest, AFormWithoutAnActionIsAFailureAndIsCancelled)
{
    ScriptedModalRunner runner;
    QStringList failures;
    runner.setOnFailure([&](const QString& message) { failures << message; });
    RaiseDateForm form;
    EXPECT_EQ(form.showModal(), mrCancel);
    runner.on(QStringLiteral("FrmFecha"), [](Form&) {});
    EXPECT_EQ(form.showModal(), mrCancel);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Unexpected modal form FrmFecha")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("no modal result")));
}

// The user's loop: the form runs modally until a click gives it a result.
TEST(ScreenModalRunnerTest, RunsUntilTheUserAnswers)
{
    RaiseDateForm form;
    QTimer::singleShot(0, form.ok, [&] {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
        form.ok->click();
    });
    EXPECT_EQ(form.showModal(), mrOk);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
