/*
 * Follows attachments of a designation through the whole path: a file chosen on the user's disk, a
 * row in GN_ARCHI, a stored copy in a shared folder or on an FTP server, and the viewer or desktop
 * program that shows it. enVentana opens the attachments window from the main form, runs a test's
 * steps inside it and closes it, so checks after it see the state once the window has gone. Tests
 * compare both sides, rows through filasArchivos and file bytes through contenido, since a row and
 * its file must change together. Other sessions are imitated by SQL and by files written straight
 * into the store.
 */
#include "framework/controls/TVNavegador.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/UGWEncripta.h"
#include "module/TFrmGnArchi.h"
#include "module/TFrmPuImage.h"
#include "platform/core/IniFile.h"
#include "platform/core/SuitePaths.h"
#include "platform/db/Field.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavButton.h"
#include "tests/module/FrmZelvantFixture.h"
#include "tests/peers/FtpPeers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTcpServer>

namespace {

const QString UsuarioFtp = QStringLiteral("archivos");
// Given in plain form to the FTP server, while usarFtp stores it scrambled, so a login succeeds
// only if the program descrambles it.
const QString ClaveFtp = QStringLiteral("clave-ftp 77");

// A file that cannot be opened gives a readable text instead of empty bytes, so a missing file is
// not mistaken for an empty one.
QByteArray contenido(const QString& ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no existe)");
}

// The attachments window of designation 1 of company 1, whose employee is 123 here, on the demo
// data: the shared folder "adjuntos" under the suite's root, or the FTP server of a test.
class ArchivosTest : public FrmZelvantTest {
protected:
    void SetUp() override
    {
        // The base goes first because it creates modulo, whose application then creates the viewer
        // form.
        FrmZelvantTest::SetUp();
        modulo->Aplicacion().createForm(FrmPuImage);
        // The employee number is the first part of every stored file name, hence the "123_" in the
        // names expected below.
        exec(QStringLiteral("UPDATE NM_ZLVNT SET COD_EMPL = 123 WHERE COD_EMPR = 1 AND RMT_REGI = 1"));
        // Takes the place of the desktop, so no outside program starts; it notes what would have
        // been opened and reports success.
        Launcher::setOpener([this](const QString& destino) {
            abiertos << destino;
            return true;
        });
    }

    void TearDown() override
    {
        // The opener holds this test object, so it is removed before the object goes.
        Launcher::setOpener({});
        // The viewer was created by modulo's application, so it is deleted before the base takes
        // that down.
        delete FrmPuImage.data();
        FrmZelvantTest::TearDown();
    }

    QString compartida(const QString& nombre) const { return raiz.path() + QStringLiteral("/adjuntos/") + nombre; }

    // A file another session left in the shared folder.
    bool guardarCompartida(const QString& nombre, const QByteArray& datos) const
    {
        // Creates the folder only if it is not there yet, as the program may not have stored
        // anything so far.
        QDir().mkpath(raiz.path() + QStringLiteral("/adjuntos"));
        QFile archivo(compartida(nombre));
        // A partial write counts as a failure too, so a test does not go on with a damaged file.
        return archivo.open(QIODevice::WriteOnly) && archivo.write(datos) == datos.size();
    }

    // The user opens the documents of designation 1, works in the window and closes it.
    void enVentana(const std::function<void(TFrmGnArchi&)>& pasos)
    {
        // A test may open the window several times, but the main form is shown only once.
        if (!forma().startupDone())
            mostrar();
        ir(1);
        // The script must be in place before the click below, which returns only after the window
        // closes. pasos is captured by value, because the runner keeps the script after this
        // statement.
        runner->on(QStringLiteral("FrmGnArchi"), [pasos](Form& ventana) {
            pasos(static_cast<TFrmGnArchi&>(ventana));
            ventana.setModalResult(mrOk);
        });
        // A click made by code works even when the other documents button lies in front of this
        // one.
        forma().SpdBttnDocumentos->click();
    }

    // The user picks the file in the grid cell's open dialog; what the window raises is returned.
    QString elegir(TFrmGnArchi& ventana, const QString& ruta)
    {
        // The answer is queued first, because the open dialog asks for it during the call.
        responder->answerInput(ruta);
        try {
            // Called directly and not through a mouse event, so that a refusal arrives here as an
            // exception and can be returned as text.
            ventana.DBGrdFilesEditButtonClick();
        } catch (const Exception& error) {
            return error.message();
        }
        // An empty text means that the window accepted the file.
        return {};
    }

    void pulsar(TFrmGnArchi& ventana, NavigateBtn boton)
    {
        // Only deleting asks for confirmation, and the answer has to be waiting before the click.
        if (boton == nbDelete)
            responder->expect(QStringLiteral("¿Borrar el registro?"), mrOk);
        ventana.DBNavigator1->button(boton)->click();
    }

    // Posts even if the choice was refused. Only the message of the choice is returned, so tests
    // about a failing post press the buttons themselves.
    QString adjuntar(TFrmGnArchi& ventana, const QString& ruta)
    {
        pulsar(ventana, nbInsert);
        const QString error = elegir(ventana, ruta);
        pulsar(ventana, nbPost);
        return error;
    }

    // Reads the current row of the client data set, which may hold values not yet posted; use
    // filasArchivos for what the table has.
    QString campoArchivo(const char* nombre) const
    {
        return DtmZelvant->QryGnArchi->fieldByName(QString::fromLatin1(nombre)).asString();
    }

    // Tests pick columns by position: 0 is the number, 2 the stored name, 3 the extension, 4 the
    // code, 5 the company. There is no filter on company, so rows of other companies for employee
    // 123 appear too.
    std::vector<std::vector<Variant>> filasArchivos()
    {
        return filas(QStringLiteral("SELECT RMT_ARCH, NOM_PRAR, NOM_ARCH, EXT_ARCH, COD_ARCH, COD_EMPR, RMT_REGI FROM GN_ARCHI "
                                    "WHERE COD_EMPL = 123 AND COD_PROG = 'VZELVANT' ORDER BY RMT_ARCH"));
    }

    // The company's store becomes the FTP server on 127.0.0.1, which the suite's settings name as plain.
    void usarFtp(quint16 puerto)
    {
        exec(QStringLiteral("UPDATE GN_PAKAC SET USA_RFTP = 'S', FTP_HOST = '127.0.0.1', FTP_PUER = :P, FTP_USUA = :U, "
                            "FTP_PASS = :C, FTP_RUTA = 'docs' WHERE COD_EMPR = 1"),
             {int(puerto), UsuarioFtp, EncriptarCadena(ClaveFtp)});
        // suiteFile turns the Windows path into one under the suite's root, where the program will
        // look for it as well.
        IniFile textos(SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\Textos.ini")));
        // The folder must exist before the settings file can be written.
        QDir().mkpath(QFileInfo(textos.fileName()).path());
        textos.writeString(QStringLiteral("FTP"), QStringLiteral("ServidoresSinCifrar"), QStringLiteral("127.0.0.1"));
    }

    // The user's own disk, apart from the store, so that a stored copy cannot be confused with its
    // source.
    TempDir local;
    QStringList abiertos;
};

TEST_P(ArchivosTest, NamesNumbersAndStoresTheChosenFileInTheSharedFolder)
{
    // Number 6 belongs to company 2 and to another designation, yet the new row must get 7,
    // because numbers run per employee and not per company.
    exec(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_PROG, RMT_ARCH, NOM_ARCH, EXT_ARCH) "
                        "VALUES (2, 123, 40, 'VZELVANT', 6, 'otra', '.pdf')"));
    // The shown name stops at the first dot and the extension starts at the last, keeping its
    // case: "Acta de posesion", ".PDF", with ".final" dropped. In the stored name blanks become
    // underscores.
    const QString elegido = local.write(QStringLiteral("Acta de posesion.final.PDF"), "%PDF acta");
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbInsert);
        EXPECT_EQ(elegir(ventana, elegido), QString());
        EXPECT_EQ(responder->lastPrompt().filter, QStringLiteral("Imagenes|*.JPEG;*.JPG|Portable|*.PDF|Documento|*.DOC;*DOCX"));
        EXPECT_EQ(campoArchivo("NOM_PRAR"), QStringLiteral("Acta de posesion"));
        EXPECT_EQ(campoArchivo("NOM_ARCH"), QStringLiteral("123_VBIEDFOR_7_Acta_de_posesion"));
        EXPECT_EQ(campoArchivo("EXT_ARCH"), QStringLiteral(".PDF"));
        EXPECT_EQ(campoArchivo("COD_ARCH"), QStringLiteral("123_VZELVANT_7"));
        EXPECT_EQ(campoArchivo("COD_MODU"), QStringLiteral("NM"));
        // Until the post the file is not in the store, so there is nothing to view yet.
        EXPECT_FALSE(ventana.BtnVisualizar->isEnabled());
        pulsar(ventana, nbPost);
        EXPECT_TRUE(ventana.BtnVisualizar->isEnabled());
    });
    EXPECT_EQ(contenido(compartida(QStringLiteral("123_VBIEDFOR_7_Acta_de_posesion.PDF"))), QByteArray("%PDF acta"));
    const auto guardadas = filasArchivos();
    // Company 2's row comes first, ordered by number, so index 1 is the new one.
    ASSERT_EQ(guardadas.size(), 2u);
    EXPECT_EQ(guardadas[1][0].toInt(), 7);
    EXPECT_EQ(guardadas[1][5].toInt(), 1);
    EXPECT_EQ(guardadas[1][6].toInt(), 1);
}

// Numbers run per employee: the first is 1. A new row posted after another session took the
// number gets the next free one, and its file never replaces a stored one.
TEST_P(ArchivosTest, NumbersFromOneAndNeverReplacesAStoredFile)
{
    const QString elegido = local.write(QStringLiteral("foto.JPG"), "imagen");
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbInsert);
        // Only a proposal made when the row is inserted; the post below has to check it again.
        EXPECT_EQ(DtmZelvant->NumeroArchivo(), 1);
        elegir(ventana, elegido);
        // Meanwhile another session posts number 1, and a file numbered 2 is left in the store.
        exec(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_PROG, RMT_ARCH, NOM_ARCH, EXT_ARCH) "
                            "VALUES (1, 123, 1, 'VZELVANT', 1, '123_VBIEDFOR_1_foto', '.JPG')"));
        // Number 1 is now taken by a row and number 2 by a file alone, so the post must pass both
        // and reach 3. A search of the table only would stop at 2 and overwrite the other
        // session's file. A failed ASSERT here leaves just the lambda, and the window still
        // closes.
        ASSERT_TRUE(guardarCompartida(QStringLiteral("123_VBIEDFOR_2_foto.JPG"), "de otra sesión"));
        pulsar(ventana, nbPost);
    });
    const auto guardadas = filasArchivos();
    ASSERT_EQ(guardadas.size(), 2u);
    EXPECT_EQ(guardadas[1][0].toInt(), 3);
    // The name and code were first built with number 1, so both must be rebuilt once the number
    // changes.
    EXPECT_EQ(varToStr(guardadas[1][2]), QStringLiteral("123_VBIEDFOR_3_foto"));
    EXPECT_EQ(varToStr(guardadas[1][4]), QStringLiteral("123_VZELVANT_3"));
    // Both files are read: the other session's must be untouched and the new one must have its own
    // name.
    EXPECT_EQ(contenido(compartida(QStringLiteral("123_VBIEDFOR_2_foto.JPG"))), QByteArray("de otra sesión"));
    EXPECT_EQ(contenido(compartida(QStringLiteral("123_VBIEDFOR_3_foto.JPG"))), QByteArray("imagen"));
}

TEST_P(ArchivosTest, TheSizeLimitIsInclusiveAndARefusalChangesNothing)
{
    exec(QStringLiteral("UPDATE GN_PAKAC SET PES_ARCH = 500 WHERE COD_EMPR = 1"));
    // The limit counts 1024 bytes to the Kb: 500 x 1024 = 512000 is still accepted and one byte
    // more is refused.
    const QString justo = local.write(QStringLiteral("justo.pdf"), QByteArray(512000, 'x'));
    const QString grande = local.write(QStringLiteral("grande.pdf"), QByteArray(512001, 'x'));
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbInsert);
        EXPECT_EQ(elegir(ventana, justo), QString());
        EXPECT_EQ(campoArchivo("NOM_PRAR"), QStringLiteral("justo"));
        EXPECT_EQ(elegir(ventana, grande),
                  QStringLiteral("El peso del archivo seleccionado excede al maximo parametrizado(500Kb.). Cambie de archivo para "
                                 "continuar!!"));
        // The refused file must not replace the accepted one, neither in the row's name nor in the
        // path that a post would copy from.
        EXPECT_EQ(campoArchivo("NOM_PRAR"), QStringLiteral("justo"));
        EXPECT_EQ(DtmZelvant->RutaArchivo(), QFileInfo(justo).absoluteFilePath());
        // Drops the open insert before the window closes.
        pulsar(ventana, nbCancel);
    });
}

// A name without a dot has neither shown name nor extension; a new row needs a file; a post clears
// the choice, and an edit keeps the row's number and names.
TEST_P(ArchivosTest, ANewRowNeedsItsFileAndAnEditNeverRenumbers)
{
    const QString sinPunto = local.write(QStringLiteral("acta"), "sin punto");
    const QString otro = local.write(QStringLiteral("otra acta.pdf"), "otra");
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbInsert);
        // Announced before the click, because the error is raised while the button is handled.
        esperarError();
        pulsar(ventana, nbPost);
        EXPECT_EQ(ultimoError(), QStringLiteral("Seleccione el archivo que desea cargar..!!"));
        // The row is still in insert after the refused post, so the file can be chosen without
        // starting again.
        elegir(ventana, sinPunto);
        EXPECT_EQ(campoArchivo("NOM_PRAR"), QString());
        EXPECT_EQ(campoArchivo("EXT_ARCH"), QString());
        pulsar(ventana, nbPost);
        // If the path stayed, the next edit would take it for a new choice and copy that file
        // again.
        EXPECT_EQ(DtmZelvant->RutaArchivo(), QString());
        // An edit without a new file: number and stored name stay, and the row is only marked as
        // modified. With no shown name, the stored one ends in its underscore.
        pulsar(ventana, nbEdit);
        pulsar(ventana, nbPost);
        EXPECT_EQ(campoArchivo("RMT_ARCH"), QStringLiteral("1"));
        EXPECT_EQ(campoArchivo("NOM_ARCH"), QStringLiteral("123_VBIEDFOR_1_"));
        EXPECT_EQ(campoArchivo("ACT_ESTA"), QStringLiteral("M"));
        // Another file for the row keeps its stored name, with the new file's extension.
        pulsar(ventana, nbEdit);
        elegir(ventana, otro);
        pulsar(ventana, nbPost);
        EXPECT_EQ(campoArchivo("NOM_ARCH"), QStringLiteral("123_VBIEDFOR_1_"));
        EXPECT_EQ(campoArchivo("NOM_PRAR"), QStringLiteral("otra acta"));
    });
    EXPECT_EQ(filasArchivos().size(), 1u);
    // The row now names the .pdf, so the file without extension is no longer referred to and must
    // be gone; left behind, it would stay in the store with no row.
    EXPECT_FALSE(QFile::exists(compartida(QStringLiteral("123_VBIEDFOR_1_"))));
    EXPECT_EQ(contenido(compartida(QStringLiteral("123_VBIEDFOR_1_.pdf"))), QByteArray("otra"));
}

// The stored file a row names goes only once the row names another: a write the server refuses
// leaves the row and its file as they were.
TEST_P(ArchivosTest, ARefusedEditKeepsTheFileTheRowStillNames)
{
    exec(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_PROG, RMT_ARCH, NOM_PRAR, NOM_ARCH, EXT_ARCH) "
                        "VALUES (1, 123, 1, 'VZELVANT', 1, 'acta', '123_VBIEDFOR_1_acta', '.pdf')"));
    ASSERT_TRUE(guardarCompartida(QStringLiteral("123_VBIEDFOR_1_acta.pdf"), "primera"));
    // The other extension gives the stored file another name. If the post removed the old file
    // before the row was written, the refusal would leave the row pointing at nothing.
    const QString nueva = local.write(QStringLiteral("nueva.JPG"), "segunda");
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbEdit);
        elegir(ventana, nueva);
        // Meanwhile another session changes the row, so this write is refused.
        exec(QStringLiteral("UPDATE GN_ARCHI SET NOM_PRAR = 'de otra sesión' WHERE COD_EMPL = 123"));
        esperarError();
        pulsar(ventana, nbPost);
        // The refused post leaves the row in edit, so it is cancelled before closing.
        pulsar(ventana, nbCancel);
    });
    const auto guardadas = filasArchivos();
    ASSERT_EQ(guardadas.size(), 1u);
    // The new extension must not have reached the table, and the old bytes must still be in the
    // store under the name the row gives.
    EXPECT_EQ(varToStr(guardadas[0][3]), QStringLiteral(".pdf"));
    EXPECT_EQ(contenido(compartida(QStringLiteral("123_VBIEDFOR_1_acta.pdf"))), QByteArray("primera"));
}

struct CasoDerechos {
    const char* nombre;
    // per_adic, per_modi, per_borr, per_cons, per_repo; nullptr: no rights row.
    const char* flags;
    // The exact set, so a button shown too many fails as well as one missing.
    NavButtonSet visibles;
    bool visualizar;
    // What Reporte returns, "S" or "N"; the image viewer enables its save button by this right.
    const char* reporte;
};

TEST_P(ArchivosTest, TheRightsOfVBIEDFORShapeTheNavigatorTheViewAndTheReportRight)
{
    exec(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_PROG, RMT_ARCH, NOM_PRAR, NOM_ARCH, EXT_ARCH) "
                        "VALUES (1, 123, 1, 'VZELVANT', 1, 'acta', '123_VBIEDFOR_1_acta', '.pdf')"));
    // The full set, from which each case takes away what its missing right hides.
    const NavButtonSet todos = nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbEdit | nbPost | nbCancel;
    const NavButtonSet mover = nbFirst | nbPrior | nbNext | nbLast;
    // Without the right to add, insert goes; without modify, insert and edit; without delete,
    // delete; without consult, the four moves, edit and the view. Post and cancel go only when
    // adding, modifying and deleting are all denied. With no rights row the buttons stay complete,
    // but the report right is "N".
    const CasoDerechos casos[] = {
        {"todos", "SSSSS", todos, true, "S"},
        {"sin fila", nullptr, todos, true, "N"},
        {"sin consulta", "SSSNS", todos & ~NavButtonSet(mover | nbEdit), false, "S"},
        {"sin modificar", "SNSSN", todos & ~NavButtonSet(nbInsert | nbEdit), true, "N"},
        {"sin adicionar", "NSSSS", todos & ~NavButtonSet(nbInsert), true, "S"},
        {"sin borrar", "SSNSS", todos & ~NavButtonSet(nbDelete), true, "S"},
        {"solo consulta", "NNNSS", mover, true, "S"},
    };
    for (const CasoDerechos& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each pass starts without a row, so the flags of the case before do not remain and "sin
        // fila" really finds none.
        exec(QStringLiteral("DELETE FROM GN_PERMI WHERE COD_USUA = 'ADMIN' AND COD_PROG = 'VBIEDFOR'"));
        if (caso.flags) {
            const QString f = QString::fromLatin1(caso.flags);
            exec(QStringLiteral("INSERT INTO GN_PERMI (COD_USUA, COD_PROG, PER_ADIC, PER_MODI, PER_BORR, PER_CONS, PER_REPO) "
                                "VALUES ('ADMIN', 'VBIEDFOR', :A, :M, :B, :C, :R)"),
                 {f.mid(0, 1), f.mid(1, 1), f.mid(2, 1), f.mid(3, 1), f.mid(4, 1)});
        }
        // The rights are changed before the window opens, and each case opens it anew so that they
        // are read again.
        enVentana([&](TFrmGnArchi& ventana) {
            EXPECT_EQ(ventana.DBNavigator1->visibleButtons(), caso.visibles);
            EXPECT_EQ(ventana.BtnVisualizar->isEnabled(), caso.visualizar);
            EXPECT_EQ(ventana.Reporte(), QString::fromLatin1(caso.reporte));
        });
    }
}

// Deleting removes the stored file too; with the last row gone the view is off and, once the window
// opens again, the documents button of a designation without attachments is in front.
TEST_P(ArchivosTest, DeletingTheLastRowRemovesItsFileAndTurnsTheButtonsBack)
{
    const QString elegido = local.write(QStringLiteral("acta.pdf"), "acta");
    // The post has stored the file by the time the window closes, so the checks below can look for
    // it.
    enVentana([&](TFrmGnArchi& ventana) { adjuntar(ventana, elegido); });
    const QString guardado = compartida(QStringLiteral("123_VBIEDFOR_1_acta.pdf"));
    ASSERT_TRUE(QFile::exists(guardado));
    // Qt keeps siblings in stacking order, the last child on top, so a higher index means in
    // front. This is a reference to the live list, so the later comparison sees the new order
    // without fetching it again.
    const QObjectList& hermanos = forma().SpdBtnDocumentos->parentWidget()->children();
    EXPECT_LT(hermanos.indexOf(forma().SpdBttnDocumentos), hermanos.indexOf(forma().SpdBtnDocumentos));
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbDelete);
        // Checked inside the window, since the button must react to the delete and not only to the
        // next opening.
        EXPECT_FALSE(ventana.BtnVisualizar->isEnabled());
    });
    EXPECT_FALSE(QFile::exists(guardado));
    EXPECT_TRUE(filasArchivos().empty());
    // Nothing is done in the window; opening and closing it is what brings the buttons up to date.
    enVentana([](TFrmGnArchi&) {});
    EXPECT_GT(hermanos.indexOf(forma().SpdBttnDocumentos), hermanos.indexOf(forma().SpdBtnDocumentos));
}

// A JPG goes to the image viewer, whatever its letter case; a JPEG or a PDF to the desktop.
TEST_P(ArchivosTest, ViewsAJpgInTheViewerAndOtherDocumentsOnTheDesktop)
{
    // The viewer has to decode this one, so it is a real picture; the other two only hold text, as
    // they are merely handed over.
    QImage imagen(8, 8, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    const QString jpg = local.file(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(imagen.save(jpg, "JPG"));
    const QString jpeg = local.write(QStringLiteral("plano.JPEG"), "jpeg");
    const QString pdf = local.write(QStringLiteral("acta.pdf"), "pdf");
    bool imagenVista = false;
    runner->on(QStringLiteral("FrmPuImage"), [&imagenVista](Form& visor) {
        imagenVista = !static_cast<TFrmPuImage&>(visor).ImgArchi->pixmap().isNull();
        visor.setModalResult(mrOk);
    });
    enVentana([&](TFrmGnArchi& ventana) {
        // The order fixes the numbers: foto gets 1, plano 2 and acta 3, which the expected paths
        // below rely on.
        for (const QString& ruta : {jpg, jpeg, pdf})
            adjuntar(ventana, ruta);
        SClientDataSet& archivos = *DtmZelvant->QryGnArchi;
        // The button shows the current row, so moving through the data set views each attachment
        // once.
        for (archivos.first(); !archivos.eof(); archivos.next())
            ventana.BtnVisualizarClick(ventana.BtnVisualizar);
    });
    EXPECT_TRUE(imagenVista);
    // foto.jpg is missing from the list because the viewer took it. The shared files are opened
    // where they are, without a local copy.
    EXPECT_EQ(abiertos, QStringList({compartida(QStringLiteral("123_VBIEDFOR_2_plano.JPEG")),
                                     compartida(QStringLiteral("123_VBIEDFOR_3_acta.pdf"))}));
}

// Stored names come from the database: one that would leave the store is refused before any file
// is touched, and only document types are opened.
TEST_P(ArchivosTest, RefusesStoredNamesThatLeaveTheStoreAndOtherKindsOfFile)
{
    // Put in by SQL, since a name chosen through the window gets the employee and number in front.
    // The ".pdf" is an accepted type, so it is the path that gets this row refused.
    exec(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_PROG, RMT_ARCH, NOM_PRAR, NOM_ARCH, EXT_ARCH) "
                        "VALUES (1, 123, 1, 'VZELVANT', 1, 'x', '../../version/textos', '.pdf')"));
    // The reverse case: the name stays inside the store and only the extension is refused.
    exec(QStringLiteral("INSERT INTO GN_ARCHI (COD_EMPR, COD_EMPL, RMT_REGI, COD_PROG, RMT_ARCH, NOM_PRAR, NOM_ARCH, EXT_ARCH) "
                        "VALUES (1, 123, 1, 'VZELVANT', 2, 'y', '123_VBIEDFOR_2_y', '.sh')"));
    enVentana([&](TFrmGnArchi& ventana) {
        SClientDataSet& archivos = *DtmZelvant->QryGnArchi;
        archivos.first();
        EXPECT_THROW(ventana.BtnVisualizarClick(ventana.BtnVisualizar), ESecurityError);
        archivos.next();
        try {
            ventana.BtnVisualizarClick(ventana.BtnVisualizar);
            // Reached only if no exception came, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << "a .sh was opened";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Solo se visualizan imágenes y documentos PDF o Word"));
        }
    });
    EXPECT_TRUE(abiertos.isEmpty());
}

TEST_P(ArchivosTest, AFailedCopyStopsThePostWithItsMessage)
{
    // The shared folder cannot be made: a file stands where it should be.
    QFile estorbo(raiz.path() + QStringLiteral("/adjuntos"));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    const QString elegido = local.write(QStringLiteral("acta.pdf"), "acta");
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbInsert);
        elegir(ventana, elegido);
        // This failure is shown as a message to confirm, not raised as an error, so it is scripted
        // with the responder instead of esperarError.
        responder->expect(QStringLiteral("Problemas transfiriendo archivo..!!"), mrOk);
        pulsar(ventana, nbPost);
        // The row stays open, so the user can try again or cancel, and no row is written without
        // its file.
        EXPECT_EQ(DtmZelvant->QryGnArchi->state(), DataSetState::Insert);
        pulsar(ventana, nbCancel);
    });
    EXPECT_TRUE(filasArchivos().empty());
}

// The FTP store: upload, view with a local copy in the user's work folder that goes when the
// window closes, delete on the server; the password is the descrambled one.
TEST_P(ArchivosTest, UsesTheFtpStoreAndCleansTheWorkFolderAtClose)
{
    PyFtpPeer servidor(UsuarioFtp, ClaveFtp);
    // FTP_RUTA names this folder; it is made in advance so that the upload finds it.
    QDir(servidor.home().path()).mkpath(QStringLiteral("docs"));
    // The port is known only once the server runs, so the settings are written after it.
    usarFtp(servidor.port());
    const QString elegido = local.write(QStringLiteral("acta final.pdf"), "%PDF por ftp");
    QString copia;
    enVentana([&](TFrmGnArchi& ventana) {
        adjuntar(ventana, elegido);
        // Read on the server's own disk right after the post, which shows that the upload is done
        // by then and that the blank became an underscore.
        EXPECT_EQ(servidor.home().read(QStringLiteral("docs/123_VBIEDFOR_1_acta_final.pdf")), QByteArray("%PDF por ftp"));
        ventana.BtnVisualizarClick(ventana.BtnVisualizar);
        // Kept outside the lambda, because the window that knows the work folder is gone when the
        // path is checked.
        copia = ventana.CarpetaTrabajo() + QStringLiteral("/123_VBIEDFOR_1_acta_final.pdf");
        EXPECT_EQ(contenido(copia), QByteArray("%PDF por ftp"));
        // The window keeps this list to know which copies to remove when it closes.
        EXPECT_EQ(ventana.ArchivosAbiertos(), QStringList{copia});
    });
    EXPECT_EQ(abiertos, QStringList{copia});
    EXPECT_EQ(copia, raiz.path() + QStringLiteral("/wemb/nm/wrk/ADMIN/123_VBIEDFOR_1_acta_final.pdf"));
    // Existed while the window was open, as read above, so the closing is what removed it.
    EXPECT_FALSE(QFile::exists(copia));
    // A window opened anew shows that the delete finds the server file from the row alone, without
    // anything kept from the upload.
    enVentana([&](TFrmGnArchi& ventana) { pulsar(ventana, nbDelete); });
    EXPECT_FALSE(QFile::exists(servidor.home().file(QStringLiteral("docs/123_VBIEDFOR_1_acta_final.pdf"))));
}

TEST_P(ArchivosTest, AnFtpServerThatCannotBeReachedStopsThePostWithTheHost)
{
    quint16 cerrado = 0;
    {
        // The system picks a free port, and the end of this block closes the listener, so the
        // number belongs to a port where nobody answers.
        QTcpServer sonda;
        ASSERT_TRUE(sonda.listen(QHostAddress::LocalHost, 0));
        cerrado = sonda.serverPort();
    }
    usarFtp(cerrado);
    const QString elegido = local.write(QStringLiteral("acta.pdf"), "acta");
    enVentana([&](TFrmGnArchi& ventana) {
        pulsar(ventana, nbInsert);
        elegir(ventana, elegido);
        esperarError();
        pulsar(ventana, nbPost);
        EXPECT_EQ(ultimoError(), QStringLiteral("No se ha podido conectar con el servidor 127.0.0.1"));
        pulsar(ventana, nbCancel);
    });
    // The server was out of reach, so no row may remain that names a file never stored.
    EXPECT_TRUE(filasArchivos().empty());
}

// The image viewer saves the attachment under the name it was attached with, asking before it
// replaces a copy; the save is for users with the report right only.
TEST_P(ArchivosTest, TheImageViewerSavesAndAsksBeforeReplacing)
{
    const QString foto = local.write(QStringLiteral("foto.JPG"), "la foto");
    const QString destino = local.file(QStringLiteral("equipo"));
    QDir().mkpath(destino);
    enVentana([&](TFrmGnArchi& ventana) {
        adjuntar(ventana, foto);
        // Called directly to have the viewer take the report right of the attachments window now
        // open, without showing it as a dialog.
        FrmPuImage->FormShow(FrmPuImage);
        EXPECT_TRUE(FrmPuImage->BtBtnGuardar->isEnabled());
        responder->answerInput(destino);
        FrmPuImage->BtBtnGuardarClick(FrmPuImage->BtBtnGuardar);
        EXPECT_EQ(responder->lastPrompt().caption, QStringLiteral("Select a directory"));
        EXPECT_EQ(responder->lastPrompt().text, QStringLiteral("Equipo"));
        // The copy gets the name the user attached, foto.JPG, and not the stored
        // 123_VBIEDFOR_1_foto.JPG.
        EXPECT_EQ(contenido(destino + QStringLiteral("/foto.JPG")), QByteArray("la foto"));

        QFile propia(destino + QStringLiteral("/foto.JPG"));
        ASSERT_TRUE(propia.open(QIODevice::WriteOnly));
        // A different text makes the two answers visible: "mi copia" stays after No, and "la foto"
        // returns after Yes.
        propia.write("mi copia");
        propia.close();
        const QString pregunta = QStringLiteral(
            "El archivo seleccionado ya fue descargado. Desea sobreescribirlo en caso Afirmativo se sobreescribira el "
            "archivo del equipo de lo contrario no se realizara ninguna operación.");
        // The folder is asked for first and the question follows, because only the folder tells
        // whether a copy is there.
        responder->answerInput(destino).expect(pregunta, mrNo);
        FrmPuImage->BtBtnGuardarClick(FrmPuImage->BtBtnGuardar);
        EXPECT_EQ(contenido(destino + QStringLiteral("/foto.JPG")), QByteArray("mi copia"));
        responder->answerInput(destino).expect(pregunta, mrYes);
        FrmPuImage->BtBtnGuardarClick(FrmPuImage->BtBtnGuardar);
        EXPECT_EQ(contenido(destino + QStringLiteral("/foto.JPG")), QByteArray("la foto"));
    });
    // Changed between two windows, since the right is read again when the next one opens.
    exec(QStringLiteral("UPDATE GN_PERMI SET PER_REPO = 'N' WHERE COD_USUA = 'ADMIN' AND COD_PROG = 'VBIEDFOR'"));
    enVentana([&](TFrmGnArchi&) {
        FrmPuImage->FormShow(FrmPuImage);
        EXPECT_FALSE(FrmPuImage->BtBtnGuardar->isEnabled());
    });
}

TEST_P(ArchivosTest, TheImageViewerSavesFromTheFtpStoreToo)
{
    PyFtpPeer servidor(UsuarioFtp, ClaveFtp);
    QDir(servidor.home().path()).mkpath(QStringLiteral("docs"));
    usarFtp(servidor.port());
    const QString foto = local.write(QStringLiteral("foto.JPG"), "la foto");
    const QString destino = local.file(QStringLiteral("equipo"));
    QDir().mkpath(destino);
    // The same save as from the shared folder, but here the bytes must first come from the server.
    enVentana([&](TFrmGnArchi& ventana) {
        adjuntar(ventana, foto);
        responder->answerInput(destino);
        FrmPuImage->BtBtnGuardarClick(FrmPuImage->BtBtnGuardar);
        EXPECT_EQ(contenido(destino + QStringLiteral("/foto.JPG")), QByteArray("la foto"));
        responder->answerInput(destino).expect(QStringLiteral(
            "El archivo seleccionado ya fue descargado. Desea sobreescribirlo en caso Afirmativo se sobreescribira el "
            "archivo del equipo de lo contrario no se realizara ninguna operación."), mrNo);
        // The question must come for this store too; the answer No ends the save.
        FrmPuImage->BtBtnGuardarClick(FrmPuImage->BtBtnGuardar);
    });
}

// TEST_P only declares the tests; they run once the suite is instantiated, which must come after
// the fixture is defined.
VX_FRMZELVANT_TEST_SUITE(ArchivosTest);

} // namespace
