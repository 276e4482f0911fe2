/*
 * Runs the master form's start-up against a test engine and checks what it leaves in the form, in
 * modulo, in the main dataset and in the prompts shown. The fixture supplies these shared objects,
 * and show() sets the start-up going, so a test arranges table rows, globals, registry values,
 * child controls and dataset handlers before that call. Prompts are answered by the responder,
 * whose answers are queued before the action that asks. Later tests use the started form to check
 * error reporting, deletion and empty results.
 */
#include "framework/controls/TVNavegador.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TVDatasetLog.h"
#include "lookup/TVNivel.h"
#include "lookup/TVPField.h"
#include "lookup/TVXDBQbe.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Registry.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/NavButton.h"
#include "services/TVNotas.h"
#include "tests/master/MasterFormFixture.h"
#include "tests/support/TestTaskAdministrator.h"

namespace {

bool anyContains(const QStringList& texts, const QString& part)
{
    for (const QString& text : texts)
        if (text.contains(part))
            return true;
    return false;
}

// Counts the audit rows of one operation directly in the engine, so the result does not depend on
// what the form or its datasets hold. The cast to int lets callers compare with plain integer
// literals.
int logRows(Engine& engine, const QString& operation)
{
    return int(engine.select(QStringLiteral("SELECT * FROM GN_LOGBO WHERE TIP_OPER = ?"), {operation}).size());
}

TEST_F(MasterFormTest, ASignedOnStartUpFillsCompaniesOpensTheDataAndShowsTheConnection)
{
    show();
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_EQ(modulo.gStUsuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(modulo.gStEmpresa, QStringLiteral("1"));
    EXPECT_EQ(application.tag(), 1);
    EXPECT_EQ(form->cmbEmpresa->count(), 2);
    EXPECT_EQ(form->cmbEmpresa->Codigos().commaText(), QStringLiteral("1,2"));
    EXPECT_TRUE(designations.active());
    // The panel is compared with the dataset's own count, not a fixed number, so the check holds
    // whatever number of records the start-up opens.
    EXPECT_EQ(form->Panel4->text(), QString::number(designations.recordCount()));
    EXPECT_EQ(form->pnlPrograma->text(), QStringLiteral("VZELVANT"));
    EXPECT_TRUE(form->pnlUsuario->text().startsWith(QStringLiteral("ADMIN:")));
    EXPECT_TRUE(form->InfoBde->text().startsWith(QStringLiteral("    Motor :")));
    EXPECT_TRUE(form->InfoBde->text().endsWith(QStringLiteral("     Protocolo: DCOM")));
    EXPECT_FALSE(form->VNvgdrFrm->confirmDelete()) << "the form asks itself";
    EXPECT_EQ(form->VDtstLgFrm->DataSet(), &designations);
}

TEST_F(MasterFormTest, TheLookupButtonsOfTheFormGetTheirGlyphsAndItsConnection)
{
    // Both buttons must exist before show(), since it is the start-up that finds the form's lookup
    // buttons and sets them up.
    auto* empleado = new TVPField(form.get());
    empleado->setObjectName(QStringLiteral("VPFEmpleado"));
    auto* nivel = new TVNivel(form.get());
    nivel->setObjectName(QStringLiteral("VNvlNivel"));
    // Starts at a size other than 28 by 28, so the size check below proves that the start-up
    // resized the button.
    nivel->resize(24, 24);
    show();
    EXPECT_EQ(empleado->Servidor(), form->DCOMCnction);
    const struct {
        SpeedButton* boton;
        const char* recurso;
    } botones[] = {{empleado, "VPFIELD"}, {nivel, "VNivel"}};
    for (const auto& b : botones) {
        EXPECT_EQ(b.boton->size(), QSize(28, 28)) << b.recurso;
        EXPECT_EQ(b.boton->numGlyphs(), 2) << b.recurso;
        // The glyphs are compared as images because QPixmap has no equality operator.
        EXPECT_EQ(b.boton->glyph().toImage(), Glyphs::bitmap(QLatin1String(b.recurso)).toImage()) << b.recurso;
    }
}

// The start-up hands the notes button the connection, the user and the form, and its glyph tells
// whether the form has notes of its own.
TEST_F(MasterFormTest, TheNotesButtonShowsWhetherTheFormHasNotes)
{
    // The resource holds two cells side by side and the button shows one glyph, so only the first
    // cell is compared.
    const auto glyphOf = [](const char* name) { return Glyphs::cells(Glyphs::bitmap(QLatin1String(name)), 2).at(0).toImage(); };
    // The note is filed under the form's object name, the same value the button later reports as
    // Forma(), and must be in the table before the start-up chooses the glyph.
    engine->execute(QStringLiteral("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, TIP_ALER, USU_NOTA) "
                                   "VALUES (:F, 1, 'Tema', 'G', 'DIGITA')"),
                    {form->objectName()});
    show();
    EXPECT_EQ(form->NotasVorlix->Servidor(), form->DCOMCnction);
    EXPECT_EQ(form->NotasVorlix->Usuario(), QStringLiteral("ADMIN"));
    EXPECT_EQ(form->NotasVorlix->Forma(), form->objectName());
    EXPECT_EQ(form->NotasVorlix->glyph().toImage(), glyphOf("NOTASB"));

    engine->execute(QStringLiteral("DELETE FROM GN_NOTAS"), {});
    // Deleting the rows does not touch the button; this call makes it look at the table again and
    // go from NOTASB back to NOTAS.
    form->NotasVorlix->ActualizarGlifoNotas();
    EXPECT_EQ(form->NotasVorlix->glyph().toImage(), glyphOf("NOTAS"));
}

TEST_F(MasterFormTest, ARefusedSignOnStopsWithTheServersMessage)
{
    // Changed before show(), because the start-up signs on with it.
    modulo.gStClaveCarga = QStringLiteral("otra clave");
    responder->answer(mrOk);
    show();
    // An assertion that stops the test, since the next check reads the last prompt and needs one
    // to exist.
    ASSERT_EQ(responder->prompts().size(), 1);
    EXPECT_TRUE(responder->lastPrompt().text.startsWith(QStringLiteral("Error al iniciar sesión: Usuario o clave no válidos")))
        << responder->lastPrompt().text.toStdString();
    EXPECT_FALSE(designations.active());
    EXPECT_EQ(form->cmbEmpresa->count(), 0);
}

TEST_F(MasterFormTest, NoCompaniesLeavesTheFormWithoutCompanyAndData)
{
    // The user still signs on but has no company left, so this takes a different path from the
    // refused sign-on: its own message, then the rest of the start-up.
    engine->execute(QStringLiteral("DELETE FROM SV_USEMP WHERE COD_USUA = 'ADMIN'"), {});
    responder->expect(QStringLiteral("No encontró el archivo del sistema de empresas. Verifique!!!"), mrOk);
    show();
    EXPECT_EQ(responder->lastPrompt().caption, QString());
    EXPECT_EQ(form->cmbEmpresa->count(), 0);
    EXPECT_FALSE(designations.active());
    // Becomes true once one navigator button has a mouse-enter handler. The hook is a sign that
    // the start-up carried on after the company message instead of returning early.
    bool navigatorHooked = false;
    for (QObject* child : form->VNvgdrFrm->children())
        if (auto* button = qobject_cast<NavButton*>(child))
            navigatorHooked = navigatorHooked || bool(button->onMouseEnter());
    EXPECT_TRUE(navigatorHooked) << "step 18 still runs";
}

TEST_F(MasterFormTest, ConnectionKindDcomUsesTheClassicIdentityAndAnyOtherTheNetOne)
{
    show();
    EXPECT_EQ(form->DCOMCnction->serverName(), modulo.gStProgIdDcom);
    EXPECT_EQ(form->DCOMCnction->ServerNameNet(), QString());
    // Lower case on purpose: "dcom" counts as another kind, so the comparison is case-sensitive
    // and the form takes the net identity.
    modulo.gStConexion = QStringLiteral("dcom");
    // A new form is needed to run the start-up again with the changed setting.
    createForm();
    show();
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_EQ(form->DCOMCnction->serverName(), modulo.gStProgIdNet);
    EXPECT_EQ(form->DCOMCnction->ServerNameNet(), modulo.gStProgIdNet);
    EXPECT_EQ(form->DCOMCnction->ServerGUIDNet(), modulo.gStGuidNet);
}

// The launch hand-off: the administrator writes the launch number and its window before starting
// the module; the module answers with its own window, and the key is used up.
class LaunchHandOffTest : public MasterFormTest {
protected:
    // The first argument is the launch number, despite its name, and goes to HANDLE; the
    // administrator's window goes to ADMON. A failed assertion here leaves only this helper, and
    // the calling test goes on.
    void writeLaunch(int handle, qint64 admon)
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\VORLIX\\VZELVANT"), true));
        registry.writeInteger(QStringLiteral("HANDLE"), handle);
        registry.writeInteger(QStringLiteral("ADMON"), int(admon));
    }
    static bool keyLeft() { return Registry().keyExists(QStringLiteral("\\SOFTWARE\\VORLIX\\VZELVANT")); }
};

TEST_F(LaunchHandOffTest, AMatchingNumberStartsAndTellsTheAdministrator)
{
    TestTaskAdministrator administrator(5150);
    // The launch number follows the nine flags of the rights string. The 12345 here equals the
    // HANDLE value written next, so the launch is accepted.
    modulo.gStDerechos = QStringLiteral("1CSSSSSSSSS12345");
    writeLaunch(12345, 5150);
    show();
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_FALSE(application.terminated());
    EXPECT_EQ(modulo.gInHandleAdmon, 5150);
    const auto messages = administrator.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, 1029u);
    // The module sends its own window in wParam, which is how the administrator learns it; lParam
    // stays 0.
    EXPECT_EQ(messages[0].wParam, quint64(form->winId()));
    EXPECT_EQ(messages[0].lParam, 0u);
    EXPECT_FALSE(keyLeft());
}

TEST_F(LaunchHandOffTest, ARefusedNumberWithTheServersCheckShowsTheMessageAndTerminates)
{
    TestTaskAdministrator administrator(5150);
    // Switches the server's check on. With it, 999 against the 12345 of the rights string ends the
    // program before the data is opened; the next test leaves the setting alone and the same 999
    // is let through.
    engine->execute(QStringLiteral("UPDATE SV_CONFI SET VAL_PARA = 'S' WHERE NOM_PARA = 'VALIDAR_LANZAMIENTO'"), {});
    modulo.gStDerechos = QStringLiteral("1CSSSSSSSSS12345");
    writeLaunch(999, 5150);
    responder->expect(QStringLiteral("VorliX\rEl programa debe iniciarse desde el administrador de tareas"), mrOk);
    show();
    EXPECT_TRUE(application.terminated());
    EXPECT_TRUE(administrator.messages().empty());
    EXPECT_FALSE(designations.active());
    // The key is used up on refusal too, so a later start cannot pick up the old number.
    EXPECT_FALSE(keyLeft());
}

TEST_F(LaunchHandOffTest, ARefusedNumberWithoutTheCheckStartsWithoutAnyMessage)
{
    TestTaskAdministrator administrator(5150);
    writeLaunch(999, 5150);
    show();
    EXPECT_TRUE(responder->prompts().isEmpty()) << promptTexts().join(u'|').toStdString();
    EXPECT_FALSE(application.terminated());
    // Starting is not the same as being accepted: the form opens its data, but the administrator
    // is not told.
    EXPECT_TRUE(administrator.messages().empty());
    EXPECT_TRUE(designations.active());
    EXPECT_FALSE(keyLeft());
}

TEST_F(MasterFormTest, ErrorsReachTheErrorLibraryWithTheirKindLetterAndTheCursorComesBack)
{
    show();
    struct Case {
        std::exception_ptr error;
        QString kind;
    };
    // Three specific error classes have letters of their own; a plain Exception, which is none of
    // them, falls to X.
    const std::vector<Case> cases = {
        {std::make_exception_ptr(EConvertError(QStringLiteral("'abc' no es una fecha válida"))), QStringLiteral("C")},
        {std::make_exception_ptr(EDatabaseError(QStringLiteral("Campo requerido"))), QStringLiteral("D")},
        {std::make_exception_ptr(EOutOfResources(QStringLiteral("Sin recursos"))), QStringLiteral("R")},
        {std::make_exception_ptr(Exception(QStringLiteral("Otro error"))), QStringLiteral("X")},
    };
    for (const Case& c : cases) {
        responder->answer(mrOk);
        // The hourglass is set again for each case, so finding the default cursor afterwards
        // proves that the handler reset it.
        application.setCursor(crHourGlass);
        application.handleException(c.error);
        EXPECT_TRUE(responder->lastPrompt().text.contains(QStringLiteral("Tipo de error: ") + c.kind))
            << responder->lastPrompt().text.toStdString();
        EXPECT_EQ(application.cursor(), crDefault);
    }
    responder->answer(mrOk);
    // With no exception to classify, the handler must not rethrow the null pointer; it reports
    // kind G.
    form->AppException(form.get(), nullptr);
    EXPECT_TRUE(responder->lastPrompt().text.contains(QStringLiteral("Tipo de error: G")));
}

TEST_F(MasterFormTest, OutOfMemoryNeverReachesTheErrorLibraryAndNeverCrashes)
{
    show();
    responder->answer(mrOk);
    application.handleException(std::make_exception_ptr(EOutOfMemory(QStringLiteral("Sin memoria"))));
    // Exactly one prompt: the user is still told, but by a route that leaves out the error
    // library's "Tipo de error" text.
    ASSERT_EQ(responder->prompts().size(), 1);
    EXPECT_FALSE(responder->lastPrompt().text.contains(QStringLiteral("Tipo de error")));
}

TEST_F(MasterFormTest, DeletingAsksFirstAndTheKeptHandlersRunUnderTheHooks)
{
    int keptOpens = 0;
    int keptDeletes = 0;
    // Set before show(), so that the form finds these handlers when it installs its own and has to
    // call them from there.
    designations.setAfterOpen([&](DataSet&) { ++keptOpens; });
    designations.setBeforeDelete([&](DataSet&) { ++keptDeletes; });
    show();
    EXPECT_EQ(keptOpens, 1);
    // The start-up opens the company empty; the user's query brings its records.
    form->DBQbe1->Vquery(QString());
    const int before = designations.recordCount();
    ASSERT_GT(before, 0);

    responder->expect(QStringLiteral("Eliminar Registro ?"), mrCancel);
    // Cancelling surfaces as EAbort, thrown before the kept handler runs: the record stays,
    // keptDeletes is still 0 and no audit row is written.
    EXPECT_THROW(designations.deleteRecord(), EAbort);
    EXPECT_EQ(responder->lastPrompt().caption, QStringLiteral("Confirmación"));
    EXPECT_EQ(designations.recordCount(), before);
    EXPECT_EQ(keptDeletes, 0);
    EXPECT_EQ(logRows(*engine, QStringLiteral("D")), 0);

    // The same deletion, now confirmed: one record fewer, one call of the kept handler and one
    // audit row.
    responder->expect(QStringLiteral("Eliminar Registro ?"), mrOk);
    designations.deleteRecord();
    EXPECT_EQ(designations.recordCount(), before - 1);
    EXPECT_EQ(keptDeletes, 1);
    EXPECT_EQ(logRows(*engine, QStringLiteral("D")), 1) << "the audit row is the audit trail's";
}

TEST_F(MasterFormTest, AnEmptyResultTakesEditingAwayUntilRecordsComeBack)
{
    show();
    designations.close();
    // A condition that is never true gives an open dataset with its columns but no records, which
    // differs from a closed one.
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE 1 = 0"));
    designations.open();
    EXPECT_FALSE(form->dtsFrm->autoEdit());
    EXPECT_FALSE(form->VNvgdrFrm->button(nbEdit)->isEnabled());
    EXPECT_EQ(form->Panel4->text(), QStringLiteral("0"));
    designations.close();
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1"));
    designations.open();
    // Reopening with records is enough to restore editing; the form needs no new start-up or
    // reading of rights.
    EXPECT_TRUE(form->dtsFrm->autoEdit());
}

TEST_F(MasterFormTest, SizeLimitsFollowTheHost)
{
    // Height comes first, then width. The form keeps 18 below the host's height and 2 below its
    // width: 600 gives 582 and 800 gives 798.
    form->CambiarTamano(600, 800);
    EXPECT_EQ(form->maximumHeight(), 582);
    EXPECT_EQ(form->maximumWidth(), 798);
    // Changes the height alone, by the same margin: 500 - 18 = 482.
    form->CambiarAltura(500);
    EXPECT_EQ(form->maximumHeight(), 482);
}

} // namespace
