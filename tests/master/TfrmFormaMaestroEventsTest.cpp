/*
 * Checks how the master form reacts to events outside a query: hints, data changes, the connection
 * caption and a refused launch. The handlers are called directly or reached through synthetic
 * events, and the tests then read the form's controls and the prompts recorded by the fixture's
 * responder. Steps that the form keeps protected are reached through a small descendant. Before a
 * handler runs, the controls are put into a state it would have to change, so an untouched control
 * cannot pass for a correct one.
 */
#include "framework/controls/TVNavegador.h"
#include "framework/data/SDataSource.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Registry.h"
#include "platform/ui/Color.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NavButton.h"
#include "tests/master/MasterFormFixture.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

namespace {

// The event is sent straight to the control, without moving the real pointer. sendEvent returns
// after the event has been handled, so the panel can be read at once.
void enter(QWidget* control)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(control, &event);
}

void leave(QWidget* control)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(control, &event);
}

// The status panel shows the application's hint, the hint of the control under the pointer, or
// the idle text.
TEST_F(MasterFormTest, TheStatusPanelShowsHintsAndTheIdleText)
{
    show();
    application.setHint(QStringLiteral("Guarda el registro"));
    EXPECT_EQ(form->PD->text(), QStringLiteral("Guarda el registro"));
    application.setHint(QString());
    EXPECT_EQ(form->PD->text(), TfrmFormaMaestro::TextoEstado);

    QWidget* firstButton = form->VNvgdrFrm->button(nbFirst);
    for (QWidget* control : {static_cast<QWidget*>(form->SpdBttnGraph), static_cast<QWidget*>(form->ImgVorlix), firstButton}) {
        enter(control);
        EXPECT_EQ(form->PD->text(), control->toolTip()) << control->objectName().toStdString();
        leave(control);
        EXPECT_EQ(form->PD->text(), TfrmFormaMaestro::TextoEstado);
    }
    // A text other than the idle one is needed here, otherwise a reset to the idle text would go
    // unnoticed.
    form->PD->setText(QStringLiteral("antes"));
    form->SpFiltroFecha->setToolTip(QString());
    enter(form->SpFiltroFecha);
    EXPECT_EQ(form->PD->text(), QStringLiteral("antes")) << "a control without a hint changes nothing";
}

// On its own, the data change does the editing steps of the after-open hook and nothing else.
TEST_F(MasterFormTest, ADataChangeSetsEditingByTheRecordCountAlone)
{
    int keptOpens = 0;
    // Installed before show(), so the form finds it when it starts. Together with the text in
    // Panel4 it shows whether a data change ran the whole after-open hook: the counter would rise
    // or the text would be replaced.
    designations.setAfterOpen([&](DataSet&) { ++keptOpens; });
    show();
    form->DBQbe1->Vquery(QString());
    ASSERT_GT(designations.recordCount(), 0);
    const int opens = keptOpens;
    form->Panel4->setText(QStringLiteral("x"));
    form->dtsFrm->setAutoEdit(false);
    form->dtsFrmDataChange(form->dtsFrm, nullptr);
    EXPECT_TRUE(form->dtsFrm->autoEdit());
    EXPECT_EQ(form->Panel4->text(), QStringLiteral("x"));
    EXPECT_EQ(keptOpens, opens);

    modulo.gStPermEditar = QStringLiteral("N");
    form->dtsFrm->setAutoEdit(false);
    form->dtsFrmDataChange(form->dtsFrm, nullptr);
    EXPECT_FALSE(form->dtsFrm->autoEdit());

    // The right is given back first, so that only the empty result can switch editing off. The
    // edit button is enabled by hand for the same reason.
    modulo.gStPermEditar = QStringLiteral("S");
    designations.close();
    designations.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE 1 = 0"));
    designations.open();
    form->VNvgdrFrm->button(nbEdit)->setEnabled(true);
    form->dtsFrmDataChange(form->dtsFrm, nullptr);
    EXPECT_FALSE(form->dtsFrm->autoEdit());
    EXPECT_FALSE(form->VNvgdrFrm->button(nbEdit)->isEnabled());
}

// A descendant of the master form, as the module's screens are, that reaches the start-up's steps.
class FormaDescendiente : public TfrmFormaMaestro {
public:
    using TfrmFormaMaestro::MostrarConexion;
    using TfrmFormaMaestro::ValidarLanzamiento;
};

TEST_F(MasterFormTest, WithoutAUserTheLaunchIsRefused)
{
    // This form is never shown; the check is called on its own. The expected prompt is queued
    // first because it is answered during the call.
    FormaDescendiente forma;
    responder->expect(QStringLiteral("VorliX\rNo Existe Usuario de Conexión a VorliX!!"), mrOk);
    EXPECT_FALSE(forma.ValidarLanzamiento(QStringLiteral("mensaje"), true, false));
    EXPECT_EQ(responder->lastPrompt().kind, DialogKind::messageDlg);
    EXPECT_EQ(responder->lastPrompt().icon, DialogIcon::error);
}

struct CaptionCase {
    const char* engine;
    const char* caption;
    TColor colour;
};

// "ORA" names its server where the others name their database; three engines have a colour.
TEST_F(MasterFormTest, TheConnectionCaptionAndColourFollowTheEngine)
{
    FormaDescendiente forma;
    const TColor before = Color::controlColor(*forma.pnlMotor);
    // The same two arguments land in different places. For ORA, SRV1 is the server and the base
    // stays blank; for the other two, SRV1 is the base and X the server.
    const CaptionCase cases[] = {
        {"ORA", "    Motor :ORA  Base :  Servidor : SRV1     Protocolo: DCOM", clRed},
        {"MSSQL", "    Motor :MSSQL  Base :SRV1  Servidor : X     Protocolo: DCOM", clBlue},
        {"PG", "    Motor :PG  Base :SRV1  Servidor : X     Protocolo: DCOM", clGreen},
    };
    for (const CaptionCase& c : cases) {
        forma.MostrarConexion(QLatin1String(c.engine), QStringLiteral("SRV1"), QStringLiteral("X"));
        EXPECT_EQ(forma.InfoBde->text(), QLatin1String(c.caption));
        EXPECT_EQ(Color::controlColor(*forma.pnlMotor), c.colour) << c.engine;
    }
    // A new form is used because the first one was left green by the last case, which would hide
    // that an engine without a colour changes nothing.
    FormaDescendiente otra;
    otra.MostrarConexion(QStringLiteral("SQLITE"), QStringLiteral("demo"), QStringLiteral("X"));
    EXPECT_EQ(Color::controlColor(*otra.pnlMotor), before);
}

// A dialog that cannot be shown: the first question raises, the later ones go to the script.
class FirstPromptFails : public DialogResponder {
public:
    // Puts itself in front of the responder in use and keeps the one it replaced; the destructor
    // puts that one back, so the object must not outlive it.
    explicit FirstPromptFails(DialogResponder& next) : next_(next), previous_(Dialogs::install(this)) {}
    ~FirstPromptFails() override { Dialogs::install(previous_); }
    DialogAnswer respond(const DialogPrompt& prompt) override
    {
        if (failed_++ == 0)
            throw Exception(QStringLiteral("no se pudo mostrar el mensaje"));
        return next_.respond(prompt);
    }

private:
    DialogResponder& next_;
    DialogResponder* previous_;
    // Counts the questions asked, not the failures: only the first, at 0, raises, and it never
    // reaches the script.
    int failed_ = 0;
};

TEST_F(MasterFormTest, WhenTheRefusalCannotBeShownTheFallbackBoxSaysWhy)
{
    // Prepares a refused launch: the parameter switches the check on, and the registry holds
    // HANDLE 999 and ADMON 0 while the rights end in 12345.
    engine->execute(QStringLiteral("UPDATE SV_CONFI SET VAL_PARA = 'S' WHERE NOM_PARA = 'VALIDAR_LANZAMIENTO'"), {});
    modulo.gStDerechos = QStringLiteral("1CSSSSSSSSS12345");
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\VORLIX\\VZELVANT"), true));
    registry.writeInteger(QStringLiteral("HANDLE"), 999);
    registry.writeInteger(QStringLiteral("ADMON"), 0);
    // Created before show(), so it meets the first prompt, and destroyed when the test body ends,
    // before the fixture is torn down.
    FirstPromptFails failing(*responder);
    responder->expect(QStringLiteral("VorliX\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"), mrOk);
    show();
    EXPECT_EQ(responder->lastPrompt().caption, form->TituloForma());
    EXPECT_EQ(responder->lastPrompt().icon, DialogIcon::error);
    EXPECT_TRUE(application.terminated());
}

} // namespace
