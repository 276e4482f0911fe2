/*
 * Checks how the form's menus are built, filled and connected to the sibling libraries. Showing
 * the form creates the menus with their fixed items, and the first DBQbe1Click adds the entries
 * saved on the server, so a test that uses a saved entry needs both steps in that order. A command
 * passes its arguments to an export of a library, and the libraries used here keep their last call
 * for the test to read back. The remaining tests cover the about box, the calculator and the task
 * administrator's window.
 */
#include "framework/data/SDCOMConnection.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "services/TFrmGnAcerc.h"
#include "services/TVNotas.h"
#include "siblings/LlamadaHermana.h"
#include "tests/master/MasterFormFixture.h"
#include "tests/support/TestTaskAdministrator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A separator is written as "-", so one comparison covers the texts, their order and the place of
// the separators. The ampersands stay in the texts.
QStringList captions(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* item : menu.actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

// The whole caption has to match, ampersand included. Without a match the test is marked as failed
// and the result is null.
QAction* itemOf(const QMenu& menu, const QString& caption)
{
    for (QAction* item : menu.actions())
        if (item->text() == caption)
            return item;
    ADD_FAILURE() << "no item " << caption.toStdString();
    return nullptr;
}

// These three items open each of the four submenus, so the saved entries are expected after them.
const QStringList kFixed = {QStringLiteral("&Insertar"), QStringLiteral("&Eliminar"), QStringLiteral("E&ditar")};

// The master form signed on with the demo data, whose program has two saved reports, one graph,
// two Word merges and one rule.
class MenusTest : public MasterFormTest {
protected:
    void SetUp() override
    {
        MasterFormTest::SetUp();
        // A recognisable window handle, which the argument test expects to find again in the calls
        // to the libraries.
        application.setHandle(4711);
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }

    QMenu& submenu(const char* name) const
    {
        auto* menu = form->findChild<QMenu*>(QLatin1String(name));
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a reference.
        EXPECT_NE(menu, nullptr) << name;
        return *menu;
    }

    // The fixed items, then the entries as the server returns them for the program.
    QStringList expected(const char* table, const char* program, const char* number, const char* name) const
    {
        QStringList texts = kFixed;
        const auto rows = engine->select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 'VZELVANT'")
                                             .arg(QLatin1String(number), QLatin1String(name), QLatin1String(table),
                                                  QLatin1String(program)),
                                         {});
        // The separator belongs to the saved entries: a program that has none shows no trailing
        // separator.
        if (!rows.empty())
            texts << QStringLiteral("-");
        for (const auto& row : rows)
            texts << QStringLiteral("&%1 %2").arg(row[0].toInt()).arg(row[1].toString());
        return texts;
    }

    // Asks the library itself for its last call through an exported function. The result is
    // returned by value, so a later call to the library does not alter what the test holds.
    static LlamadaHermana ultima(const char* library)
    {
        const Library& loaded = TVSiblingLibraries::Suite().Libreria(QLatin1String(library));
        return *loaded.resolveAs<decltype(&VQuUltimaLlamada)>("VQuUltimaLlamada")();
    }

    // Adds an entry numbered 9 to the reports, graphs and Word merges behind the form's back. It
    // shows up as "&9 Nueva" once a menu is read again, which is how the tests tell a rebuilt menu
    // from an old one.
    void saveNewEntries()
    {
        for (const char* table : {"GN_DREPO (FOR_DREP, RMT_DREP, NOM_DREP)", "GN_DGRAF (FOR_DGRA, RMT_DGRA, NOM_DGRA)",
                                  "GN_CWORD (FOR_CWOR, RMT_CWOR, NOM_CWOR)"})
            engine->execute(QStringLiteral("INSERT INTO %1 VALUES ('VZELVANT', 9, 'Nueva')").arg(QLatin1String(table)), {});
    }

    static bool listsNew(const QMenu& menu) { return captions(menu).contains(QStringLiteral("&9 Nueva")); }

    ScriptedModalRunner runner;
};

TEST_F(MenusTest, TheToolAndExportMenusAreBuiltAtStartUpWithOnlyTheFixedItems)
{
    show();
    EXPECT_EQ(captions(*form->Herramientas1),
              QStringList({"&Correo", "-", "&Reportes", "&Graficas", "Combinacion con &Word", "-", "&Sumatoria Columna",
                           "Calculadora"}));
    EXPECT_EQ(captions(*form->Exportar1), QStringList({"&Exportar a Excel", "Exportar a MS Acces&s", "Texto", "XML"}));
    for (const QMenu* menu : {form->Herramientas1, form->Exportar1}) {
        for (const QAction* item : menu->actions()) {
            // Separators carry no picture and are left out of the check.
            if (!item->isSeparator()) {
                EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
            }
        }
    }
    for (const QAction* item : {form->spCopiar, form->SpbPegar, form->SpbCortar, form->QBE1, form->Tabla1,
                                form->Imprimir3, form->PrepararPagina1, form->Imprimir1, form->Ayuda1})
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    // No query has run yet, so the submenus hold the fixed items alone although the demo data has
    // saved entries.
    for (const char* name : {"Reportes1", "Graficas1", "CombinacionconWord1", "Reglas1"})
        EXPECT_EQ(captions(submenu(name)), kFixed) << name;
    EXPECT_TRUE(submenu("Reglas1").menuAction()->isSeparator()) << "the rules hang from the second separator";
    EXPECT_FALSE(form->zzz1->isVisible());
    EXPECT_FALSE(form->N1->isVisible());
    // Stays true until the first query has filled the submenus.
    EXPECT_TRUE(form->Bandera);
}

// The first query reads the saved entries; later ones leave the menus as they are.
TEST_F(MenusTest, TheFirstQueryListsTheSavedEntriesInTheServersOrder)
{
    show();
    form->DBQbe1Click(form->DBQbe1);
    EXPECT_FALSE(form->Bandera);
    EXPECT_EQ(captions(submenu("Reportes1")), expected("GN_DREPO", "FOR_DREP", "RMT_DREP", "NOM_DREP"));
    EXPECT_EQ(captions(submenu("Graficas1")), expected("GN_DGRAF", "FOR_DGRA", "RMT_DGRA", "NOM_DGRA"));
    EXPECT_EQ(captions(submenu("CombinacionconWord1")), expected("GN_CWORD", "FOR_CWOR", "RMT_CWOR", "NOM_CWOR"));
    EXPECT_EQ(captions(submenu("Reglas1")), expected("GN_REGLA", "FOR_REGL", "RMT_REGL", "NOM_REGL"));
    EXPECT_FALSE(form->ScBFrm->isVisible());

    // The entry is saved after the first query, so the second click would list it if the menus
    // were read again.
    saveNewEntries();
    form->DBQbe1Click(form->DBQbe1);
    EXPECT_FALSE(listsNew(submenu("Graficas1")));
}

TEST_F(MenusTest, AProgramWithoutSavedEntriesKeepsOnlyTheFixedItems)
{
    // The entries are removed before the form is shown, so the first query finds nothing; the
    // comparison with the fixed items also rules out a lone separator.
    for (const char* table : {"GN_DREPO", "GN_DGRAF", "GN_CWORD", "GN_REGLA"})
        engine->execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {});
    show();
    form->DBQbe1Click(form->DBQbe1);
    for (const char* name : {"Reportes1", "Graficas1", "CombinacionconWord1", "Reglas1"})
        EXPECT_EQ(captions(submenu(name)), kFixed) << name;
}

TEST_F(MenusTest, ObtenerIdMenuReadsTheNumberBackFromTheCaption)
{
    // The number is what stands before the first blank once the ampersand is dropped: "1&2 Acta"
    // becomes 12, and "&7" needs no blank at all.
    const std::pair<const char*, int> cases[] = {
        {"&3 Designaciones por estado", 3}, {"1&2 Acta", 12}, {"12& Acta", 12}, {"&7", 7}};
    for (const auto& [caption, number] : cases)
        EXPECT_EQ(TfrmFormaMaestro::ObtenerIdMenu(QString::fromUtf8(caption)), number) << caption;
    // "&Insertar" holds no digits before a blank, and " &5 x" begins with the blank, which leaves
    // nothing to convert; both raise the conversion error instead of giving a number such as 0.
    for (const char* caption : {"&Insertar", " &5 x"})
        EXPECT_THROW(TfrmFormaMaestro::ObtenerIdMenu(QString::fromUtf8(caption)), EConvertError) << caption;
}

TEST_F(MenusTest, WithoutThePrintRightReportsAndGraphsAreOff)
{
    // The fifth letter is set to N before the form is shown, and the menus must already be
    // disabled when it appears. The Word merges stay available, while the export to Excel goes off
    // with the reports and graphs.
    engine->execute(QStringLiteral("UPDATE SV_DEREC SET IND_DERE = 'SSSSNSSSS' WHERE COD_USUA = 'ADMIN'"), {});
    show();
    EXPECT_FALSE(form->SpdBttnGraph->isEnabled());
    EXPECT_FALSE(submenu("Reportes1").isEnabled());
    EXPECT_FALSE(submenu("Graficas1").isEnabled());
    EXPECT_TRUE(submenu("CombinacionconWord1").isEnabled());
    EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("Excel1"))->isEnabled());
}

// One command and the call it must produce. The string of arguments has one letter for each
// argument in order, so its length is also the number expected: "HK4PD" means window, connection,
// entry 4, program and dataset.
struct CommandCase {
    const char* name;
    std::function<void(TfrmFormaMaestro&)> run;
    const char* library;
    const char* exportacion;
    // H window, K/C connection, F form, E company, P program, U user, S session key, N form name,
    // T title, V view-only, D dataset, Q command text, L list, digits: the entry number.
    const char* arguments;
};

QAction* entry(TfrmFormaMaestro& form, const char* menu, const char* caption)
{
    return itemOf(*form.findChild<QMenu*>(QLatin1String(menu)), QString::fromUtf8(caption));
}

// The actions take the form as a parameter because this table exists before any test has created
// one. A button and its menu item may share an export, as the report button and "&Insertar" do.
// For a saved entry the number in the caption must reappear among the arguments.
const CommandCase kCommands[] = {
    {"graph button", [](TfrmFormaMaestro& f) { f.SpdBttnGraph->click(); }, "VQurGrafica.dll", "FGenerarGrafica", "HKDPU"},
    {"graph delete", [](TfrmFormaMaestro& f) { entry(f, "Graficas1", "&Eliminar")->trigger(); }, "VQurGrafica.dll",
     "FEliminarGraficaDinamica", "HKP"},
    {"graph edit", [](TfrmFormaMaestro& f) { entry(f, "Graficas1", "E&ditar")->trigger(); }, "VQurGrafica.dll",
     "FEditarGraficaDinamica", "HKP"},
    {"graph entry", [](TfrmFormaMaestro& f) { entry(f, "Graficas1", "&4 Salarios de jefatura por seccional")->trigger(); },
     "VQurGrafica.dll", "FAbrirGraficaDinamica", "HK4PD"},
    {"report button", [](TfrmFormaMaestro& f) { f.SpdBttnReportes->click(); }, "VQuDReport.dll",
     "CrearReporteDinamico", "HFCEPUSNTVDQ"},
    {"report insert", [](TfrmFormaMaestro& f) { entry(f, "Reportes1", "&Insertar")->trigger(); }, "VQuDReport.dll",
     "CrearReporteDinamico", "HFCEPUSNTVDQ"},
    {"report delete", [](TfrmFormaMaestro& f) { entry(f, "Reportes1", "&Eliminar")->trigger(); }, "VQuDReport.dll",
     "EliminarReporteDinamico", "HFCEPUSNT"},
    {"report edit", [](TfrmFormaMaestro& f) { entry(f, "Reportes1", "E&ditar")->trigger(); }, "VQuDReport.dll",
     "EditarReporteDinamico", "HFCEPUSNT"},
    {"report entry", [](TfrmFormaMaestro& f) { entry(f, "Reportes1", "&1 Jefaturas vacantes")->trigger(); },
     "VQuDReport.dll", "AbrirReporteDinamico", "HFCEPUST1DQ"},
    {"word button", [](TfrmFormaMaestro& f) { f.SpBAyuda->click(); }, "VQuGnFunci.dll", "CrearCombinacionWord",
     "HKEPUSNTLVD"},
    {"word delete", [](TfrmFormaMaestro& f) { entry(f, "CombinacionconWord1", "&Eliminar")->trigger(); },
     "VQuGnFunci.dll", "EliminarCombinacionWord", "HKEPUSNTL"},
    {"word edit", [](TfrmFormaMaestro& f) { entry(f, "CombinacionconWord1", "E&ditar")->trigger(); }, "VQuGnFunci.dll",
     "EditarCombinacionWord", "HKEPUSNTL"},
    {"word entry", [](TfrmFormaMaestro& f) { entry(f, "CombinacionconWord1", "&3 Acta de posesión")->trigger(); },
     "VQuGnFunci.dll", "AbrirCombinacionWord", "HKEPUSN3LD"},
    {"mail button", [](TfrmFormaMaestro& f) { f.SpdBttnCorreo->click(); }, "VQuCorreo.dll", "FGenerarCorreo", "HKPUSQ"},
    {"mail item", [](TfrmFormaMaestro& f) { f.findChild<QAction*>(QStringLiteral("Correo2"))->trigger(); },
     "VQuCorreo.dll", "FGenerarCorreo", "HKPUSQ"},
    {"report manager", [](TfrmFormaMaestro& f) { f.GenerarReportes1->trigger(); }, "VQuManRepo.dll", "MostrarPantalla",
     ""},
};

// Each command reaches its library's export with the arguments its kind takes, in their order.
TEST_F(MenusTest, EachCommandHandsItsLibraryItsArguments)
{
    show();
    // The selection gives the dataset a command text with a condition of its own, which the letter
    // Q then has to match in full.
    form->DBQbe1->Vquery(QStringLiteral(" and (TIP_SECC = 2)"));
    // Fills the submenus; the table triggers saved entries such as "&4 Salarios de jefatura por
    // seccional", which do not exist before this.
    form->DBQbe1Click(form->DBQbe1);
    form->NotasVorlix->setTituloForma(QStringLiteral("Designaciones de Jefatura"));
    // K and C give the same text because both stand for the form's connection. L and the digits
    // are missing here since the loop below checks them on their own.
    const QHash<QChar, QString> values = {
        {u'H', VQu::TextoArgumento(quintptr(4711))},
        {u'K', VQu::TextoArgumento(static_cast<const Connection*>(form->DCOMCnction))},
        {u'C', VQu::TextoArgumento(static_cast<const Connection*>(form->DCOMCnction))},
        {u'F', VQu::TextoArgumento(static_cast<const QWidget*>(form.get()))},
        {u'E', QStringLiteral("1")},
        {u'P', QStringLiteral("VZELVANT")},
        {u'U', QStringLiteral("ADMIN")},
        {u'S', Secret},
        {u'N', form->NotasVorlix->Forma()},
        {u'T', QStringLiteral("Designaciones de Jefatura")},
        {u'V', QStringLiteral("N")},
        {u'D', VQu::TextoArgumento(static_cast<const DataSet*>(&designations))},
        {u'Q', designations.commandText()},
    };
    for (const CommandCase& command : kCommands) {
        SCOPED_TRACE(command.name);
        // Several commands share a library, so its counter keeps running. Taking it before each
        // command and expecting one more catches a call that was missed as well as one made twice.
        const int before = ultima(command.library).Llamadas;
        command.run(*form);
        const LlamadaHermana call = ultima(command.library);
        EXPECT_EQ(call.Llamadas, before + 1);
        EXPECT_EQ(call.Exportacion, QLatin1String(command.exportacion));
        const QString letters = QString::fromLatin1(command.arguments);
        // The sizes must agree before the arguments are read by index. The report manager has an
        // empty string and so must pass no arguments.
        ASSERT_EQ(call.Argumentos.size(), letters.size());
        for (qsizetype i = 0; i < letters.size(); ++i) {
            // The test cannot know the list's address in advance, so it checks that the text
            // begins with @ and is not @0.
            if (letters[i] == u'L')
                EXPECT_TRUE(call.Argumentos[i].startsWith(u'@') && call.Argumentos[i] != u"@0") << i;
            else if (letters[i].isDigit())
                EXPECT_EQ(call.Argumentos[i], QString(letters[i])) << i;
            else
                EXPECT_EQ(call.Argumentos[i], values.value(letters[i])) << i << " " << letters[i].toLatin1();
        }
    }
}

TEST_F(MenusTest, ARulesEntryDoesNothing)
{
    show();
    form->DBQbe1Click(form->DBQbe1);
    // A saved rule and a fixed item are both tried, and neither may bring up a message.
    itemOf(submenu("Reglas1"), QStringLiteral("&1 Aprobación por la gerencia"))->trigger();
    itemOf(submenu("Reglas1"), QStringLiteral("&Insertar"))->trigger();
    EXPECT_TRUE(responder->prompts().isEmpty());
}

// The graphs are read again after every change through the library; reports and Word merges only
// when the library says its entries changed (the stand-ins never do), except after editing.
TEST_F(MenusTest, SavedEntriesAreReadAgainAfterTheLibraryChangedThem)
{
    show();
    form->DBQbe1Click(form->DBQbe1);
    // The order of the rows matters. Once a menu has been read again it goes on listing the new
    // entry, so the rows that expect no change come before the editing row of the same menu.
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        {"Reportes1", "&Insertar", "Reportes1", false},     {"Reportes1", "&Eliminar", "Reportes1", false},
        {"CombinacionconWord1", "&Insertar", "CombinacionconWord1", false},
        {"CombinacionconWord1", "&Eliminar", "CombinacionconWord1", false},
        {"Reportes1", "E&ditar", "Reportes1", true},        {"CombinacionconWord1", "E&ditar", "CombinacionconWord1", true},
        {"Graficas1", "&Eliminar", "Graficas1", true},
    };
    // Saved once, after the first query, so the entry can reach a menu just by a new reading.
    saveNewEntries();
    for (const auto& [menu, item, rebuilt, expected] : cases) {
        itemOf(submenu(menu), QString::fromUtf8(item))->trigger();
        EXPECT_EQ(listsNew(submenu(rebuilt)), expected) << menu << " " << item;
    }
}

// A library that does not load is named; one that lacks the export is passed over in silence, and
// nothing is read again. Only editing the Word merges reads them again after a failure.
TEST_F(MenusTest, AMissingLibraryIsNamedAndAMissingExportIsSilent)
{
    show();
    form->DBQbe1Click(form->DBQbe1);
    // The folder holds the error library only.
    TempDir onlyErrors;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_BUILD_LIB_DIR "/vquerror.so"), onlyErrors.file(QStringLiteral("vquerror.so"))));
    TVSiblingLibraries none{LibraryLoader(onlyErrors.path())};
    form->setLibrerias(none);
    saveNewEntries();
    // Each pair holds a command and the end of its message, which names the library; the beginning
    // is common to all five and is added in the comparison.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { form->SpdBttnGraph->click(); }, "Gráficos: VQurGrafica.dll."},
        {[&] { form->SpdBttnReportes->click(); }, "de reportes dinámicos: VQuDReport.dll."},
        {[&] { form->SpBAyuda->click(); }, "Combinación con Word: VQuGnFunci.dll."},
        {[&] { form->SpdBttnCorreo->click(); }, "de Correos: VQuCorreo.dll."},
        {[&] { form->GenerarReportes1->trigger(); }, "de Reportes: VQuManRepo.dll."},
    };
    for (const auto& [run, message] : cases) {
        responder->answer(mrOk);
        run();
        EXPECT_TRUE(responder->lastPrompt().text.startsWith(QStringLiteral("No se ha sido posible cargar la librería ") +
                                                            QString::fromUtf8(message)))
            << responder->lastPrompt().text.toStdString();
    }
    // The graph button was among the failed commands, and the saved entry is still not listed.
    EXPECT_FALSE(listsNew(submenu("Graficas1")));
    // Editing the Word merges shows the loading message too, but the menu is read again afterwards
    // and picks up entry 9.
    responder->answer(mrOk);
    itemOf(submenu("CombinacionconWord1"), QStringLiteral("E&ditar"))->trigger();
    EXPECT_TRUE(listsNew(submenu("CombinacionconWord1")));

    // The report manager's library is copied under the name of the graph library, so the loading
    // succeeds and the search for the graph exports fails.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_BUILD_LIB_DIR "/vqumanrepo.so"), onlyErrors.file(QStringLiteral("vqurgrafica.so"))));
    TVSiblingLibraries withoutExport{LibraryLoader(onlyErrors.path())};
    form->setLibrerias(withoutExport);
    // The count is taken here because the failed loads above have already left their prompts; it
    // must not grow during the two graph commands.
    const int prompts = int(responder->prompts().size());
    form->SpdBttnGraph->click();
    itemOf(submenu("Graficas1"), QStringLiteral("&Eliminar"))->trigger();
    EXPECT_EQ(responder->prompts().size(), prompts);
    EXPECT_FALSE(listsNew(submenu("Graficas1")));
    // The form goes back to the suite's libraries before the two local sets are destroyed at the
    // end of the test.
    form->setLibrerias(TVSiblingLibraries::Suite());
}

TEST_F(MenusTest, TheAboutBoxShowsTheModuleItsFilesAndTheServer)
{
    modulo.gStAcercaDe1 = QStringLiteral("14.0.2");
    modulo.gStAcercaDe2 = QStringLiteral("10/06/2024");
    show();
    // The title has three parts joined by " - ", and the box must show the last one,
    // "Designaciones".
    form->NotasVorlix->setTituloForma(QStringLiteral("GESTIÓN ADMON. REC. HUMANOS - Nómina - Designaciones"));
    // Two scripts are registered because the box is opened twice below, once from the menu and
    // once by a click on the picture.
    for (int run = 0; run < 2; ++run) {
        runner.on(QStringLiteral("FrmGnAcerc"), [this](Form& shown) {
            auto& box = static_cast<TFrmGnAcerc&>(shown);
            EXPECT_EQ(box.LblCaption->text(), QStringLiteral("Designaciones"));
            EXPECT_EQ(box.lblArchivo->text(), QStringLiteral("VZELVANT"));
            EXPECT_EQ(box.LblFechaCliente->text(), QStringLiteral("10/06/2024"));
            EXPECT_EQ(box.nVersionCliente->text(), QStringLiteral("14.0.2"));
            // The server's values are compared with what the form holds, so the test does not
            // depend on a fixed version or date.
            EXPECT_EQ(box.LblFechaServidor->text(), form->gStSvrDate);
            EXPECT_EQ(box.nVersionServidor->text(), form->gStSvrVersion);
            box.OkButton->click();
        });
    }
    // An hourglass is set first so that the return to the default cursor can be seen.
    application.setCursor(crHourGlass);
    form->AcercadeVorliX1->trigger();
    EXPECT_EQ(application.cursor(), crDefault);
    QTest::mouseClick(form->ImgVorlix, Qt::LeftButton);
    EXPECT_EQ(runner.shown(), QStringList({"FrmGnAcerc", "FrmGnAcerc"}));
}

// With no program named, or one named without its full path, the user is told so.
TEST_F(MenusTest, TheCalculatorIsTheProgramTheSettingNames)
{
    show();
    QAction* calculator = form->findChild<QAction*>(QStringLiteral("Calculadora1"));
    // The refusals differ by setting: no variable at all, a name without a path, and a full path
    // where no program exists. The last message is compared by its beginning.
    const std::pair<std::optional<QByteArray>, const char*> refused[] = {
        {std::nullopt, "No hay una calculadora configurada: indique su programa, con la ruta completa, en la variable "
                       "VORLIX_CALCULATOR."},
        {QByteArray("gnome-calculator"),
         "La calculadora debe indicarse con su ruta completa en la variable VORLIX_CALCULATOR: gnome-calculator."},
        {root.file(QStringLiteral("no-existe")).toUtf8(), "No fue posible iniciar la calculadora "},
    };
    for (const auto& [setting, message] : refused) {
        // The variable lasts for one pass of the loop, so no setting reaches the next case.
        ScopedEnvironment variable("VORLIX_CALCULATOR", setting);
        responder->answer(mrOk);
        calculator->trigger();
        EXPECT_TRUE(responder->lastPrompt().text.startsWith(QString::fromUtf8(message)))
            << responder->lastPrompt().text.toStdString();
    }

    const QString marker = root.file(QStringLiteral("calculadora-abierta"));
    // The script does nothing but create the marker file, whose presence proves that the program
    // really ran.
    const QString program = root.write(QStringLiteral("calculadora.sh"),
                                       QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    // The system refuses to start a script without the execute permission.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnvironment variable("VORLIX_CALCULATOR", program.toUtf8());
    // This run goes through zzz1, which is hidden in the form but still starts the calculator.
    form->zzz1->trigger();
    // The program runs in its own process, so the marker may appear after trigger returns. The
    // test looks every 20 ms and gives up after 10 seconds.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(MenusTest, TheTaskAdministratorIsRestoredAndGivenTheFocus)
{
    TestTaskAdministrator administrator;
    show();
    // The module state keeps the handle as a 32-bit number, hence the conversion. It is set before
    // the call because the form takes its target from there.
    modulo.gInHandleAdmon = qint32(administrator.window());
    form->MostrarAdmonTareas();
    const auto messages = administrator.messages();
    // Two messages are expected in this order: the first restores the window and the second
    // activates it.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, 0x0112u);
    EXPECT_EQ(messages[0].wParam, 0xF120u);
    EXPECT_EQ(messages[1].message, 0x0006u);
    EXPECT_EQ(messages[1].wParam, 1u);
}

} // namespace
