/*
 * Builds the data module tests on a demo server, an application and one or more modules. SetUp
 * creates the server first, since nuevoModulo hands each module a pointer into its sign-on, then
 * the application that the modules are constructed with. TearDown drops the two in reverse.
 */
#include "tests/module/ZelvantFixture.h"

void ZelvantTest::SetUp()
{
    servidor_ = std::make_unique<DemoServer>();
    aplicacion_ = std::make_unique<Application>();
    aplicacion_->setTag(1);
    dtm_ = &nuevoModulo(&forma);
}

void ZelvantTest::TearDown()
{
    aplicacion_.reset();
    servidor_.reset();
}

TDtmZelvant& ZelvantTest::nuevoModulo(FormaZelvantPrueba* forma)
{
    auto* modulo = new TDtmZelvant(aplicacion_.get());
    modulo->setForma(forma);
    modulo->AsignarServidor(&servidor_->signOn().appServer());
    // The form binds the refusal of a change to an error with the server's text.
    modulo->QryZelvant->setOnReconcileError([modulo](ClientDataSet& dataSet, ReconcileError& e, UpdateKind kind,
                                                     ReconcileAction& action) {
        modulo->QryZelvant->VorlixReconcileError(dataSet, e, kind, action);
    });
    modulo->QryZelvant->open();
    return *modulo;
}

void ZelvantTest::ir(int rmtRegi)
{
    // A failed ASSERT leaves only this helper, so the calling test is marked failed but runs on.
    ASSERT_TRUE(zelvant().locate(QStringLiteral("COD_EMPR;RMT_REGI"), Variant::arrayOf({1, rmtRegi}))) << rmtRegi;
}

std::vector<std::vector<Variant>> ZelvantTest::filas(const QString& sentencia, const std::vector<Variant>& valores)
{
    return engine().select(sentencia, valores);
}

