#pragma once

#include "lookup/TVPField.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/Form.h"
#include "tests/lookup/Hijo.h"
#include "tests/platform/ui/StrictScripts.h"
#include "tests/server/support/DemoServer.h"
#include "tests/server/support/QStringPrinter.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

// A host form of the application with the designation fields its lookups fill, signed on to the
// demo server of company 1 on each tested engine, and lookup buttons configured as the
// designations form configures them: employees with their active contracts, and seccionales.
class LookupTest : public StrictScripts, public ::testing::WithParamInterface<SqlEngine> {
protected:
    static const QString Empleados;
    static const QString Seccionales;

    LookupTest() { TestDatabase::skipUnlessAvailable(GetParam()); }
    // The host form, signed on.
    void SetUp() override;
    void TearDown() override;

    // A button on the host form; it validates the employee or the seccional typed in the record.
    TVPField* botonEmpleados(const QString& nombre = QStringLiteral("VPFEmpleado"));
    TVPField* botonSeccionales(const QString& nombre = QStringLiteral("VPFSeccional"));
    Field& campo(const char* nombre) { return zelvant.fieldByName(QString::fromLatin1(nombre)); }

    // What a validation of the employee runs: the button's AssignSQL and the field's former
    // OnValidate, counted from now on.
    struct Validaciones {
        int consultas = 0;
        int anteriores = 0;
    };
    void contarValidaciones(TVPField& boton);
    Validaciones validaciones;

    // The turn of a modal form of class F: what the user does in it; unless the action ends it,
    // Cancel does.
    template <typename F>
    void en(std::function<void(F&)> accion)
    {
        runner.on(QString::fromLatin1(F::staticMetaObject.className()), [accion](Form& forma) {
            accion(static_cast<F&>(forma));
            if (forma.modalResult() == mrNone)
                forma.setModalResult(mrCancel);
        });
    }

    std::unique_ptr<DemoServer> servidor;
    Connection* conexion = nullptr;
    QPointer<Form> forma;
    // The host's record: NOM_EMPL is calculated, as the designations form's name fields are.
    ClientDataSet zelvant;

private:
    TVPField* crearBoton(const QString& nombre, const QString& sql, const QStringList& variables, const QStringList& titulos,
                    const QString& titulo, const QString& lookUpField);
};

#define VX_LOOKUP_TEST_SUITE(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(TestDatabase::testedEngines()),                     \
                             [](const auto& info) { return TestDatabase::engineName(info.param).toStdString(); })
