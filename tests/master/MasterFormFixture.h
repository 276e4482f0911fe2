#pragma once

#include "framework/data/SClientDataSet.h"
#include "master/TEstadoModulo.h"
#include "master/TfrmFormaMaestro.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "server/engine/Engine.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

// The master form of a module signed on to the real server: a demo database in a scratch suite
// root, both server identities registered in-process on it, a module state of the test's own with
// the host's parameters set as the load export sets them, and a main dataset on the designations as
// the descendant form gives it.
class MasterFormTest : public ::testing::Test {
protected:
    static const QString Secret;

    void SetUp() override;
    void TearDown() override;

    // The start-up runs at the first show; every dialog it asks goes to the responder.
    void show() { form->show(); }
    // A fresh form on the same dataset, as after an unload and a new load.
    void createForm();
    QStringList promptTexts() const;

    TempDir root;
    ScopedEnvironment suiteRoot{"VORLIX_ROOT", root.path().toUtf8()};
    ScopedEnvironment libraryFolder{"VORLIX_LIB_DIR", QByteArray(VX_BUILD_LIB_DIR)};
    std::unique_ptr<Engine> engine;
    TEstadoModulo modulo;
    Application& application = modulo.Aplicacion();
    std::unique_ptr<ScriptedResponder> responder = std::make_unique<ScriptedResponder>();
    SClientDataSet designations;
    std::unique_ptr<TfrmFormaMaestro> form;
};
