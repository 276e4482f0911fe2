/*
 * Builds the host side of a lookup test: a server for the engine under test, a signed-on
 * connection, a form and a record ready to receive values. SetUp must run before a button is made,
 * since each button takes the form, the connection and the record from it. The two button builders
 * differ only in statement, titles and fields, and share one routine for the rest.
 */
#include "tests/lookup/LookupFixture.h"

const QString LookupTest::Empleados = QStringLiteral(
    "SELECT E.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, C.NRO_CONT, C.SUE_BASI, C.FEC_INGR\r\n"
    "FROM BI_EMPLE E, NM_CONTR C\r\n"
    "WHERE E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL AND C.IND_ACTI = 'A' AND E.COD_EMPR = 1");
const QString LookupTest::Seccionales = QStringLiteral("SELECT COD_SECC, NOM_SECC FROM GN_INFSC WHERE COD_EMPR = 1");

void LookupTest::SetUp()
{
    servidor = std::make_unique<DemoServer>(GetParam());
    conexion = &servidor->signOn();
    forma = new Form;
    forma->setObjectName(QStringLiteral("FrmZelvant"));
    application.adopt(forma);
    zelvant.setObjectName(QStringLiteral("QryZelvant"));
    zelvant.addField(QStringLiteral("COD_EMPL"), FieldType::Float).setDisplayLabel(QStringLiteral("Código Empleado"));
    zelvant.addField(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    zelvant.addField(QStringLiteral("COD_SECC"), FieldType::String, 10).setDisplayLabel(QStringLiteral("Seccional"));
    zelvant.addField(QStringLiteral("SUE_BASI"), FieldType::Float);
    zelvant.addField(QStringLiteral("FEC_INGR"), FieldType::Date);
    zelvant.addField(QStringLiteral("NOM_EMPL"), FieldType::String, 25, FieldKind::Calculated);
    zelvant.createDataSet();
    // Leaves a new record in insert state, so an accepted lookup can write to it without the test
    // calling edit() first.
    zelvant.append();
}

void LookupTest::TearDown()
{
    // The QPointer turns null if the form has already been destroyed, and deleting null does
    // nothing.
    delete forma.data();
}

// The variables serve as destinations too, so each query column fills the record field of the same
// name; a test that needs another mapping replaces the destinations afterwards.
TVPField* LookupTest::crearBoton(const QString& nombre, const QString& sql, const QStringList& variables,
                                 const QStringList& titulos, const QString& titulo, const QString& lookUpField)
{
    auto* boton = new TVPField(forma);
    boton->setObjectName(nombre);
    boton->SQL().setText(sql);
    boton->setVariables(StringList(variables));
    boton->setDestino(StringList(variables));
    boton->setTitulos(StringList(titulos));
    boton->setTitulo(titulo);
    boton->setLookUpField(lookUpField);
    boton->setDataBaseName(QStringLiteral("DBVorlix"));
    boton->setDataSet(&zelvant);
    boton->setServidor(conexion);
    boton->setValidate(true);
    return boton;
}

TVPField* LookupTest::botonEmpleados(const QString& nombre)
{
    TVPField* empleados = crearBoton(nombre, Empleados, {"COD_EMPL", "NRO_CONT"},
                                {"Código", "Nombres", "Apellidos", "Contrato", "Sueldo", "Ingreso"},
                                QStringLiteral("Empleados"), QStringLiteral("NOM_EMPL"));
    // COD_EMPL exists in both tables of the statement, so without a qualifier a condition on it
    // would be ambiguous.
    empleados->setAliasField(QStringLiteral("E"));
    return empleados;
}

TVPField* LookupTest::botonSeccionales(const QString& nombre)
{
    return crearBoton(nombre, Seccionales, {"COD_SECC"}, {"Código", "Nombre"}, QStringLiteral("Seccionales"),
                 QStringLiteral("NOM_SECC"));
}

void LookupTest::contarValidaciones(TVPField& boton)
{
    // This replaces the field's current OnValidate, so call it before the button connects its own
    // events.
    campo("COD_EMPL").setOnValidate([this](Field&) { ++validaciones.anteriores; });
    boton.setAssignSQL([this](QObject*) { ++validaciones.consultas; });
}
