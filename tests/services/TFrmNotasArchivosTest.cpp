/*
 * Tests the parts of the notes form that hang on a note: its attached files, its mail recipients
 * and its printing. Each test starts from note 1, stored by the fixture, opens the form modally
 * with a script and works on its datasets and buttons. Results are then read from the server with
 * contar, or from what the desktop opener and the printer library received. Prompts are answered
 * through responder, which must be prepared before the action that raises them.
 */
#include "tests/services/NotasFixture.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/TVSiblingLibraries.h"
#include "platform/system/Launcher.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/NavButton.h"
#include "siblings/LlamadaHermana.h"

#include <QFile>

namespace {

class TFrmNotasArchivosTest : public NotasTest {
protected:
    void SetUp() override
    {
        // The base class has to prepare its data first; the note is added to that.
        NotasTest::SetUp();
        nota(NotaPrueba(1));
    }

    Field& archivoCampo(TFrmNotas& forma, const char* nombre)
    {
        return forma.QryGnNfile->fieldByName(QString::fromLatin1(nombre));
    }

    // The buttons of the files' navigator that are enabled, in the navigator's order.
    static QList<NavigateBtn> habilitados(const TFrmNotas& forma)
    {
        QList<NavigateBtn> botones;
        // Just these five are looked at, so the lists compared below say nothing of other buttons.
        for (NavigateBtn boton : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
            if (forma.VNavegador2->button(boton)->isEnabled())
                botones << boton;
        return botones;
    }
};

// A new file row belongs to the current note and its user; the ellipsis of the path column picks
// the file; the row reaches the server as it is posted, and a row deleted in the list leaves the
// server at once as well.
TEST_F(TFrmNotasArchivosTest, FileRowsOfTheNoteGoToTheServerAsTheyAreWritten)
{
    const QString ruta = raiz.write(QStringLiteral("Acta de posesión.pdf"), "%PDF-1.4");
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        // At rest, with no files yet, the row buttons are enabled and post and cancel are not;
        // inserting reverses this.
        EXPECT_EQ(habilitados(f), (QList<NavigateBtn>{nbInsert, nbDelete, nbEdit}));
        f.QryGnNfile->insert();
        EXPECT_EQ(habilitados(f), (QList<NavigateBtn>{nbPost, nbCancel}));
        // The test has set nothing so far: these values are filled in by the form when the row is
        // inserted.
        EXPECT_EQ(archivoCampo(f, "ACT_USUA").asString(), QStringLiteral("ADMIN"));
        EXPECT_EQ(archivoCampo(f, "ACT_ESTA").asString(), QStringLiteral("A"));
        EXPECT_EQ(archivoCampo(f, "FOR_NOTA").asString(), QStringLiteral("FrmZelvant"));
        EXPECT_EQ(archivoCampo(f, "RMT_NOTA").asInteger(), 1);
        EXPECT_FALSE(archivoCampo(f, "ACT_HORA").isNull());
        archivoCampo(f, "DES_FILE").setAsString(QStringLiteral("Acta"));

        // No answer has been queued: on column 0 the button is not expected to ask for a file.
        f.DBGrid2->setSelectedIndex(0);
        f.DBGrid2EditButtonClick();
        f.DBGrid2->setSelectedIndex(1);
        // The blanks around the path are there to be trimmed; the field below must hold the bare
        // path.
        responder.answerInput(QStringLiteral("  ") + ruta + QStringLiteral(" "));
        f.DBGrid2EditButtonClick();
        EXPECT_EQ(responder.lastPrompt().kind, DialogKind::openFile);
        EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Archivo a Adicionar"));
        EXPECT_TRUE(responder.lastPrompt().value.isEmpty());
        EXPECT_EQ(archivoCampo(f, "RUT_FILE").asString(), ruta);
        f.QryGnNfile->post();
        // Counted while the form is still open, so the post itself must have written the row, not
        // the closing of the form.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NFILE WHERE RMT_NOTA = 1 AND DES_FILE = 'Acta'")), 1);
        EXPECT_EQ(f.QryGnNfile->recordCount(), 1);

        responder.expect(QStringLiteral("¿Borrar el registro?"), mrOk);
        f.VNavegador2->btnClick(nbDelete);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NFILE")), 0);
    });
}

// Opening a file hands only an existing, non-executable document of a known type to the desktop;
// anything else is reported in the notes' own box, and the form goes on.
TEST_F(TFrmNotasArchivosTest, OnlyDocumentsOpen)
{
    QStringList abiertos;
    // The opener is replaced for the whole process, so it is put back at the end of the test. It
    // only notes what it is given.
    Launcher::setOpener([&](const QString& destino) {
        abiertos << destino;
        return true;
    });
    const QString documento = raiz.write(QStringLiteral("acta.pdf"), "%PDF-1.4");
    // A known extension but an execute permission, so it must be refused for the permission. The
    // .sh file below is not given one and fails on its type instead.
    const QString ejecutable = raiz.write(QStringLiteral("truco.pdf"), "#!/bin/sh\n");
    QFile(ejecutable).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString programa = raiz.write(QStringLiteral("instalar.sh"), "#!/bin/sh\n");
    // Gives the path without creating the file.
    const QString ausente = raiz.file(QStringLiteral("no.pdf"));
    archivo(1, documento, QStringLiteral("1"));
    archivo(1, ejecutable, QStringLiteral("2"));
    archivo(1, programa, QStringLiteral("3"));
    archivo(1, ausente, QStringLiteral("4"));
    const QString prefijo = QStringLiteral("Error al Abrir el Archivo: No se abre ");
    const std::pair<QString, QString> rechazos[] = {
        {ejecutable, QStringLiteral(": el archivo es ejecutable")},
        {programa, QStringLiteral(": no se abren documentos de este tipo")},
        {ausente, QStringLiteral(": el documento no existe")},
    };
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        ASSERT_TRUE(f.QryGnNfile->locate(QStringLiteral("DES_FILE"), QStringLiteral("1")));
        f.AbrirArchivo();
        EXPECT_EQ(abiertos, QStringList{documento});
        for (const auto& [ruta, motivo] : rechazos) {
            SCOPED_TRACE(ruta.toStdString());
            ASSERT_TRUE(f.QryGnNfile->locate(QStringLiteral("RUT_FILE"), ruta));
            // The expected text is prefix, path and reason joined, so each refusal is checked for
            // its own cause.
            responder.expect(prefijo + ruta + motivo, mrOk);
            f.BitBtnAbrir->click();
            EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Notas Vorlix HCM"));
            EXPECT_EQ(responder.lastPrompt().icon, DialogIcon::error);
        }
    });
    // Still just the first document: none of the three refusals reached the opener.
    EXPECT_EQ(abiertos.size(), 1);
    Launcher::setOpener({});
}

// The employees of a mail are named only while the note rests; an identification with an active
// contract brings its company, any other keeps its value alone.
TEST_F(TFrmNotasArchivosTest, MailDetailsNameEmployeesOfActiveContracts)
{
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        SClientDataSet& correos = *f.QryGnConot;
        f.QryGnNotas->edit();
        // The note is being edited, so the insert fails with an exception; EventGuard::run catches
        // it and returns false.
        EXPECT_FALSE(EventGuard::run(&f, [&] { correos.insert(); }));
        EXPECT_EQ(correos.state(), DataSetState::Browse);
        // Back at rest, the note allows the same insert that was just refused.
        f.QryGnNotas->cancel();

        correos.insert();
        EXPECT_EQ(correos.fieldByName(QStringLiteral("FOR_NOTA")).asString(), QStringLiteral("FrmZelvant"));
        EXPECT_EQ(correos.fieldByName(QStringLiteral("RMT_NOTA")).asInteger(), 1);
        EXPECT_EQ(correos.fieldByName(QStringLiteral("ACT_USUA")).asString(), QStringLiteral("ADMIN"));
        // Setting the employee is enough to fill the company: COD_EMPR is read before the row is
        // posted.
        correos.fieldByName(QStringLiteral("COD_EMPL")).setAsFloat(1001);
        EXPECT_EQ(correos.fieldByName(QStringLiteral("COD_EMPR")).asInteger(), 1);
        correos.post();
        EXPECT_EQ(correos.fieldByName(QStringLiteral("DtfNmbEmpleado")).asString(), QStringLiteral("Gómez Restrepo Ana María"));

        correos.insert();
        // 1008 has no active contract, so the company stays null, yet the row can be posted.
        correos.fieldByName(QStringLiteral("COD_EMPL")).setAsFloat(1008);
        EXPECT_TRUE(correos.fieldByName(QStringLiteral("COD_EMPR")).isNull());
        correos.post();
    });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_CONOT WHERE RMT_NOTA = 1")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_CONOT WHERE COD_EMPL = 1008 AND COD_EMPR IS NULL")), 1);
}

// The print button hands the note printer the eight values of the selection the form shows; a
// printer library that is missing, or lacks its export, prints nothing and says nothing.
TEST_F(TFrmNotasArchivosTest, PrintingHandsTheNotePrinterItsEightArguments)
{
    // The test loads the printer library itself to read the record it keeps of its last call. The
    // Library object is held so that the function and the record stay valid.
    const Library impresora = LibraryLoader(QStringLiteral(VX_BUILD_LIB_DIR)).load(QStringLiteral("VQuNota.dll"));
    const auto ultima = impresora.resolveAs<decltype(&VQuUltimaLlamada)>("VQuUltimaLlamada");
    ASSERT_TRUE(ultima);
    // The count may already include calls made earlier in the process, so only the difference is
    // checked.
    const int antes = ultima()->Llamadas;
    // A recognisable value, looked for below as the first argument.
    application.setHandle(4242);
    SDCOMConnection& servidor = conexion();
    QString comando;
    runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
        auto& notas = static_cast<TFrmNotas&>(f);
        // Taken before printing, to compare with the query text that arrives as the last argument.
        comando = notas.QryGnNotas->commandText();
        notas.SpeedButton1->click();
        // An empty directory, so the library cannot be found.
        TempDir vacia;
        notas.ImprimirNotas(TVSiblingLibraries(LibraryLoader(vacia.path())));
        // A real library under the printer's name, but without the export the form needs.
        QFile::copy(QStringLiteral(VX_TEST_LIBRARY), vacia.file(QStringLiteral("vqunota.so")));
        notas.ImprimirNotas(TVSiblingLibraries(LibraryLoader(vacia.path())));
        f.setModalResult(mrOk);
    });
    // Opened for one record, RMT_REGI 6; these two values must reach the printer as well.
    nuevaForma()->PGenerarNotas(nullptr, &servidor, QStringLiteral("ADMIN"), Forma, QStringLiteral("Seccionales"),
                                QStringLiteral("RMT_REGI"), QStringLiteral("Consecutivo"), QStringLiteral("6"));

    const LlamadaHermana& llamada = *ultima();
    // Exactly one more call: the button's. The two attempts with the other loaders added none.
    EXPECT_EQ(llamada.Llamadas, antes + 1);
    EXPECT_EQ(llamada.Exportacion, QStringLiteral("PImprimirNota"));
    // The connection is compared by address, written as text, so it must be the very object given
    // to the form.
    EXPECT_EQ(llamada.Argumentos,
              QStringList({VQu::TextoArgumento(quintptr(4242)), VQu::TextoArgumento(static_cast<const Connection*>(&servidor)),
                           QStringLiteral("ADMIN"), QStringLiteral("FrmZelvant"), QStringLiteral("RMT_REGI"),
                           QStringLiteral("6"), QString(), comando}));
    EXPECT_TRUE(comando.contains(QStringLiteral("UPPER(RTRIM(CON_CAMP)) = :PST_CON_CAMP")));
}

} // namespace
