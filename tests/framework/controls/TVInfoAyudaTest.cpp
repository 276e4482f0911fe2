/*
 * Checks the class that makes plain caption labels into links to suite programs or web pages, and
 * the record filter such a link passes on. The fixture supplies a form over a one-record data set
 * and a temporary suite root with scripts that note their arguments. A test pairs labels with link
 * texts by position, may declare key pairs for a label, and clicks it. What happened is then read
 * from the scripts' files, from abiertos for opened pages, or from errores for exceptions raised
 * during the click.
 */
#include "framework/controls/TVInfoAyuda.h"

#include "framework/controls/UVinculos.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Color.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBText.h"
#include "tests/platform/ui/StrictScripts.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

namespace {

// A designation record on a form whose caption labels are the buddies of its edits, the labels'
// links, and a suite root with a program that writes the arguments it gets into a file.
class TVInfoAyudaTest : public StrictScripts {
protected:
    TVInfoAyudaTest()
    {
        registro.fieldDefs().add(QStringLiteral("COD_EMPR"), FieldType::Smallint);
        registro.fieldDefs().add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
        registro.fieldDefs().add(QStringLiteral("COD_EMPL"), FieldType::Float);
        registro.fieldDefs().add(QStringLiteral("COD_JEDE"), FieldType::Smallint);
        registro.createDataSet();
        registro.append();
        campo("COD_EMPR").setAsInteger(7);
        // The blanks and the quote are there for the filter tests: the value must come out trimmed
        // and with its quote doubled, as 'O''12'.
        campo("NRO_CONT").setAsString(QStringLiteral(" O'12 "));
        campo("COD_EMPL").setAsFloat(1001);
        campo("COD_JEDE").setAsInteger(3);
        registro.post();
        datos.setDataSet(&registro);
        new QVBoxLayout(&forma);
        contrato = etiqueta(QStringLiteral("Nro. &Contrato"), "NRO_CONT");
        empleado = etiqueta(QStringLiteral("Identificación"), "COD_EMPL");
        jefatura = etiqueta(QStringLiteral("Designación"), "COD_JEDE");
        sinCampo = new QLabel(QStringLiteral("Sin campo"), &forma);
        // This buddy is a plain edit without a data field, so no filter can be derived from the
        // label.
        sinCampo->setBuddy(new QLineEdit(&forma));
        forma.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&forma));
        // An exception raised while a click is handled does not come back to the test; it ends up
        // here as text.
        application.setOnException([this](std::exception_ptr error) { errores << Application::messageOf(error); });
        // Takes the place of the real opener, so no browser starts; returning true reports the
        // page as opened.
        Launcher::setOpener([this](const QString& destino) {
            abiertos << destino;
            return true;
        });
        EXPECT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("programas")));
        // The script writes to a .tmp file and renames it when done, so whoever finds the .txt
        // file finds it complete. The file name comes from the script's own name, which lets the
        // copy otro.sh report separately, in args-otro.sh.txt.
        const QString programa =
            raiz.write(QStringLiteral("programas/eco.sh"),
                       "#!/bin/sh\nout=\"$(dirname \"$0\")/args-$(basename \"$0\")\"\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\nmv \"$out.tmp\" \"$out.txt\"\n");
        // A freshly written file is not executable, and the link could not start it without this.
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(programa, raiz.file(QStringLiteral("programas/otro.sh")));
        QFile::setPermissions(raiz.file(QStringLiteral("programas/otro.sh")), QFile::ReadOwner | QFile::ExeOwner);
    }

    // The opener is shared by the whole process and holds a pointer to this fixture, so it has to
    // be removed before the fixture goes.
    ~TVInfoAyudaTest() override { Launcher::setOpener({}); }

    Field& campo(const char* nombre) { return registro.fieldByName(QString::fromLatin1(nombre)); }

    // The buddy is the way from a label to its field: label, then edit, then the edit's data
    // field. The form owns both widgets.
    QLabel* etiqueta(const QString& texto, const char* nombreCampo)
    {
        auto* edit = new DBEdit(&forma);
        edit->setDataSource(&datos);
        edit->setDataField(QString::fromLatin1(nombreCampo));
        auto* label = new QLabel(texto, &forma);
        label->setBuddy(edit);
        forma.layout()->addWidget(label);
        forma.layout()->addWidget(edit);
        return label;
    }

    // The lines the program wrote, once it has written them; nothing when it did not run.
    QStringList argumentos(const char* programa, int espera = 10000) const
    {
        const QString archivo = raiz.file(QStringLiteral("programas/args-%1.txt").arg(QString::fromLatin1(programa)));
        // The program runs on its own, so its file is polled for every 20 ms until the limit. A
        // test that expects no run has to wait out the whole limit and passes a shorter one.
        const QDeadlineTimer limite(espera);
        while (!QFile::exists(archivo) && !limite.hasExpired())
            QThread::msleep(20);
        QFile leido(archivo);
        if (!leido.open(QIODevice::ReadOnly))
            return {};
        // The newline after the last argument would leave an empty entry, which is skipped here.
        return QString::fromUtf8(leido.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Clicks close to the corner, which lies inside the label whatever the length of its caption.
    static void clic(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2)); }

    // Builds the array form in which link texts are handed over, one element for each label in the
    // same order.
    static Variant textos(const QStringList& valores)
    {
        std::vector<Variant> lista;
        for (const QString& valor : valores)
            lista.emplace_back(valor);
        return Variant::arrayOf(lista);
    }

    // Members are destroyed from last to first: the links go before the form, and the form with
    // its edits before the source and the data set they are bound to.
    ClientDataSet registro;
    DataSource datos;
    QWidget forma;
    TVInfoAyuda vinculos{&forma};
    QLabel* contrato = nullptr;
    QLabel* empleado = nullptr;
    QLabel* jefatura = nullptr;
    QLabel* sinCampo = nullptr;
    QStringList errores;
    QStringList abiertos;
    TempDir raiz;
    // Reads the path of raiz when it is built, so it has to stay declared below it.
    ScopedEnvironment suite{"VORLIX_ROOT", QFile::encodeName(raiz.path())};
};

TEST_F(TVInfoAyudaTest, TheKeyPairsWalkBothListsAsTheSuiteDid)
{
    // A trailing semicolon changes nothing, and an empty list on either side gives no pairs. With
    // lists of different length the last column goes with the last key: A;B;C against X;Y gives
    // A,X;C,Y; and B is left out.
    const struct {
        const char* campos;
        const char* llaves;
        const char* texto;
    } casos[] = {
        {"COD_EMPR;COD_CARG", "COD_EMPR;COD_CARG", "COD_EMPR,COD_EMPR;COD_CARG,COD_CARG;"},
        {"COD_EMPR;COD_CARG;", "COD_EMPR;COD_CARG;", "COD_EMPR,COD_EMPR;COD_CARG,COD_CARG;"},
        {"A;B;C", "X;Y", "A,X;C,Y;"},
        {"cod_empl", "cod_empl", "cod_empl,cod_empl;"},
        {"", "X", ""},
        {"A", "", ""},
    };
    for (const auto& c : casos) {
        // Each case needs a new label, because a label keeps the first keys declared for it.
        auto* label = new QLabel(&forma);
        vinculos.CrearLlavesInformacion(QString::fromLatin1(c.campos), QString::fromLatin1(c.llaves), label);
        EXPECT_EQ(vinculos.LlavesInformacion(label), QString::fromLatin1(c.texto)) << c.campos << " / " << c.llaves;
    }
    vinculos.CrearLlavesInformacion(QStringLiteral("OTRA"), QStringLiteral("OTRA"), contrato);
    vinculos.CrearLlavesInformacion(QStringLiteral("SEGUNDA"), QStringLiteral("SEGUNDA"), contrato);
    EXPECT_EQ(vinculos.LlavesInformacion(contrato), QStringLiteral("OTRA,OTRA;")) << "the first one counts";
    DBText texto(&forma);
    vinculos.CrearLlavesInformacion(QStringLiteral("A"), QStringLiteral("A"), &texto);
    EXPECT_TRUE(vinculos.LlavesInformacion(&texto).isEmpty()) << "only the plain label class is linked";
}

TEST_F(TVInfoAyudaTest, TheFilterIsMadeOfLiteralsOfTheRecordsKeys)
{
    // The first list names the columns of the filter, the second the record's fields that supply
    // the values: column jede is compared with the 3 of COD_JEDE. Text is compared through UPPER
    // on both sides, numbers as they are.
    vinculos.CrearLlavesInformacion(QStringLiteral("nro_cont;cod_empl;jede"), QStringLiteral("NRO_CONT;COD_EMPL;COD_JEDE"), contrato);
    EXPECT_EQ(vinculos.CondicionLlaves(contrato),
              QStringLiteral(" AND  UPPER(nro_cont) = UPPER ('O''12') AND cod_empl =  1001 AND jede =  3"));
    EXPECT_EQ(vinculos.CondicionLlaves(empleado), QStringLiteral("AND COD_EMPL = 1001")) << "no keys: the label's own field";
    EXPECT_EQ(vinculos.CondicionLlaves(jefatura), QStringLiteral("AND COD_JEDE = 3"));
    // Declared keys take the place of the label's own field, so COD_EMPL no longer appears in this
    // filter.
    vinculos.CrearLlavesInformacion(QStringLiteral("cont"), QStringLiteral("NRO_CONT"), empleado);
    EXPECT_EQ(vinculos.CondicionLlaves(empleado), QStringLiteral(" AND  UPPER(cont) = UPPER ('O''12')"));

    // With all three fields null a declared key still yields its term, text against '0' without
    // UPPER and numbers against 0. A label that falls back on its own field yields nothing.
    registro.edit();
    for (const char* nombre : {"NRO_CONT", "COD_EMPL", "COD_JEDE"})
        campo(nombre).clear();
    registro.post();
    // A null 16-bit key compares with 0 as the others do, and keeps the terms before it.
    EXPECT_EQ(vinculos.CondicionLlaves(contrato), QStringLiteral(" AND nro_cont = '0' AND cod_empl = 0 AND jede = 0"));
    EXPECT_EQ(vinculos.CondicionLlaves(jefatura), QString()) << "a null field of its own gives no filter";

    // With neither keys nor a bound field the call raises instead of returning an empty filter.
    EXPECT_THROW(vinculos.CondicionLlaves(sinCampo), Exception);
}

TEST_F(TVInfoAyudaTest, LinkedLabelsShowAHandTurnBlueUnderTheMouseAndAreReplacedByTheNextCall)
{
    DBText texto(&forma);
    // The data-aware text stands in the middle on purpose: it must be skipped together with its
    // own link text, so that empleado still gets otro.sh and not "x".
    vinculos.AsignarEventosMouseDown({contrato, &texto, empleado},
                                     textos({QStringLiteral("c:\\Vorlix\\Programas\\eco.sh"), QStringLiteral("x"),
                                             QStringLiteral("c:\\Vorlix\\Programas\\otro.sh")}));
    ASSERT_EQ(vinculos.ListaObjetosControls().size(), 2u) << "the data-aware text is no plain label";
    EXPECT_EQ(vinculos.ListaObjetosControls()[1]->Path, QStringLiteral("c:\\Vorlix\\Programas\\otro.sh"));
    EXPECT_TRUE(vinculos.ListaObjetosControls()[1]->Parametros.isEmpty());
    EXPECT_EQ(contrato->cursor().shape(), Qt::PointingHandCursor);
    // The events are sent directly, so the result does not depend on where the real pointer is.
    QEvent entrar(QEvent::Enter);
    QCoreApplication::sendEvent(contrato, &entrar);
    EXPECT_EQ(contrato->palette().color(QPalette::WindowText), Color::toQColor(clBlue));
    QEvent salir(QEvent::Leave);
    QCoreApplication::sendEvent(contrato, &salir);
    EXPECT_EQ(contrato->palette().color(QPalette::WindowText), Color::toQColor(clWindowText, contrato->palette()));

    // A new call drops the links of the one before, so empleado must lose both its hover colour
    // and its click.
    vinculos.AsignarEventosMouseDown({jefatura}, textos({QStringLiteral("c:\\Vorlix\\Programas\\eco.sh")}));
    ASSERT_EQ(vinculos.ListaObjetosControls().size(), 1u);
    QCoreApplication::sendEvent(empleado, &entrar);
    EXPECT_NE(empleado->palette().color(QPalette::WindowText), Color::toQColor(clBlue)) << "no hover any more";
    clic(empleado);
    EXPECT_TRUE(argumentos("otro.sh", 1000).isEmpty()) << "nor a click";

    // Two labels and one text: not even the first pair is linked, and the earlier link of jefatura
    // is gone as well.
    vinculos.AsignarEventosMouseDown({contrato, empleado}, textos({QStringLiteral("c:\\Vorlix\\Programas\\eco.sh")}));
    EXPECT_TRUE(vinculos.ListaObjetosControls().empty()) << "labels and texts of different counts link nothing";
}

TEST_F(TVInfoAyudaTest, LibraryLinksAreAddedToTheOthersAndOpenNothing)
{
    vinculos.AsignarEventosMouseDown({contrato}, textos({QStringLiteral("http://intranet/p.aspx")}));
    // Each element is a pair of library name and parameter text. The second pair has a Null name,
    // so jefatura gets no link.
    const Variant libreria = Variant::arrayOf({Variant::arrayOf({QStringLiteral("VQuLibreria.dll"), QStringLiteral("PARAM")}),
                                               Variant::arrayOf({Variant::null(), QStringLiteral("NADA")})});
    // Unlike the other call this one adds to the list: contrato stays at 0 and empleado follows at
    // 1. The handle 42 is merely stored with the link.
    vinculos.AsignarEventosMouseDownDLL({empleado, jefatura}, libreria, 42);
    ASSERT_EQ(vinculos.ListaObjetosControls().size(), 2u) << "a Null link text links nothing";
    const TInfoAyudaControls& dll = *vinculos.ListaObjetosControls()[1];
    EXPECT_EQ(dll.ObjetoLabel, empleado);
    EXPECT_EQ(dll.Parametros, QStringLiteral("PARAM"));
    EXPECT_EQ(dll.HandleTareas, quintptr(42));
    clic(empleado);
    EXPECT_TRUE(abiertos.isEmpty());
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
}

// The words after the program are its arguments and those of the program update; the filter goes
// as one more argument, and a label linked twice opens both links.
TEST_F(TVInfoAyudaTest, AProgramLinkStartsTheSuitesProgramWithItsArgumentsAndTheFilter)
{
    // The drive path is mapped to the temporary root: c:\Vorlix\Programas\eco.sh runs
    // programas/eco.sh there, in spite of the different case of the folder name.
    vinculos.AsignarEventosMouseDown(
        {contrato, contrato}, textos({QStringLiteral("c:\\Vorlix\\Programas\\eco.sh ALFA  BETA"), QStringLiteral("c:\\Vorlix\\Programas\\otro.sh")}));
    vinculos.CrearLlavesInformacion(QStringLiteral("nro_cont;cod_empl"), QStringLiteral("NRO_CONT;COD_EMPL"), contrato);
    clic(contrato);
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    EXPECT_EQ(argumentos("eco.sh"),
              QStringList({"ALFA", "BETA", " AND  UPPER(nro_cont) = UPPER ('O''12') AND cod_empl =  1001"}));
    // This link has no words after the program, so the filter is its only argument.
    EXPECT_EQ(argumentos("otro.sh"), QStringList({" AND  UPPER(nro_cont) = UPPER ('O''12') AND cod_empl =  1001"}));
}

TEST_F(TVInfoAyudaTest, AProgramThatIsNotThereOrNotTheSuitesIsRefused)
{
    // The program is what stands before the first blank, so " ALFA" names none, just like the
    // empty text. /bin/sh exists but lies outside the suite's folder and is refused for that. The
    // messages quote the caption without its & mark.
    const struct {
        QString path;
        QString error;
    } casos[] = {
        {QString(), QStringLiteral("El vínculo de \"Nro. Contrato\" no tiene un programa asignado")},
        {QStringLiteral(" ALFA"), QStringLiteral("El vínculo de \"Nro. Contrato\" no tiene un programa asignado")},
        {QStringLiteral("c:\\Vorlix\\Programas\\falta.exe ALFA"),
         QStringLiteral("No se encontró el programa del vínculo de \"Nro. Contrato\": c:\\Vorlix\\Programas\\falta.exe")},
        {QStringLiteral("/bin/sh -c"), QStringLiteral("El programa del vínculo no está en la carpeta de Vorlix: /bin/sh")},
    };
    for (const auto& c : casos) {
        errores.clear();
        vinculos.AsignarEventosMouseDown({contrato}, textos({c.path}));
        clic(contrato);
        EXPECT_EQ(errores, QStringList{c.error}) << c.path.toStdString();
    }
}

TEST_F(TVInfoAyudaTest, AWebLinkOpensOnlyAnHttpPageWithTheCompanyAndTheFilter)
{
    const TempDir librerias;
    // Points the library search to a temporary folder, where the test library is then placed under
    // the name vquparams.so.
    const ScopedEnvironment carpeta("VORLIX_LIB_DIR", QFile::encodeName(librerias.path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_LIBRARY), librerias.file(QStringLiteral("vquparams.so"))));
    const QString base = QStringLiteral("https://intranet/vorlix/empleado.aspx?K=");
    // The parameters travel encoded after K=. The bare 1 comes out as 7, the value of COD_EMPR in
    // the record, and the filter is added at the end in double quotes.
    vinculos.AsignarEventosMouseDown({empleado}, textos({base + CodificarParametros(QStringLiteral("pag=3&usu=ADM&1&v=1"))}));
    clic(empleado);
    ASSERT_EQ(abiertos.size(), 1) << errores.join(u'\n').toStdString();
    EXPECT_EQ(DecodificarParametros(abiertos.front().section(QStringLiteral("K="), 1)),
              QStringLiteral("pag=3&usu=ADM&7&v=1&\"AND COD_EMPL = 1001\""));

    // The text HTTP occurs in this address, but not as its scheme, so it must be refused and
    // abiertos stays at one page.
    vinculos.AsignarEventosMouseDown({empleado}, textos({QStringLiteral("mailto:HTTP@intranet")}));
    clic(empleado);
    EXPECT_EQ(abiertos.size(), 1);
    EXPECT_EQ(errores, QStringList{QStringLiteral("Solo se abren vínculos web http o https: mailto:HTTP@intranet")});
}

} // namespace
