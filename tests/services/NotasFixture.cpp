/*
 * Runs the notes form against an in-process server that is created for each test and dropped after
 * it. Tests write rows through exec, which goes straight to the server's engine, open the form
 * through generarNotas over a signed-on connection, and read back what the form or the tables
 * hold. SetUp must have run before any of these, since they all go through servidor_ or a
 * connection it gives.
 */
#include "tests/services/NotasFixture.h"

#include "framework/data/SClientDataSet.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"

const QString NotasTest::Forma = QStringLiteral("FrmZelvant");

void NotasTest::SetUp()
{
    servidor_ = std::make_unique<DemoServer>();
    // Every test writes the notes it is about.
    exec(QStringLiteral("DELETE FROM GN_NOTAS"));
}

void NotasTest::TearDown()
{
    servidor_.reset();
    // The format settings are one shared instance, so a change made by one test would otherwise
    // reach the next.
    FormatSettings::instance().reset();
}

SDCOMConnection& NotasTest::conexion(const QString& usuario)
{
    // The cast is unchecked: it relies on signOn giving back the connection created here.
    return static_cast<SDCOMConnection&>(servidor_->signOn(usuario, 1, std::make_unique<SDCOMConnection>()));
}

std::unique_ptr<TFrmNotas> NotasTest::nuevaForma()
{
    auto forma = std::make_unique<TFrmNotas>();
    Component::setOwner(forma.get(), &application);
    // The constructor does not run this step, so it is called by hand, after the owner is set, as
    // it would otherwise run on a form without one.
    forma->afterConstruction();
    return forma;
}

void NotasTest::nota(const NotaPrueba& nota)
{
    // An empty Campo or Valor is stored as NULL, not as an empty text. An empty Alterno falls back
    // to the author, so NotaPrueba(5).de("ANA") stores ANA in both USU_NOTA and USU_ALTE.
    exec(QStringLiteral("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, CAM_NOTA, CON_CAMP, ALE_NOTA, TIP_ALER, TEM_NOTA, "
                        "USU_NOTA, USU_ALTE, MOS_NOTA, CUM_ALER, COR_ALER) "
                        "VALUES (:F, :N, :C, :V, 'N', :T, :TEMA, :U, :A, 'S', 'N', 'N')"),
         {nota.Forma, nota.Numero, nota.Campo.isEmpty() ? Variant::null() : Variant(nota.Campo),
          nota.Valor.isEmpty() ? Variant::null() : Variant(nota.Valor), nota.Tipo, QStringLiteral("Tema"), nota.Autor,
          nota.Alterno.isEmpty() ? Variant(nota.Autor) : Variant(nota.Alterno)});
}

void NotasTest::archivo(int numero, const QString& ruta, const QString& descripcion, const QString& forma)
{
    exec(QStringLiteral("INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE, DES_FILE) VALUES (:F, :N, :R, :D)"),
         {forma, numero, ruta, descripcion});
}

void NotasTest::exec(const QString& sentencia, const std::vector<Variant>& valores)
{
    servidor_->engine().execute(sentencia, valores);
}

std::vector<std::vector<Variant>> NotasTest::filas(const QString& sentencia, const std::vector<Variant>& valores)
{
    return servidor_->engine().select(sentencia, valores);
}

int NotasTest::contar(const QString& sentencia, const std::vector<Variant>& valores)
{
    // The statement must return at least one row, as a COUNT does; with none, at(0) throws
    // std::out_of_range.
    return filas(sentencia, valores).at(0).at(0).toInt();
}

QString NotasTest::errorDe(const std::function<void()>& operacion)
{
    // Errors of other types are not turned into text and pass on to the test.
    try {
        operacion();
    } catch (const Exception& error) {
        return error.message();
    }
    return QStringLiteral("(sin error)");
}

QList<int> NotasTest::numeros(const TFrmNotas& forma)
{
    QList<int> resultado;
    SClientDataSet& notas = *forma.QryGnNotas;
    // Walks the form's own dataset, so its cursor is left past the last note even though the form
    // is passed as const.
    for (notas.first(); !notas.eof(); notas.next())
        resultado << notas.fieldByName(QStringLiteral("RMT_NOTA")).asInteger();
    return resultado;
}

void NotasTest::generarNotas(TFrmNotas& forma, const QString& usuario, const QString& campo, const QString& valor,
                             const std::function<void(TFrmNotas&)>& accion)
{
    // The script is set before the form opens, because the call below is what shows it. It holds
    // accion by reference and so is valid during this call alone.
    runner.on(QStringLiteral("FrmNotas"), [&accion](Form& abierta) {
        accion(static_cast<TFrmNotas&>(abierta));
        abierta.setModalResult(mrOk);
    });
    // Without a campo the field's label is left empty too, which asks for the notes of the whole
    // form.
    forma.PGenerarNotas(nullptr, &conexion(usuario), usuario, Forma, QStringLiteral("Seccionales"), campo,
                        campo.isEmpty() ? QString() : QStringLiteral("Consecutivo"), valor);
}
