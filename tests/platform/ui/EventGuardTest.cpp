/*
 * Checks the guard that runs event code and keeps exceptions from leaving it. An exception goes to
 * the handler of the application found from the given object; without a handler, or if the handler
 * itself throws, a standard error box shows the message. An abort ends quietly at either stage.
 * run() returns true when the code finished and false when it threw, whether or not anyone was
 * told.
 */
#include "platform/ui/EventGuard.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/StrictScripts.h"

#include <QPushButton>
#include <stdexcept>

namespace {

class EventGuardTest : public StrictScripts {
protected:
    QString caught() const
    {
        return Application::messageOf(seen);
    }

    // Holds the exception itself and not just its text, so a test can rethrow it and check its
    // type.
    std::exception_ptr seen;
    int calls = 0;

    void catchAll()
    {
        application.setOnException([this](std::exception_ptr error) {
            ++calls;
            seen = error;
        });
    }
};

TEST_F(EventGuardTest, AbortIsSilentAndOtherErrorsReachTheHandler)
{
    catchAll();
    EXPECT_FALSE(EventGuard::run(&application, [] { abortSilently(); }));
    EXPECT_EQ(calls, 0);

    EXPECT_FALSE(EventGuard::run(&application, [] { throw EConvertError(QStringLiteral("'x' no es una fecha válida")); }));
    ASSERT_EQ(calls, 1);
    EXPECT_THROW(std::rethrow_exception(seen), EConvertError);
    EXPECT_EQ(caught(), QStringLiteral("'x' no es una fecha válida"));

    // Code that ends normally leaves the count at 1 and opens no box.
    EXPECT_TRUE(EventGuard::run(&application, [] {}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(responder.prompts().isEmpty());
}

TEST_F(EventGuardTest, NonPlatformExceptionsReachTheHandlerToo)
{
    catchAll();
    EventGuard::run(&application, [] { throw std::runtime_error("disco lleno"); });
    // C++ lets any type be thrown. An int has no message to read, so the handler's caller gets the
    // general text "Error desconocido".
    EventGuard::run(&application, [] { throw 42; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(caught(), QStringLiteral("Error desconocido"));
}

struct StandardBoxCase {
    const char* message;
    const char* shown;
};

class StandardBox : public EventGuardTest, public ::testing::WithParamInterface<StandardBoxCase> {};

// Without a handler the standard box shows the message with the full stop the original adds.
TEST_P(StandardBox, ShowsTheMessage)
{
    responder.answer(IDOK);
    const QString message = QString::fromUtf8(GetParam().message);
    EventGuard::run(&application, [&] { throw Exception(message); });
    const DialogPrompt& prompt = responder.lastPrompt();
    EXPECT_EQ(prompt.kind, DialogKind::messageBox);
    EXPECT_EQ(prompt.caption, QStringLiteral("Designaciones"));
    EXPECT_EQ(prompt.text, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(prompt.icon, DialogIcon::error);
    EXPECT_EQ(prompt.captions(), QStringList{QStringLiteral("Aceptar")});
}

// A full stop is added unless the text already ends in one or in an exclamation mark. For a text
// of two lines it goes after the last line.
INSTANTIATE_TEST_SUITE_P(Texts, StandardBox,
                         ::testing::Values(StandardBoxCase{"Registro bloqueado", "Registro bloqueado."},
                                           StandardBoxCase{"Fin.", "Fin."},
                                           StandardBoxCase{"Verifique!!!", "Verifique!!!"},
                                           StandardBoxCase{"VorliX\rNo Existe", "VorliX\rNo Existe."}));

TEST_F(EventGuardTest, AnErrorOfTheHandlerEndsInTheFallbackBox)
{
    application.setOnException([](std::exception_ptr) {
        throw Exception(QStringLiteral("No se ha sido posible cargar la librería de Errores: VQuError.dll."));
    });
    // The box shows the handler's own error, not "clave duplicada", and appears once. The text
    // already ends in a full stop, so none is added.
    responder.expect(QStringLiteral("No se ha sido posible cargar la librería de Errores: VQuError.dll."), IDOK);
    EXPECT_FALSE(EventGuard::run(&application, [] { throw EDatabaseError(QStringLiteral("clave duplicada")); }));
    EXPECT_EQ(responder.prompts().size(), 1);
}

TEST_F(EventGuardTest, AbortFromTheHandlerIsSilent)
{
    application.setOnException([](std::exception_ptr) { abortSilently(); });
    EventGuard::run(&application, [] { throw Exception(QStringLiteral("x")); });
    EXPECT_TRUE(responder.prompts().isEmpty());
}

// Whatever fails while the fallback is shown, nothing leaves the guard.
TEST(EventGuardFallback, AFailingFallbackDoesNotEscape)
{
    // Everything fails in turn: the event code, then the handler, then the box that should show
    // the handler's error. With nullptr there is no object to start from, and the box fails just
    // the same.
    struct BrokenScreen : DialogResponder {
        DialogAnswer respond(const DialogPrompt&) override { throw std::runtime_error("sin pantalla"); }
    } broken;
    DialogResponder* previous = Dialogs::install(&broken);
    Application application;
    application.setOnException([](std::exception_ptr) { throw Exception(QStringLiteral("otra")); });
    EXPECT_FALSE(EventGuard::run(&application, [] { throw Exception(QStringLiteral("una")); }));
    EXPECT_FALSE(EventGuard::run(nullptr, [] { throw Exception(QStringLiteral("sin aplicación")); }));
    // The broken responder is a local object, so it has to be uninstalled before it goes out of
    // scope.
    Dialogs::install(previous);
}

TEST_F(EventGuardTest, SignalsConnectedThroughTheGuardKeepExceptionsOutOfQt)
{
    catchAll();
    Form form;
    // Gives the form an owner, so that the guard can get from the form to the application's
    // handler.
    Component::setOwner(&form, &application);
    // Declared after its parent and so destroyed first; otherwise the form would try to delete a
    // button on the stack.
    QPushButton button(&form);
    // Qt emits toggled just for checkable buttons, so a click would otherwise not reach the slot.
    button.setCheckable(true);
    bool received = false;
    connectGuarded(&button, &QPushButton::toggled, &form, [&](bool checked) {
        // Set before the throw, to prove that the slot ran and received the new state.
        received = checked;
        throw EDatabaseError(QStringLiteral("sin conexión"));
    });
    button.click();
    EXPECT_TRUE(received);
    ASSERT_EQ(calls, 1);
    EXPECT_THROW(std::rethrow_exception(seen), EDatabaseError);
}

// The handler is found through the owner chain, not by taking whichever application is current.
TEST_F(EventGuardTest, TheOwnersApplicationHandlesItsErrors)
{
    catchAll();
    Application other;
    int otherCalls = 0;
    other.setOnException([&](std::exception_ptr) { ++otherCalls; });
    QPointer<Form> form;
    other.createForm(form);
    form->setObjectName(QStringLiteral("FrmZelvant"));
    auto* button = new QPushButton(form);
    button->setObjectName(QStringLiteral("BtnOk"));
    // The search starts at a button inside the form, so it has to climb through the form to reach
    // the application that created it. The fixture's handler must stay at zero calls.
    EventGuard::run(button, [] { throw Exception(QStringLiteral("x")); });
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(calls, 0);
}

} // namespace
