#pragma once

#include "lookup/TVPField.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/StrictScripts.h"
#include "tests/server/support/DemoServer.h"
#include "tests/server/support/QStringPrinter.h"

#include <QPointer>
#include <gtest/gtest.h>

// A host form of the application with the designation fields its lookups fill, signed on to the
// demo server of company 1 on each tested engine, and lookup buttons configured as the
// designations form configures them: employees with their active contracts, and seccionales.
class LookupTest : public StrictScripts, public ::testing::WithParamInterface<SqlEngine> {
protected:
    static const QString Empleados;
    static const QString Seccionales;

    LookupTest();
    ~LookupTest() override;

    // A button on the host form; it validates the employee or the seccional typed in the record.
    TVPField* botonEmpleados(const QString& nombre = QStringLiteral("VPFEmpleado"));
    TVPField* botonSeccionales(const QString& nombre = QStringLiteral("VPFSeccional"));
    Field& campo(const char* nombre) { return zelvant.fieldByName(QString::fromLatin1(nombre)); }

    DemoServer servidor{GetParam()};
    Connection& conexion;
    QPointer<Form> forma;
    // The host's record: NOM_EMPL is calculated, as the designations form's name fields are.
    ClientDataSet zelvant;
};

#define VX_LOOKUP_TEST_SUITE(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(TestDatabase::testedEngines()),                     \
                             [](const auto& info) { return TestDatabase::engineName(info.param).toStdString(); })
