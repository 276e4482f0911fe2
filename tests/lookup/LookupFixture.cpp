#include "tests/lookup/LookupFixture.h"

const QString LookupTest::Empleados = QStringLiteral(
    "SELECT E.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, C.NRO_CONT, C.SUE_BASI, C.FEC_INGR\r\n"
    "FROM BI_EMPLE E, NM_CONTR C\r\n"
    "WHERE E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL AND C.IND_ACTI = 'A' AND E.COD_EMPR = 1");
const QString LookupTest::Seccionales = QStringLiteral("SELECT COD_SECC, NOM_SECC FROM GN_INFSC WHERE COD_EMPR = 1");

LookupTest::LookupTest() : conexion(servidor.signOn())
{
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
    zelvant.append();
}

LookupTest::~LookupTest()
{
    delete forma.data();
}

TVPField* LookupTest::botonEmpleados(const QString& nombre)
{
    auto* boton = new TVPField(forma);
    boton->setObjectName(nombre);
    boton->SQL().setText(Empleados);
    boton->setVariables(StringList(QStringList{"COD_EMPL", "NRO_CONT"}));
    boton->setDestino(StringList(QStringList{"COD_EMPL", "NRO_CONT"}));
    boton->setTitulos(StringList(QStringList{"Código", "Nombres", "Apellidos", "Contrato", "Sueldo", "Ingreso"}));
    boton->setTitulo(QStringLiteral("Empleados"));
    boton->setAliasField(QStringLiteral("E"));
    boton->setLookUpField(QStringLiteral("NOM_EMPL"));
    boton->setDataBaseName(QStringLiteral("DBVorlix"));
    boton->setDataSet(&zelvant);
    boton->setServidor(&conexion);
    boton->setValidate(true);
    return boton;
}

TVPField* LookupTest::botonSeccionales(const QString& nombre)
{
    auto* boton = new TVPField(forma);
    boton->setObjectName(nombre);
    boton->SQL().setText(Seccionales);
    boton->setVariables(StringList(QStringList{"COD_SECC"}));
    boton->setDestino(StringList(QStringList{"COD_SECC"}));
    boton->setTitulos(StringList(QStringList{"Código", "Nombre"}));
    boton->setTitulo(QStringLiteral("Seccionales"));
    boton->setLookUpField(QStringLiteral("NOM_SECC"));
    boton->setDataBaseName(QStringLiteral("DBVorlix"));
    boton->setDataSet(&zelvant);
    boton->setServidor(&conexion);
    boton->setValidate(true);
    return boton;
}
