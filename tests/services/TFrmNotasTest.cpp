#include "tests/services/NotasFixture.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/NavButton.h"

#include <QLabel>

namespace {

using TFrmNotasTest = NotasTest;

// Which notes a user sees: his own and the generic ones of the same form and, for a record, of the
// same field and value; a note of the whole form is not shown for a record, nor one of a record
// for the form. Values are compared whole, so a wildcard in a key finds nothing but itself.
TEST_F(TFrmNotasTest, TheFormShowsOwnAndGenericNotesOfTheFormOrTheRecord)
{
    const QString regi = QStringLiteral("RMT_REGI");
    nota(NotaPrueba(1));
    nota(NotaPrueba(2).de(QStringLiteral("DIGITA")));
    nota(NotaPrueba(3).de(QStringLiteral("DIGITA")).generica());
    nota(NotaPrueba(4).registro(regi, QStringLiteral("6")));
    nota(NotaPrueba(5).de(QStringLiteral("DIGITA")).generica().registro(regi, QStringLiteral("6")));
    nota(NotaPrueba(6).registro(regi, QStringLiteral("16")));
    nota(NotaPrueba(7).registro(regi, QStringLiteral("1_")));
    nota(NotaPrueba(1).enForma(QStringLiteral("FrmOtra")));
    struct Caso {
        const char* nombre;
        QString usuario;
        QString campo;
        QString valor;
        QList<int> vistas;
    };
    const Caso casos[] = {
        {"the form, its author", QStringLiteral("ADMIN"), QString(), QString(), {1, 3}},
        {"the form, another user", QStringLiteral("DIGITA"), QString(), QString(), {2, 3}},
        {"a record", QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("6"), {4, 5}},
        {"a record, user code in lower case", QStringLiteral("admin"), QStringLiteral("rmt_regi"), QStringLiteral("6"), {4, 5}},
        {"a key with a wildcard", QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("1%"), {}},
        {"a key holding an underscore", QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("1_"), {7}},
        {"a record without notes", QStringLiteral("CONSULTA"), QStringLiteral("RMT_REGI"), QStringLiteral("6"), {5}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto forma = nuevaForma();
        QList<int> vistas;
        generarNotas(*forma, caso.usuario, caso.campo, caso.valor, [&](TFrmNotas& f) { vistas = numeros(f); });
        EXPECT_EQ(vistas, caso.vistas);
        EXPECT_FALSE(forma->QryGnNotas->active());
    }
}

Field& campo(TFrmNotas& forma, const char* nombre)
{
    return forma.QryGnNotas->fieldByName(QString::fromLatin1(nombre));
}

// A new note of a record: its author and alternate are the user, it is a plain note of his own,
// its subject and value are the record's key, and its dates are the server's. Its number is the
// highest of the form plus one, whoever wrote that one, and a note of another form starts at 1.
TEST_F(TFrmNotasTest, ANewNoteStartsAsThePartSaysAndIsNumberedWithinItsForm)
{
    nota(NotaPrueba(4).de(QStringLiteral("DIGITA")));
    nota(NotaPrueba(9).enForma(QStringLiteral("FrmOtra")));
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("6"), [&](TFrmNotas& f) {
        f.QryGnNotas->insert();
        const std::pair<const char*, const char*> valores[] = {
            {"ALE_NOTA", "N"}, {"CUM_ALER", "N"}, {"COR_ALER", "N"},     {"MOS_NOTA", "S"},  {"TIP_ALER", "U"},
            {"USU_NOTA", "ADMIN"}, {"USU_ALTE", "ADMIN"}, {"FOR_NOTA", "FrmZelvant"}, {"CAM_NOTA", "RMT_REGI"},
            {"CON_CAMP", "6"},     {"TEM_NOTA", "6"},     {"ACT_USUA", "ADMIN"},      {"ACT_ESTA", "A"}};
        for (const auto& [nombre, valor] : valores)
            EXPECT_EQ(campo(f, nombre).asString(), QLatin1String(valor)) << nombre;
        EXPECT_TRUE(campo(f, "FEC_ALER").isNull());
        EXPECT_TRUE(campo(f, "PRI_ALER").isNull());
        EXPECT_TRUE(campo(f, "RMT_NOTA").isNull());
        f.QryGnNotas->post();
        EXPECT_EQ(campo(f, "RMT_NOTA").asInteger(), 5);
        EXPECT_EQ(f.RmtNota(), 5);
        f.QryGnNotas->append();
        campo(f, "TEM_NOTA").setAsString(QStringLiteral("Segunda"));
        f.QryGnNotas->post();
        EXPECT_EQ(campo(f, "RMT_NOTA").asInteger(), 6);
    });
    const auto guardadas = filas(QStringLiteral("SELECT RMT_NOTA, USU_NOTA, CON_CAMP, FEC_NOTA, ACT_HORA FROM GN_NOTAS "
                                                "WHERE FOR_NOTA = 'FrmZelvant' AND RMT_NOTA >= 5 ORDER BY RMT_NOTA"));
    ASSERT_EQ(guardadas.size(), 2u);
    EXPECT_EQ(guardadas[0][1].toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(guardadas[0][2].toString(), QStringLiteral("6"));
    const double ahora = DateTime::now().toDouble();
    for (int columna : {3, 4})
        EXPECT_NEAR(guardadas[0][size_t(columna)].toDateTime().toDouble(), ahora, 1.0 / 24) << columna;

    auto otra = nuevaForma();
    runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
        auto& notas = static_cast<TFrmNotas&>(f);
        notas.QryGnNotas->insert();
        campo(notas, "TEM_NOTA").setAsString(QStringLiteral("Primera"));
        notas.QryGnNotas->post();
        EXPECT_EQ(campo(notas, "RMT_NOTA").asInteger(), 1);
        f.setModalResult(mrOk);
    });
    otra->PGenerarNotas(nullptr, &conexion(), QStringLiteral("ADMIN"), QStringLiteral("FrmNueva"), QStringLiteral("Nueva"),
                        QString(), QString(), QString());
}

// A number another session took between the numbering and the apply is replaced by the next free
// one; the note reaches the server once, under that number.
TEST_F(TFrmNotasTest, ATakenNumberIsReplacedByTheNextFreeOne)
{
    nota(NotaPrueba(1).de(QStringLiteral("DIGITA")));
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        f.QryGnNotas->insert();
        campo(f, "TEM_NOTA").setAsString(QStringLiteral("Mía"));
        campo(f, "RMT_NOTA").setAsInteger(1);
        f.QryGnNotas->post();
        EXPECT_EQ(campo(f, "RMT_NOTA").asInteger(), 2);
        EXPECT_EQ(f.QryGnNotas->changeCount(), 0);
    });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = 'FrmZelvant' AND RMT_NOTA = 2 "
                                    "AND USU_NOTA = 'ADMIN'")),
              1);
}

// The rules refuse in their order, keep the note in its insert and send nothing to the server.
TEST_F(TFrmNotasTest, TheRulesBeforeAPostRefuseInTheirOrder)
{
    struct Caso {
        const char* nombre;
        std::function<void(TFrmNotas&)> preparar;
        QString mensaje;
    };
    const Caso casos[] = {
        {"alert without date or priority",
         [](TFrmNotas& f) {
             campo(f, "ALE_NOTA").setAsString(QStringLiteral("S"));
             campo(f, "PRI_ALER").clear();
         },
         QStringLiteral("No Existe Fecha de Control Para Cumplimiento de Alerta!!")},
        {"alert without priority",
         [](TFrmNotas& f) {
             campo(f, "ALE_NOTA").setAsString(QStringLiteral("S"));
             campo(f, "FEC_ALER").setAsDateTime(DateTime::encodeDate(2025, 3, 1));
             campo(f, "PRI_ALER").clear();
         },
         QStringLiteral("No Existe Prioridad de Alerta!!")},
        {"no subject", [](TFrmNotas& f) { campo(f, "TEM_NOTA").clear(); },
         QStringLiteral("No Existe Tema/Objeto de NOTA/ALERTA!!!")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto forma = nuevaForma();
        generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
            f.QryGnNotas->insert();
            campo(f, "TEM_NOTA").setAsString(QStringLiteral("Tema"));
            caso.preparar(f);
            EXPECT_EQ(errorDe([&] { f.QryGnNotas->post(); }), caso.mensaje);
            EXPECT_EQ(f.QryGnNotas->state(), DataSetState::Insert);
            f.QryGnNotas->cancel();
        });
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), 0);
}

// Ticking "Alertas" makes the note an alert of medium priority and offers its controls; clearing
// it empties date and priority and hides the note.
TEST_F(TFrmNotasTest, TheAlertFlagSetsItsCompanions)
{
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        f.QryGnNotas->insert();
        f.DBChckBxAlerta->click();
        f.QryGnNotas->updateRecord();
        EXPECT_EQ(campo(f, "ALE_NOTA").asString(), QStringLiteral("S"));
        EXPECT_EQ(campo(f, "PRI_ALER").asString(), QStringLiteral("1"));
        EXPECT_EQ(campo(f, "MOS_NOTA").asString(), QStringLiteral("S"));
        EXPECT_EQ(f.DBCCBPrio->currentText(), QStringLiteral("Media"));
        for (QWidget* control : std::initializer_list<QWidget*>{f.DBChckBxCumplida, f.DBEFEC_ALER, f.VxFchCumplir,
                                                                f.DBChckBxCorreo, f.DBCCBPrio, f.DBChckBxMOS_NOTA})
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        campo(f, "FEC_ALER").setAsDateTime(DateTime::encodeDate(2025, 3, 1));
        campo(f, "COR_ALER").setAsString(QStringLiteral("S"));

        f.DBChckBxAlerta->click();
        f.QryGnNotas->updateRecord();
        EXPECT_EQ(campo(f, "ALE_NOTA").asString(), QStringLiteral("N"));
        EXPECT_TRUE(campo(f, "FEC_ALER").isNull());
        EXPECT_TRUE(campo(f, "PRI_ALER").isNull());
        EXPECT_EQ(campo(f, "COR_ALER").asString(), QStringLiteral("N"));
        EXPECT_EQ(campo(f, "MOS_NOTA").asString(), QStringLiteral("N"));
        EXPECT_EQ(f.DBCCBPrio->currentIndex(), -1);
        EXPECT_FALSE(f.DBCCBPrio->isEnabled());
        f.QryGnNotas->cancel();
    });
}

// Another user's generic note is shown but offered for no change: the navigator has no edit or
// delete for it, typing starts no edit, and an edit asked for by code is refused.
TEST_F(TFrmNotasTest, AnotherUsersNoteIsShownButNotOfferedForAChange)
{
    nota(NotaPrueba(1));
    nota(NotaPrueba(2).de(QStringLiteral("DIGITA")).generica());
    auto forma = nuevaForma();
    generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
        ASSERT_TRUE(f.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), 2));
        EXPECT_FALSE(f.DBNvgNotas->visibleButtons().testFlag(nbEdit));
        EXPECT_FALSE(f.DBNvgNotas->visibleButtons().testFlag(nbDelete));
        EXPECT_TRUE(f.DBNvgNotas->visibleButtons().testFlag(nbInsert));
        EXPECT_FALSE(f.DtsGnNotas->autoEdit());
        EXPECT_FALSE(f.VNavegador2->button(nbInsert)->isEnabled());
        EXPECT_EQ(errorDe([&] { f.QryGnNotas->edit(); }),
                  QStringLiteral("Solo el autor de la nota puede modificarla o eliminarla"));
        EXPECT_EQ(errorDe([&] { f.QryGnNotas->deleteRecord(); }),
                  QStringLiteral("Solo el autor de la nota puede modificarla o eliminarla"));

        ASSERT_TRUE(f.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), 1));
        EXPECT_TRUE(f.DBNvgNotas->visibleButtons().testFlag(nbEdit));
        EXPECT_TRUE(f.DBNvgNotas->visibleButtons().testFlag(nbDelete));
        EXPECT_TRUE(f.VNavegador2->button(nbInsert)->isEnabled());
    });
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), 2);
}

// A note with files asks twice; No to the second keeps note and files, Yes removes the note with
// its files and mail details on the server.
TEST_F(TFrmNotasTest, DeletingANoteTakesItsFilesAndMailDetailsOrNothing)
{
    nota(NotaPrueba(1));
    nota(NotaPrueba(2));
    archivo(1, raiz.file(QStringLiteral("a.pdf")), QStringLiteral("Acta"));
    archivo(1, raiz.file(QStringLiteral("b.pdf")), QStringLiteral("Otra"));
    exec(QStringLiteral("INSERT INTO GN_CONOT (FOR_NOTA, RMT_NOTA, COD_EMPR, COD_EMPL) VALUES ('FrmZelvant', 1, 1, 1001)"));
    const QString pregunta = QStringLiteral("Desea Eliminar el Registro?");
    const QString archivos =
        QStringLiteral("La nota seleccionada contiene archivos asociados que serán eliminados.\r\nDesea continuar?");
    const auto borrar = [&](int numero) {
        auto forma = nuevaForma();
        generarNotas(*forma, QStringLiteral("ADMIN"), QString(), QString(), [&](TFrmNotas& f) {
            ASSERT_TRUE(f.QryGnNotas->locate(QStringLiteral("RMT_NOTA"), numero));
            // As from the navigator: a declined question stops the delete silently.
            EventGuard::run(&f, [&] { f.QryGnNotas->deleteRecord(); });
        });
    };

    responder.expect(pregunta, mrYes).expect(archivos, mrNo);
    borrar(1);
    EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Seccionales"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE RMT_NOTA = 1")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NFILE")), 2);

    responder.expect(pregunta, mrYes).expect(archivos, mrYes);
    borrar(1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE RMT_NOTA = 1")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NFILE")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_CONOT")), 0);

    responder.expect(pregunta, mrYes);
    borrar(2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")), 0);
}

// The single-note method shows one note of the user's own and offers only its changes.
TEST_F(TFrmNotasTest, TheSingleNoteIsTheUsersOwn)
{
    nota(NotaPrueba(1).registro(QStringLiteral("RMT_REGI"), QStringLiteral("6")));
    nota(NotaPrueba(2).de(QStringLiteral("DIGITA")).generica());
    struct Caso {
        int numero;
        QList<int> vista;
    };
    for (const Caso& caso : {Caso{1, {1}}, Caso{2, {}}}) {
        SCOPED_TRACE(caso.numero);
        auto forma = nuevaForma();
        QList<int> vista;
        QString titulo;
        runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
            vista = numeros(static_cast<TFrmNotas&>(f));
            titulo = f.windowTitle();
            EXPECT_EQ(static_cast<TFrmNotas&>(f).DBNvgNotas->visibleButtons(), NavButtonSet(nbDelete | nbEdit | nbPost | nbCancel));
            f.setModalResult(mrOk);
        });
        forma->PGenerarNotaUnica(nullptr, &conexion(), QStringLiteral("ADMIN"), Forma, QStringLiteral("Seccionales"),
                                 QStringLiteral("RMT_REGI"), QStringLiteral("Consecutivo"), QStringLiteral("6"), caso.numero);
        EXPECT_EQ(vista, caso.vista);
        EXPECT_EQ(titulo, QStringLiteral("FrmZelvant-Consecutivo-6"));
    }
}

// A note opened by number is one the user may read: his own, a generic one, one that alerts him;
// another user's private note opens empty. The answer tells whether a note was saved meanwhile.
TEST_F(TFrmNotasTest, ANoteByNumberIsOneTheUserMayRead)
{
    nota(NotaPrueba(1));
    nota(NotaPrueba(2).de(QStringLiteral("DIGITA")));
    nota(NotaPrueba(3).de(QStringLiteral("DIGITA")).generica());
    nota(NotaPrueba(4).de(QStringLiteral("DIGITA")).alertaA(QStringLiteral("ADMIN")));
    for (const auto& [numero, vista] : {std::pair{1, QList<int>{1}}, {2, QList<int>{}}, {3, QList<int>{3}}, {4, QList<int>{4}}}) {
        SCOPED_TRACE(numero);
        QList<int> vistas;
        runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
            vistas = numeros(static_cast<TFrmNotas&>(f));
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Nota"));
            f.setModalResult(mrOk);
        });
        EXPECT_EQ(nuevaForma()->PVerNota(nullptr, &conexion(), QStringLiteral("ADMIN"), QStringLiteral("FRMZELVANT"), numero),
                  QStringLiteral("N"));
        EXPECT_EQ(vistas, vista);
    }
    runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
        auto& notas = static_cast<TFrmNotas&>(f);
        notas.QryGnNotas->edit();
        notas.QryGnNotas->fieldByName(QStringLiteral("DES_NOT1")).setAsString(QStringLiteral("Visto"));
        notas.QryGnNotas->post();
        f.setModalResult(mrOk);
    });
    EXPECT_EQ(nuevaForma()->PVerNota(nullptr, &conexion(), QStringLiteral("ADMIN"), QStringLiteral("FRMZELVANT"), 1),
              QStringLiteral("S"));
}

// The captions and the status bar of the three methods that show the form.
TEST_F(TFrmNotasTest, CaptionsAndStatusPanels)
{
    nota(NotaPrueba(1));
    QStringList titulos;
    QStringList paneles;
    runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
        titulos << f.windowTitle();
        for (QLabel* panel : f.findChildren<QLabel*>())
            if (panel->parent() == static_cast<TFrmNotas&>(f).SttsBrNotas)
                paneles << panel->text();
        f.setModalResult(mrOk);
    });
    runner.answer(QStringLiteral("FrmNotas"), mrOk).answer(QStringLiteral("FrmNotas"), mrOk);
    nuevaForma()->PGenerarNotas(nullptr, &conexion(), QStringLiteral("ADMIN"), Forma, QStringLiteral("Seccionales"), QString(),
                                QString(), QString());
    nuevaForma()->PGenerarNotas(nullptr, &conexion(), QStringLiteral("ADMIN"), Forma, QStringLiteral("Seccionales"),
                                QStringLiteral("RMT_REGI"), QStringLiteral("Consecutivo"), QStringLiteral("6"));
    EXPECT_EQ(nuevaForma()->PVerNota(nullptr, &conexion(), QStringLiteral("ADMIN"), QStringLiteral("FRMZELVANT"), 1),
              QStringLiteral("N"));
    EXPECT_EQ(titulos.value(0), QStringLiteral("Seccionales"));
    EXPECT_EQ(paneles.mid(0, 2), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("Corvane S.A.")}));
    EXPECT_FALSE(paneles.value(2).isEmpty());
}

} // namespace
