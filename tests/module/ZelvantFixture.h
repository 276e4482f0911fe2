#pragma once

#include "framework/data/SClientDataSet.h"
#include "module/TDtmZelvant.h"
#include "platform/ui/Application.h"
#include "server/engine/Engine.h"
#include "tests/module/FormaZelvantPrueba.h"
#include "tests/server/support/DemoServer.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/ErrorDe.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The designation data module of company 1 on the real in-process server with the demo data, a
// test form in place of the designations form, and a session of its own for each data module.
// Employees 1001, 1002, 1007 and 1005 hold staff-plan places of a career type in the demo data, so
// they pass the employee validation.
class ZelvantTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A further data module on a session of its own, as a second user's would be.
    TDtmZelvant& nuevoModulo(FormaZelvantPrueba* forma = nullptr);
    TDtmZelvant& dtm() { return *dtm_; }
    SClientDataSet& zelvant() { return *dtm_->QryZelvant; }
    Field& campo(const char* nombre) { return zelvant().fieldByName(QString::fromLatin1(nombre)); }
    // Moves to the designation of company 1 with that number.
    void ir(int rmtRegi);

    void exec(const QString& sentencia, const std::vector<Variant>& valores = {}) { servidor_->exec(sentencia, valores); }
    std::vector<std::vector<Variant>> filas(const QString& sentencia, const std::vector<Variant>& valores = {});
    int contar(const QString& sentencia) { return filas(sentencia).at(0).at(0).toInt(); }
    Engine& engine() { return servidor_->engine(); }

    FormaZelvantPrueba forma;

private:
    std::unique_ptr<DemoServer> servidor_;
    std::unique_ptr<Application> aplicacion_;
    QPointer<TDtmZelvant> dtm_;
};

