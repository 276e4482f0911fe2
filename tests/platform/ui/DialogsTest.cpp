/*
 * Checks the dialog functions without a screen: each call builds a prompt, a scripted responder
 * records it and returns the answer queued for it. A test therefore queues its answers first,
 * calls the dialog, and then inspects the last prompt for captions, icon, default and escape
 * results. Tables of cases cover the button sets, message types and box flags. The last tests turn
 * to the responder itself, which must report any departure from its script and give way to the one
 * it replaced.
 */
#include "platform/ui/Dialogs.h"

#include "tests/platform/ui/StrictScripts.h"

namespace {

using Dialogs_ = StrictScripts;

// One set of buttons with the captions expected from left to right, the button that is the
// default, and the result that stands for closing the dialog without choosing.
struct ButtonSetCase {
    MsgDlgButtons buttons;
    QStringList captions;
    ModalResult defaultResult;
    ModalResult escapeResult;
};

class MessageDlgButtons : public StrictScripts, public ::testing::WithParamInterface<ButtonSetCase> {};

// The order on screen is the platform's, whatever order the caller wrote the set in.
TEST_P(MessageDlgButtons, ShowsTheSetInOrder)
{
    const ButtonSetCase& c = GetParam();
    // Queued before the call, because messageDlg asks the responder before it returns.
    responder.answer(c.defaultResult);
    EXPECT_EQ(Dialogs::messageDlg(QStringLiteral("¿Continuar?"), mtConfirmation, c.buttons), c.defaultResult);
    const DialogPrompt& prompt = responder.lastPrompt();
    EXPECT_EQ(prompt.captions(), c.captions);
    EXPECT_EQ(prompt.defaultResult, c.defaultResult);
    EXPECT_EQ(prompt.escapeResult, c.escapeResult);
}

// The escape result is Cancel where the set has it, otherwise No; a lone OK answers for itself.
// Abort, Retry and Ignore offer none of these, so escape gives mrNone.
INSTANTIATE_TEST_SUITE_P(
    Sets, MessageDlgButtons,
    ::testing::Values(ButtonSetCase{mbOK, {"Aceptar"}, mrOk, mrOk},
                      ButtonSetCase{mbNo | mbYes, {"Sí", "No"}, mrYes, mrNo},
                      ButtonSetCase{mbCancel | mbOK, {"Aceptar", "Cancelar"}, mrOk, mrCancel},
                      ButtonSetCase{mbYes | mbNo | mbCancel, {"Sí", "No", "Cancelar"}, mrYes, mrCancel},
                      ButtonSetCase{mbAbort | mbRetry | mbIgnore, {"Anular", "Reintentar", "Ignorar"}, mrAbort, mrNone},
                      ButtonSetCase{mbYes | mbNo | mbAll | mbNoToAll | mbYesToAll | mbHelp,
                                    {"Sí", "No", "Todos", "No a todos", "Sí a todos", "Ayuda"}, mrYes, mrNo}));

struct TypeCase {
    MsgDlgType type;
    const char* caption;
    DialogIcon icon;
};

class MessageDlgTypes : public StrictScripts, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(MessageDlgTypes, CaptionAndIcon)
{
    responder.answer(mrOk);
    Dialogs::messageDlg(QStringLiteral("x"), GetParam().type, mbOK);
    EXPECT_EQ(responder.lastPrompt().caption, QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(responder.lastPrompt().icon, GetParam().icon);
    EXPECT_EQ(responder.lastPrompt().kind, DialogKind::messageDlg);
}

// mtCustom has no caption of its own and shows the application's title, as showMessage does.
INSTANTIATE_TEST_SUITE_P(Types, MessageDlgTypes,
                         ::testing::Values(TypeCase{mtWarning, "Advertencia", DialogIcon::warning},
                                           TypeCase{mtError, "Error", DialogIcon::error},
                                           TypeCase{mtInformation, "Información", DialogIcon::information},
                                           TypeCase{mtConfirmation, "Confirmar", DialogIcon::question},
                                           TypeCase{mtCustom, "Designaciones", DialogIcon::none}));

// The results are plain integers because the ID constants of a message box stand here beside
// mrNone.
struct BoxCase {
    MessageBoxFlags flags;
    QStringList captions;
    DialogIcon icon;
    int defaultResult;
    int escapeResult;
};

class MessageBoxFlagsTest : public StrictScripts, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxFlagsTest, ButtonsIconAndDefault)
{
    const BoxCase& c = GetParam();
    responder.answer(c.defaultResult);
    EXPECT_EQ(Dialogs::messageBox(QStringLiteral("Eliminar Registro ?"), QStringLiteral("Confirmación"), c.flags),
              c.defaultResult);
    const DialogPrompt& prompt = responder.lastPrompt();
    EXPECT_EQ(prompt.kind, DialogKind::messageBox);
    EXPECT_EQ(prompt.caption, QStringLiteral("Confirmación"));
    EXPECT_EQ(prompt.captions(), c.captions);
    EXPECT_EQ(prompt.icon, c.icon);
    EXPECT_EQ(prompt.escapeResult, c.escapeResult);
}

// Unlike messageDlg, a box with just Yes and No has no escape button: its result is mrNone, not
// IDNO. The last case names no button flag and still gets the single Aceptar, and MB_ICONSTOP and
// MB_ICONERROR lead to the same icon.
INSTANTIATE_TEST_SUITE_P(
    Flags, MessageBoxFlagsTest,
    ::testing::Values(BoxCase{MB_OK, {"Aceptar"}, DialogIcon::none, IDOK, IDOK},
                      BoxCase{MB_OKCANCEL | MB_ICONQUESTION, {"Aceptar", "Cancelar"}, DialogIcon::question, IDOK, IDCANCEL},
                      BoxCase{MB_YESNO | MB_ICONWARNING, {"Sí", "No"}, DialogIcon::warning, IDYES, mrNone},
                      BoxCase{MB_YESNO | MB_DEFBUTTON2, {"Sí", "No"}, DialogIcon::none, IDNO, mrNone},
                      BoxCase{MB_YESNOCANCEL | MB_ICONINFORMATION, {"Sí", "No", "Cancelar"}, DialogIcon::information,
                              IDYES, IDCANCEL},
                      BoxCase{MB_OK | MB_ICONSTOP, {"Aceptar"}, DialogIcon::error, IDOK, IDOK},
                      BoxCase{MB_ICONERROR | MB_DEFBUTTON3, {"Aceptar"}, DialogIcon::error, IDOK, IDOK}));

TEST_F(Dialogs_, TextsKeepTheirCarriageReturnsAndTheScreenBreaksLines)
{
    const QString text = QStringLiteral("Se ha generado el archivo Excel correctamente.\rValide por favor.");
    // expect() also compares the text, so a changed carriage return would already fail here.
    responder.expect(text, IDOK);
    Dialogs::messageBox(text, QString(), MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(responder.lastPrompt().text, text);
    EXPECT_EQ(Dialogs::screenText(text), QStringLiteral("Se ha generado el archivo Excel correctamente.\nValide por favor."));
    // A carriage return followed by a line feed is one break, not two; either one alone is also
    // one break.
    EXPECT_EQ(Dialogs::screenText(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
}

TEST_F(Dialogs_, ShowMessageUsesTheApplicationTitle)
{
    responder.answer(mrOk);
    Dialogs::showMessage(QStringLiteral("Listo"));
    EXPECT_EQ(responder.lastPrompt().kind, DialogKind::showMessage);
    EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Designaciones"));
    EXPECT_EQ(responder.lastPrompt().captions(), QStringList{QStringLiteral("Aceptar")});
}

TEST_F(Dialogs_, InputQueryAndInputBox)
{
    // The three answers are used in order: the first query accepts, the second is cancelled, and
    // the last cancel goes to inputBox.
    responder.answerInput(QStringLiteral("SQL004")).cancelInput().cancelInput();
    QString name = QStringLiteral("SQL001");
    EXPECT_TRUE(Dialogs::inputQuery(QStringLiteral("Consulta"), QStringLiteral("Nombre"), name));
    EXPECT_EQ(name, QStringLiteral("SQL004"));
    // The prompt carries the text the variable held before the call, which is what the user would
    // see to start with.
    EXPECT_EQ(responder.lastPrompt().value, QStringLiteral("SQL001"));

    EXPECT_FALSE(Dialogs::inputQuery(QStringLiteral("Consulta"), QStringLiteral("Nombre"), name));
    // A cancel leaves the variable as the previous answer set it.
    EXPECT_EQ(name, QStringLiteral("SQL004"));
    // inputBox has no way to report a cancel, so it returns the default. It goes through the same
    // kind of prompt as inputQuery.
    EXPECT_EQ(Dialogs::inputBox(QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(responder.lastPrompt().kind, DialogKind::inputQuery);
    EXPECT_EQ(responder.lastPrompt().captions(), (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));
}

// The open dialog starts at the file given and hands back the one chosen; a cancel keeps it.
TEST_F(Dialogs_, OpenFileStartsAtTheFileAndReturnsTheChoice)
{
    responder.answerInput(QStringLiteral("/datos/informe.pdf")).cancelInput();
    QString file = QStringLiteral("/datos/antes.txt");
    EXPECT_TRUE(Dialogs::openFile(QStringLiteral("Archivo a Adicionar"), file));
    EXPECT_EQ(file, QStringLiteral("/datos/informe.pdf"));
    EXPECT_EQ(responder.lastPrompt().kind, DialogKind::openFile);
    EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Archivo a Adicionar"));
    EXPECT_EQ(responder.lastPrompt().value, QStringLiteral("/datos/antes.txt"));

    // This second call takes the queued cancel.
    EXPECT_FALSE(Dialogs::openFile(QStringLiteral("Archivo a Adicionar"), file));
    EXPECT_EQ(file, QStringLiteral("/datos/informe.pdf"));

    // The colour dialog starts at the colour it is given and answers in the INI files' text form.
    responder.answerInput(QStringLiteral("$00FF8000")).cancelInput();
    // A named colour, so the prompt is expected to carry its name and not its number. The answer
    // comes as text in hexadecimal, "$00FF8000", and must arrive as the number 0x00FF8000.
    TColor color = clInfoBk;
    EXPECT_TRUE(Dialogs::chooseColor(QStringLiteral("ColorGrilla"), color));
    EXPECT_EQ(color, 0x00FF8000);
    EXPECT_EQ(responder.lastPrompt().kind, DialogKind::chooseColor);
    EXPECT_EQ(responder.lastPrompt().value, QStringLiteral("clInfoBk"));
    EXPECT_FALSE(Dialogs::chooseColor(QStringLiteral("ColorGrilla"), color));
    EXPECT_EQ(color, 0x00FF8000);
}

// Departures from the script are failures, and the code under test gets the escape answer.
TEST(ScriptedResponderTest, DeparturesAreFailures)
{
    Application application;
    // Declared outside the block because the responder still reports a failure while it is being
    // destroyed.
    int failures = 0;
    {
        ScriptedResponder responder;
        // Sends failures to the counter, so the departures provoked below do not fail this test.
        responder.setOnFailure([&](const QString&) { ++failures; });
        // Nothing is queued, so the box is unexpected.
        EXPECT_EQ(Dialogs::messageBox(QStringLiteral("?"), QString(), MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(failures, 1);

        // Here an answer is waiting, but for another text.
        responder.expect(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), IDYES);
        EXPECT_EQ(Dialogs::messageBox(QStringLiteral("Otra cosa"), QString(), MB_YESNOCANCEL), IDCANCEL);
        EXPECT_EQ(failures, 2);

        // A Yes and No box has no Retry button, so the queued answer cannot be given.
        responder.answer(IDRETRY);
        EXPECT_EQ(Dialogs::messageBox(QStringLiteral("?"), QString(), MB_YESNO), mrNone);
        EXPECT_EQ(failures, 3);

        // Typed text does not fit a dialog of buttons; further down, a button result does not fit
        // a query for text.
        responder.answerInput(QStringLiteral("x"));
        EXPECT_EQ(Dialogs::messageDlg(QStringLiteral("?"), mtError, mbOK), mrOk);
        EXPECT_EQ(failures, 4);

        responder.answer(mrOk);
        QString value = QStringLiteral("v");
        EXPECT_FALSE(Dialogs::inputQuery(QStringLiteral("C"), QStringLiteral("P"), value));
        EXPECT_EQ(failures, 5);
        // A prompt is recorded even when it ends in a failure.
        EXPECT_EQ(responder.prompts().size(), 5);

        // Left unused on purpose: an answer nobody asked for is the sixth failure, raised when the
        // block ends.
        responder.answer(mrOk);
    }
    EXPECT_EQ(failures, 6);
}

TEST(ScriptedResponderTest, RestoresTheResponderItReplaced)
{
    DialogResponder& screen = Dialogs::responder();
    {
        ScriptedResponder outer;
        {
            // Responders nest like the blocks that hold them, so each must put back the one it
            // found and not simply the screen.
            ScriptedResponder inner;
            EXPECT_EQ(&Dialogs::responder(), &inner);
        }
        EXPECT_EQ(&Dialogs::responder(), &outer);
    }
    EXPECT_EQ(&Dialogs::responder(), &screen);
}

} // namespace
