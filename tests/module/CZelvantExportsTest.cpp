/*
 * Drives a dynamically loaded module library through its exported functions and checks the state,
 * forms and size limits they leave behind. The base fixture opens the library before a test body
 * and unloads and closes it afterwards; the derived one adds a seeded demo server and shows the
 * main form, because sign-on happens at the first show and not at the load. Exports are reached by
 * name through the library handle, while their effects are read straight from the module state and
 * the form variables. Tests that load repeatedly unload before the next load.
 */
#include "framework/controls/TVxCmbCodigo.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "lookup/TCaptura.h"
#include "master/TEstadoModulo.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmFecha.h"
#include "module/TFrmGnArchi.h"
#include "module/TFrmPuImage.h"
#include "module/TFrmZelvant.h"
#include "platform/ui/Application.h"
#include "module/exports/CZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/ScriptedResponder.h"
#include "tests/module/DemoSuiteRoot.h"

#include <QRegularExpression>
#include <QStringList>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The module as a host sees it: the real library file, opened by path, its exports found by name.
class ModuleExportsTest : public ::testing::Test {
protected:
    // Function must be the exact pointer type of the export, which callers take from its
    // declaration with decltype. dlsym returns an untyped address, so neither compiler nor loader
    // would notice a mismatch. The check is an EXPECT because the ASSERT macros cannot be used in
    // a function that returns a value.
    template <typename Function>
    Function resolve(const char* name) const
    {
        auto function = reinterpret_cast<Function>(dlsym(handle, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // Looks the export up again on each call, so this helper holds no function pointer that could
    // outlive dlclose.
    template <typename Function, typename... Args>
    auto call(const char* name, Args&&... args) const
    {
        return resolve<Function>(name)(std::forward<Args>(args)...);
    }

    void SetUp() override
    {
        // RTLD_NOW binds undefined symbols at once, so an unresolved function makes the open fail
        // here, with its reason in dlerror, rather than in the middle of a test.
        handle = dlopen(VX_BUILD_LIB_DIR "/CZelvant.qvdl", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }

    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when handle is still null. The unload
        // has to come before dlclose because it calls into the library. Tests that have already
        // unloaded, or never loaded, reach it too and rely on the extra call doing nothing.
        if (handle) {
            unload();
            dlclose(handle);
        }
    }

    void unload() const { call<decltype(&VQuUnLoadDll)>("VQuUnLoadDll"); }
    // The state of the module loaded now.
    static TEstadoModulo& modulo() { return TEstadoModulo::Actual(); }

    // p must hold the nine texts in the order parameters() builds them. The result is the window
    // identifier of the main form.
    quintptr load(const QStringList& p)
    {
        return call<decltype(&VQuLoadDll)>("VQuLoadDll", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    }

    // The position of each text is its meaning: 1 is the connection, 4 the user, 5 the password, 6
    // the rights, 7 the initial filter, left empty, and 8 the about text. Index 0 goes to a
    // parameter for which no test checks an effect.
    static QStringList parameters(const QString& connection, const QString& rights, const QString& about,
                                  const QString& user = QStringLiteral("ADMIN"))
    {
        return {QStringLiteral("sin uso"), connection, QStringLiteral("INICIO-7"), QStringLiteral("srvapp"),
                user, DemoSuiteRoot::Secret, rights, QString(), about};
    }

    void* handle = nullptr;
};

TEST_F(ModuleExportsTest, LoadStoresTheParametersAndIdentitiesAndCreatesTheFormsInOrder)
{
    const quintptr window = load(parameters(QStringLiteral("NET"), QStringLiteral("1CSSSSSSSSS"), QStringLiteral("v1;2024")));

    EXPECT_EQ(modulo().gStConexion, QStringLiteral("NET"));
    EXPECT_EQ(modulo().gStValorInicio, QStringLiteral("INICIO-7"));
    EXPECT_EQ(modulo().gStServidorApp, QStringLiteral("srvapp"));
    EXPECT_EQ(modulo().gStUsuarioCarga, QStringLiteral("ADMIN"));
    EXPECT_EQ(modulo().gStClaveCarga, DemoSuiteRoot::Secret);
    EXPECT_EQ(modulo().gStDerechos, QStringLiteral("1CSSSSSSSSS"));
    EXPECT_TRUE(modulo().gStFiltroInicial.isEmpty());
    EXPECT_EQ(modulo().gStClsidDcom, QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));
    EXPECT_EQ(modulo().gStProgIdDcom, QStringLiteral("VZelvant.VZelvantDmr"));
    EXPECT_EQ(modulo().gStGuidNet, QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}"));
    EXPECT_EQ(modulo().gStProgIdNet, QStringLiteral("VZelvantBD.VZelvant"));
    // Only the shape of the token is checked here, sixteen lowercase hexadecimal digits, and a
    // failure prints the text received.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(modulo().gStTokenNet).hasMatch()) << qPrintable(modulo().gStTokenNet);
    // The start-up has not run: nothing is signed on before the form is shown.
    EXPECT_TRUE(modulo().gStUsuario.isEmpty());

    // Fatal, because the following lines dereference the form.
    ASSERT_TRUE(FrmZelvant);
    EXPECT_EQ(window, quintptr(FrmZelvant->winId()));
    EXPECT_EQ(FrmZelvant->windowTitle(), TFrmZelvant::Titulo);
    EXPECT_EQ(FrmZelvant->size(), QSize(916, 731));
    // Both lists run in parallel: the object at index i must report the class name at index i, so
    // a new entry belongs in both at the same place.
    const QList<QObject*> created = {DtmZelvant, FrmZelvant, FrmGnArchi, FrmPuImage, FrmFecha, Captura};
    const QStringList classes = {"TDtmZelvant", "TFrmZelvant", "TFrmGnArchi", "TFrmPuImage", "TFrmFecha", "TCaptura"};
    for (int i = 0; i < created.size(); ++i) {
        ASSERT_NE(created[i], nullptr) << qPrintable(classes[i]);
        EXPECT_EQ(Component::className(created[i]), classes[i]);
    }
    // The cursors are compared through their pixels, which shows that the form's application holds
    // the drag image under that cursor number.
    EXPECT_EQ(Application::of(FrmZelvant)->cursorShape(TVxCmbCodigo::crDragCopy).pixmap().toImage(),
              Glyphs::cursor(QStringLiteral("CAT_DRAG_COPY")).pixmap().toImage());
}

TEST_F(ModuleExportsTest, TheAboutParameterIsSplitAtItsFirstSemicolon)
{
    // With "A;B;C" the first part is "A" and the rest, "B;C", keeps its own semicolon. Without a
    // semicolon the whole text is the first part and the second is empty; a leading one leaves the
    // first part empty.
    const struct {
        const char* about;
        const char* first;
        const char* second;
    } cases[] = {{"A;B;C", "A", "B;C"}, {"A", "A", ""}, {";B", "", "B"}, {"", "", ""}};
    for (const auto& c : cases) {
        load(parameters(QStringLiteral("NET"), QString(), QString::fromUtf8(c.about)));
        EXPECT_EQ(modulo().gStAcercaDe1, QString::fromUtf8(c.first)) << c.about;
        EXPECT_EQ(modulo().gStAcercaDe2, QString::fromUtf8(c.second)) << c.about;
        unload();
    }
}

TEST_F(ModuleExportsTest, TheWideLoadTakesZeroTerminatedTextsAndNullAsEmpty)
{
    // The null is the third argument, the start value, and must arrive as an empty text. The last
    // argument is split at its semicolon just as in the other load.
    call<decltype(&VQuLoadDllW)>("VQuLoadDllW", u"", u"DCOM", nullptr, u"equipo", u"DIGITA", u"clave", u"1DSSNSSNNNN",
                                 u"COD_EMPL = 1005", u"versión;fecha");
    EXPECT_EQ(modulo().gStConexion, QStringLiteral("DCOM"));
    EXPECT_TRUE(modulo().gStValorInicio.isEmpty());
    EXPECT_EQ(modulo().gStServidorApp, QStringLiteral("equipo"));
    EXPECT_EQ(modulo().gStUsuarioCarga, QStringLiteral("DIGITA"));
    EXPECT_EQ(modulo().gStDerechos, QStringLiteral("1DSSNSSNNNN"));
    EXPECT_EQ(modulo().gStFiltroInicial, QStringLiteral("COD_EMPL = 1005"));
    EXPECT_EQ(modulo().gStAcercaDe1, QStringLiteral("versión"));
    EXPECT_EQ(modulo().gStAcercaDe2, QStringLiteral("fecha"));
    EXPECT_TRUE(FrmZelvant);
}

TEST_F(ModuleExportsTest, UnloadFreesEverythingOnceAndASecondCallDoesNothing)
{
    load(parameters(QStringLiteral("NET"), QString(), QString()));
    call<decltype(&PFormCreate)>("PFormCreate", quintptr(4242));
    // A QPointer turns null when its object is destroyed, so the master form can still be tested
    // after the unload has removed the state it was read from.
    const QPointer<TfrmFormaMaestro> maestra = modulo().frmFormaMaestro;
    ASSERT_TRUE(maestra);
    EXPECT_EQ(Component::className(maestra), QStringLiteral("TfrmFormaMaestro"));
    EXPECT_EQ(Application::of(maestra)->handle(), quintptr(4242));
    // Six module objects plus the master form make seven destroyed signals. The count staying at
    // seven after the second unload shows that nothing is freed twice.
    int freed = 0;
    for (QObject* component : QList<QObject*>{DtmZelvant, FrmZelvant, FrmGnArchi, FrmPuImage, FrmFecha, Captura, maestra})
        QObject::connect(component, &QObject::destroyed, [&freed] { ++freed; });

    unload();
    EXPECT_EQ(freed, 7);
    EXPECT_FALSE(DtmZelvant || FrmZelvant || FrmGnArchi || FrmPuImage || FrmFecha || Captura || maestra);

    unload();
    EXPECT_EQ(freed, 7);
}

TEST_F(ModuleExportsTest, SizeExportsLimitTheFormWithoutAWorkflowPanel)
{
    load(parameters(QStringLiteral("NET"), QString(), QString()));
    // Height comes first, then width. The limits are the given size less 18 in height and 2 in
    // width: 600 by 800 gives 582 by 798.
    call<decltype(&CambiarTamano)>("CambiarTamano", 600, 800);
    EXPECT_EQ(FrmZelvant->maximumHeight(), 582);
    EXPECT_EQ(FrmZelvant->maximumWidth(), 798);

    // Changes the height limit alone: 500 - 18 = 482, while the width keeps 798 from the call
    // before.
    call<decltype(&CambiarAltura)>("CambiarAltura", 500);
    EXPECT_EQ(FrmZelvant->maximumHeight(), 482);
    EXPECT_EQ(FrmZelvant->maximumWidth(), 798);

    call<decltype(&CambiarTamanoW)>("CambiarTamanoW", u"700", u"900");
    EXPECT_EQ(FrmZelvant->maximumHeight(), 682);
    EXPECT_EQ(FrmZelvant->maximumWidth(), 898);
}

TEST_F(ModuleExportsTest, TheWideSizeExportFailsBeforeAnySizeChanges)
{
    load(parameters(QStringLiteral("NET"), QString(), QString()));
    // Sets known limits, 582 by 798, that every failing call below must leave untouched.
    call<decltype(&CambiarTamano)>("CambiarTamano", 600, 800);
    const auto cambiarTamanoW = resolve<decltype(&CambiarTamanoW)>("CambiarTamanoW");
    // The first pair has a valid height and a bad width: if the height were applied before the
    // width was converted, the limit would become 682. The others show that words, fractions and
    // empty text are all refused as whole numbers.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"700", u"ancho"}, {u"alto", u"900"}, {u"7.5", u"900"}, {u"", u"900"}};
    for (const auto& [alto, ancho] : cases) {
        EXPECT_THROW(cambiarTamanoW(alto, ancho), EConvertError);
        EXPECT_EQ(FrmZelvant->maximumHeight(), 582);
        EXPECT_EQ(FrmZelvant->maximumWidth(), 798);
    }
}

TEST_F(ModuleExportsTest, SizeExportsWithoutALoadedFormDoNothing)
{
    // No load precedes these calls, so the exports must cope with there being no form.
    call<decltype(&CambiarTamano)>("CambiarTamano", 600, 800);
    call<decltype(&CambiarAltura)>("CambiarAltura", 600);
    EXPECT_FALSE(FrmZelvant);
}

TEST_F(ModuleExportsTest, ServerIdentityGettersHandOutTheSameConstantTexts)
{
    // An empty expected text marks the token, whose value is not spelled out here; that row is
    // compared with the token read beforehand.
    const struct {
        const char* wide;
        const char* native;
        QString expected;
    } getters[] = {{"getServerGuidNetW", "getServerGuidNet", QStringLiteral("{15DE234D-6148-4017-8AAB-2F05AF939FBC}")},
                   {"getServerNameNetW", "getServerNameNet", QStringLiteral("VZelvantBD.VZelvant")},
                   {"getServerPublicTW", "getServerPublicT", QString()}};
    const QString token = call<decltype(&getServerPublicT)>("getServerPublicT");
    EXPECT_EQ(token.size(), 16);
    for (const auto& getter : getters) {
        const char16_t* first = nullptr;
        const char16_t* second = nullptr;
        // The wide getters share one signature and write a pointer into the caller's variable, so
        // one function type serves all three. Two calls must yield the same address, not merely
        // equal text.
        call<decltype(&getServerGuidNetW)>(getter.wide, &first);
        call<decltype(&getServerGuidNetW)>(getter.wide, &second);
        ASSERT_NE(first, nullptr) << getter.wide;
        EXPECT_EQ(first, second) << getter.wide;
        const QString native = call<decltype(&getServerGuidNet)>(getter.native);
        EXPECT_EQ(QString::fromUtf16(first), native) << getter.wide;
        EXPECT_EQ(native, getter.expected.isEmpty() ? token : getter.expected) << getter.native;
    }
}

// The load and the designations form's start-up against the demo server.
class ModuleStartupTest : public ModuleExportsTest {
protected:
    // Loading only stores the parameters and creates the forms; showing the form is what runs the
    // start-up and signs on.
    void show(const QString& connection, const QString& rights, const QString& user = QStringLiteral("ADMIN"))
    {
        load(parameters(connection, rights, QString(), user));
        FrmZelvant->show();
    }

    // Members are built before SetUp and destroyed after TearDown, so the demo server's
    // environment is in place before the library opens and lasts until the module has been
    // unloaded.
    DemoSuiteRoot root;
    std::unique_ptr<ScriptedResponder> responder = std::make_unique<ScriptedResponder>();
};

// Each load has a state of its own: what the first load stored and changed, its formats included,
// goes with its unload, and the second starts from its own parameters alone.
TEST_F(ModuleStartupTest, ASecondLoadSeesNothingOfTheFirst)
{
    show(QStringLiteral("NET"), QStringLiteral("1CSSSSSSSSS"));
    ASSERT_EQ(modulo().gStUsuario, QStringLiteral("ADMIN"));
    // Writes through the global accessor and reads back through the module state, which shows that
    // both reach the same formats while a load is active.
    FormatSettings::instance().shortDateFormat = QStringLiteral("yyyy-mm-dd");
    EXPECT_EQ(modulo().Formatos.shortDateFormat, QStringLiteral("yyyy-mm-dd"));
    unload();
    EXPECT_EQ(FormatSettings::instance().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_THROW(TEstadoModulo::Actual(), Exception);

    // This load is not followed by a show, so user and company must be empty; any value there
    // would be left over from the first load.
    load(parameters(QStringLiteral("DCOM"), QString(), QString()));
    EXPECT_TRUE(modulo().gStUsuario.isEmpty());
    EXPECT_TRUE(modulo().gStDerechos.isEmpty());
    EXPECT_TRUE(modulo().gStEmpresa.isEmpty());
    EXPECT_EQ(&FormatSettings::instance(), &modulo().Formatos);
    EXPECT_EQ(modulo().Formatos.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

TEST_F(ModuleStartupTest, TheFirstShowSignsOnWithTheDesignationsAsMainDataset)
{
    show(QStringLiteral("NET"), QStringLiteral("1CSSSSSSSSS"));
    // An empty list means that the sign-on went through without asking the user anything.
    EXPECT_TRUE(responder->prompts().isEmpty());
    EXPECT_EQ(modulo().gStPrograma, QStringLiteral("VZelvant"));
    EXPECT_EQ(FrmZelvant->dtsFrm->dataSet(), DtmZelvant->QryZelvant);
    EXPECT_EQ(FrmZelvant->DatasetMaestro(), DtmZelvant->QryZelvant);
    // The company opens its designations empty until the user queries.
    EXPECT_TRUE(DtmZelvant->QryZelvant->active());
    EXPECT_EQ(DtmZelvant->QryZelvant->recordCount(), 0);
    FrmZelvant->DBQbe1->Vquery(QString());
    EXPECT_GT(DtmZelvant->QryZelvant->recordCount(), 0);
    EXPECT_EQ(FrmZelvant->pnlPrograma->text(), QStringLiteral("VZelvant"));
    EXPECT_EQ(FrmZelvant->CodUsuario(), QStringLiteral("ADMIN"));
    EXPECT_EQ(FrmZelvant->VNotas1->Usuario(), QStringLiteral("ADMIN"));
    EXPECT_EQ(FrmZelvant->NotasVorlix->Forma(), QStringLiteral("FrmZelvant"));
    EXPECT_EQ(FrmZelvant->NotasVorlix->TituloForma(), TFrmZelvant::Titulo);
}

TEST_F(ModuleStartupTest, OnlyTheExactTextDcomSelectsTheClassicServer)
{
    // The comparison is case-sensitive: "DCOM" leaves the .NET identity empty, while "dcom" is
    // treated like "NET". The dataset must open either way.
    const struct {
        const char* connection;
        const char* guidNet;
    } cases[] = {{"DCOM", ""}, {"dcom", "{15DE234D-6148-4017-8AAB-2F05AF939FBC}"}, {"NET", "{15DE234D-6148-4017-8AAB-2F05AF939FBC}"}};
    for (const auto& c : cases) {
        show(QString::fromUtf8(c.connection), QStringLiteral("1CSSSSSSSSS"));
        EXPECT_EQ(FrmZelvant->DCOMCnction->ServerGUIDNet(), QString::fromUtf8(c.guidNet)) << c.connection;
        EXPECT_TRUE(DtmZelvant->QryZelvant->active()) << c.connection;
        unload();
    }
}

// The salary update follows the edit right the server granted, not the first flag of the host's
// string.
TEST_F(ModuleStartupTest, TheSalaryUpdateFollowsTheEditRightInForce)
{
    // ADMIN sends N as the third character and still gets the button, while CONSULTA sends S there
    // and does not. DIGITA is the case where both agree.
    const struct {
        const char* user;
        const char* rights;
        bool enabled;
    } cases[] = {{"ADMIN", "1CNSSSSSSSS", true}, {"CONSULTA", "1ASSSSSSSSS", false}, {"DIGITA", "1DSSNSSNNNN", true}};
    for (const auto& c : cases) {
        show(QStringLiteral("NET"), QString::fromUtf8(c.rights), QString::fromUtf8(c.user));
        EXPECT_EQ(modulo().gStPermEditar, c.enabled ? QStringLiteral("S") : QStringLiteral("N")) << c.user;
        EXPECT_EQ(FrmZelvant->BitBtnAcepta->isEnabled(), c.enabled) << c.user;
        unload();
    }
}

} // namespace
