#pragma once

#include "master/TEstadoModulo.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmZelvant.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/ScriptedResponder.h"
#include "server/engine/Engine.h"
#include "tests/server/support/DemoServer.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class Field;
class TCaptura;

// The module as the load export makes it, on the demo data of each tested engine: a module state
// with the host's parameters of the demo user ADMIN, the data module, the designations form, the
// raise-date dialog, the attachments window and the lookup window, and the module's two server
// identities registered in-process on the database. The form's start-up runs when mostrar() shows
// it; every dialog and modal window goes to the scripted user, whose every departure from the
// script fails the test.
class FrmZelvantTest : public ::testing::TestWithParam<SqlEngine> {
protected:
    FrmZelvantTest() { TestDatabase::skipUnlessAvailable(GetParam()); }
    void SetUp() override;
    void TearDown() override;

    // Shows the form, so its start-up signs on and chooses company 1, and lists its designations.
    void mostrar();
    TFrmZelvant& forma() { return *FrmZelvant; }
    SClientDataSet& zelvant() { return *DtmZelvant->QryZelvant; }
    Field& campo(const char* nombre);
    void ir(int rmtRegi);

    // The turn of the lookup window: the user finds the row whose column holds the value and
    // accepts it; the window's state is checked first by revisar, when given.
    void elegirEnLupa(const char* columna, const Variant& valor, const std::function<void(TCaptura&)>& revisar = {});
    void cancelarLupa();
    // The error the application showed last, without the kind the error library adds.
    QString ultimoError() const;
    // The next prompt is an error, answered with OK.
    void esperarError() { responder->answer(mrOk); }

    void exec(const QString& sentencia, const std::vector<Variant>& valores = {}) { servidor->exec(sentencia, valores); }
    std::vector<std::vector<Variant>> filas(const QString& sentencia, const std::vector<Variant>& valores = {})
    {
        return servidor->engine().select(sentencia, valores);
    }

    TempDir raiz;
    ScopedEnvironment suite{"VORLIX_ROOT", raiz.path().toUtf8()};
    std::unique_ptr<DemoServer> servidor;
    std::unique_ptr<TEstadoModulo> modulo;
    std::unique_ptr<ScriptedResponder> responder;
    std::unique_ptr<ScriptedModalRunner> runner;
};

#define VX_FRMZELVANT_TEST_SUITE(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(TestDatabase::testedEngines()),                     \
                             [](const auto& info) { return TestDatabase::engineName(info.param).toStdString(); })
