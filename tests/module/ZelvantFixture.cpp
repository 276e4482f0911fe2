#include "tests/module/ZelvantFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/remote/ClassRegistry.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "tests/server/support/TestSignOn.h"

namespace {

const QString ProgId = QStringLiteral("VZelvant.VZelvantDmr");
const QString Clave = QStringLiteral("clave de prueba");
const ClassId Clsid = ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}"));

} // namespace

void ZelvantTest::SetUp()
{
    database_ = std::make_unique<TestDatabase>(SqlEngine::Sqlite);
    engine_ = std::make_unique<Engine>(database_->url());
    engine_->createSchema();
    Seeder(*engine_).seed();
    Credentials credenciales(*engine_);
    for (const QString& usuario : Seeder::demoUsers())
        credenciales.setPassword(usuario, Clave, 1);
    ClassRegistry(dir_.file(QStringLiteral("classes.ini")))
        .registerClass(ProgId, Clsid, ServerEndpoint::parse(QStringLiteral("inproc:") + database_->url()));
    for (int plan : {301, 302, 303, 304})
        exec(QStringLiteral("INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_EMPL, TIP_CARG) VALUES (1, :P, :E, 'CA')"),
             {plan, double(plan == 301 ? 1001 : plan == 302 ? 1002 : plan == 303 ? 1007 : 1005)});
    aplicacion_ = std::make_unique<Application>();
    aplicacion_->setTag(1);
    dtm_ = &nuevoModulo(&forma);
}

void ZelvantTest::TearDown()
{
    aplicacion_.reset();
    conexiones_.clear();
    engine_.reset();
    database_.reset();
}

SDCOMConnection& ZelvantTest::conectar()
{
    auto conexion = std::make_unique<SDCOMConnection>();
    conexion->setObjectName(QStringLiteral("DCOMCnction"));
    conexion->setClassRegistryFile(dir_.file(QStringLiteral("classes.ini")));
    conexion->setServerName(ProgId);
    conexion->open();
    const QString rechazo = TestSignOn::signOn(conexion->appServer(), QStringLiteral("ADMIN"), Clave, 1);
    if (!rechazo.isEmpty())
        throw Exception(rechazo);
    conexiones_.push_back(std::move(conexion));
    return *conexiones_.back();
}

TDtmZelvant& ZelvantTest::nuevoModulo(FormaZelvantPrueba* forma)
{
    auto* modulo = new TDtmZelvant(aplicacion_.get());
    modulo->setForma(forma);
    modulo->AsignarServidor(&conectar().appServer());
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
    ASSERT_TRUE(zelvant().locate(QStringLiteral("COD_EMPR;RMT_REGI"), Variant::arrayOf({1, rmtRegi}))) << rmtRegi;
}

void ZelvantTest::exec(const QString& sentencia, const std::vector<Variant>& valores)
{
    engine_->executeSql(session_, sentencia, valores);
}

std::vector<std::vector<Variant>> ZelvantTest::filas(const QString& sentencia, const std::vector<Variant>& valores)
{
    return engine_->select(sentencia, valores);
}

QString errorDe(const std::function<void()>& operacion)
{
    try {
        operacion();
    } catch (const Exception& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}
