/*
 * Builds the designations data module around QryZelvant, whose fields are described in two
 * constant tables and created at run time. The constructor configures the dataset, adds the stored
 * columns, then the company lookup and the calculated names, and only then calls loaded() and sets
 * up the queries and events. Other methods, such as those for attachments, find these fields by
 * their text names, so renaming a table entry means changing those lookups as well.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "platform/ui/Component.h"

#include <QStringList>

// The constructor does not assign this pointer; whoever creates the module does. As a QPointer it
// turns null by itself when the module is destroyed.
QPointer<TDtmZelvant> DtmZelvant;

namespace {

// One row of the field tables below. The text members point to string literals, which live as long
// as the program, so rows can be copied or built in place, as is done for DtfNmbEmpresa.
struct Campo {
    const char* nombre;
    FieldType tipo;
    // Length for the text types; the number and date rows give 0. NRO_CONT, for instance, has 12
    // and RMT_REGI has 0.
    int tamano;
    bool requerido;
    // Caption only, and not unique: ACT_ESTA and EST_DESI are both "Estado". Code has to tell
    // fields apart by nombre.
    const char* etiqueta;
};

// The columns of NM_ZLVNT as the module sees them; the server's packet must hold every one.
const Campo CamposZelvant[] = {
    {"ACT_USUA", FieldType::FixedChar, 8, true, "Usuario"},
    {"ACT_HORA", FieldType::DateTime, 0, true, "Fecha"},
    {"ACT_ESTA", FieldType::FixedChar, 1, true, "Estado"},
    {"COD_EMPR", FieldType::Smallint, 0, true, "Empresa"},
    {"RMT_REGI", FieldType::Integer, 0, true, "Consecutivo"},
    {"COD_EMPL", FieldType::Float, 0, true, "Código Empleado"},
    {"NRO_CONT", FieldType::FixedChar, 12, true, "Nro. Contrato"},
    {"COD_CARG", FieldType::FixedChar, 6, true, "Código Cargo Empleado"},
    {"COD_NIVE", FieldType::FixedChar, 2, true, "Código Nivel Empleado"},
    {"COD_SECC", FieldType::String, 10, true, "Código Seccional"},
    {"TIP_SECC", FieldType::Integer, 0, true, "Tipificación Seccional"},
    {"COD_ARBO", FieldType::Smallint, 0, false, "Código de Arbol"},
    {"IDE_ARBO", FieldType::FixedChar, 2, false, "Ide. Arbol"},
    {"RMT_NIVE", FieldType::Integer, 0, false, "Consecutivo Arbol"},
    {"TIP_JEDE", FieldType::FixedChar, 1, true, "Tipo Designación Jefatura"},
    {"COD_JEDE", FieldType::Smallint, 0, true, "Código Designación Jefatura"},
    {"CAR_JEFA", FieldType::FixedChar, 6, false, "Código Cargo Designación Jefatura"},
    {"SUE_EJEF", FieldType::Float, 0, false, "Sueldo Empleado"},
    {"SUE_RJEF", FieldType::Float, 0, false, "Sueldo Cargo Designación Jefatura"},
    {"SUE_VJEF", FieldType::Float, 0, false, "Diferencia Sueldo Designación Jefatura"},
    {"CAR_PRIM", FieldType::FixedChar, 6, false, "Código Cargo Prima de Dirección"},
    {"SUE_EPRI", FieldType::Float, 0, false, "Sueldo Empleado"},
    {"SUE_RPRI", FieldType::Float, 0, false, "Sueldo Cargo Prima de Dirección"},
    {"SUE_VPRI", FieldType::Float, 0, false, "Diferencia Sueldo Prima de Dirección"},
    {"CAR_NIVE", FieldType::FixedChar, 2, false, "Nivel"},
    {"CAR_GRAD", FieldType::FixedChar, 4, false, "Grado"},
    {"EST_DESI", FieldType::FixedChar, 1, true, "Estado"},
    {"FEC_SOLI", FieldType::DateTime, 0, false, "Fecha Solicitud"},
    {"NRO_APRO", FieldType::String, 20, false, "Número Aprobación"},
    {"FEC_APRO", FieldType::DateTime, 0, false, "Fecha Aprobación"},
    {"NRO_PROC", FieldType::String, 20, false, "Nro. de Posesión"},
    {"FEC_PROC", FieldType::DateTime, 0, false, "Fecha de Posesión"},
    {"NRO_REVO", FieldType::String, 20, false, "Número Revocatoria"},
    {"FEC_REVO", FieldType::DateTime, 0, false, "Fecha Revocatoria"},
    {"EMP_AUTO", FieldType::Float, 0, false, "Identificación Funcionario Autoriza"},
    {"CON_AUTO", FieldType::FixedChar, 12, false, "Nro. Contrato Funcionario Autoriza"},
    {"FEC_TERM", FieldType::DateTime, 0, false, "Fecha de Comunicado"},
    {"NRO_COMU", FieldType::String, 20, false, "Nro. Comunicado"},
    {"CAS_CONT", FieldType::Integer, 0, false, "Secuencial WorkFlow"},
    {"ANT_CARB", FieldType::Smallint, 0, false, "Arbol Anterior"},
    {"ANT_IARB", FieldType::String, 2, false, "Identificador Arbol Anterior"},
    {"ANT_RMTN", FieldType::Integer, 0, false, "Consecutivo Arbol Anterior"},
    {"FEC_INCR", FieldType::DateTime, 0, false, "Fecha Ultimo Incremento"},
    {"NUM_ROLE", FieldType::String, 6, false, "Número Rol"},
    {"COD_MDEJ", FieldType::String, 5, false, "Motivo Designación"},
};

// The names shown for the codes of a designation, computed on every calculation pass.
const Campo CamposCalculados[] = {
    {"DtfNmbEmple", FieldType::String, 250, false, "Nombres Empleado"},
    {"DtfApeEmple", FieldType::String, 250, false, "Apellidos Empleado"},
    {"DtfCodInte", FieldType::String, 100, false, "Código Interno"},
    {"DtfNmbCargo", FieldType::String, 250, false, "Nombre Cargo Empleado"},
    {"DtfNmbNivel", FieldType::String, 250, false, "Nombre Nivel del Empleado"},
    {"DtfNmbSeccional", FieldType::String, 250, false, "Nombre Seccional"},
    {"DtfNmbDesig", FieldType::String, 250, false, "Nombre Designación de Jefatura"},
    {"DtfNmbCarDesig", FieldType::String, 250, false, "Nombre Cargo Designación de Jefatura"},
    {"DtfNmbCarPrima", FieldType::String, 250, false, "Nombre Cargo Prima de Dirección"},
    {"DtfNmbNivDesg", FieldType::String, 250, false, "Nombre Nivel de Designación de Jefatura"},
    {"DtfNmbEmpleAuto", FieldType::String, 250, false, "Nombres Funcionario Autoriza"},
    {"DtfNmbDepen", FieldType::String, 250, false, "Nombre Dependencia"},
    {"DtfRmtPlan", FieldType::Integer, 0, false, "Secuencial Planta"},
    {"DtfPaiResi", FieldType::Smallint, 0, false, "Pais"},
    {"DtfDtoResi", FieldType::Smallint, 0, false, "Departamento"},
    {"DtfMpiResi", FieldType::Smallint, 0, false, "Municipio"},
    {"DtfNmbAntDepe", FieldType::String, 255, false, "Dependencia"},
    {"DtfNmbRole", FieldType::String, 35, false, "Nombre Rol"},
    {"dtfDesMovdej", FieldType::String, 40, false, "Descripción Dejación"},
};

// Shared by the stored, lookup and calculated fields, which differ here only in clase. The
// returned reference lets the caller finish a field that needs more than a table row holds, as the
// company lookup does.
Field& crearCampo(SClientDataSet& dataSet, const Campo& campo, FieldKind clase)
{
    Field& field = dataSet.addField(QString::fromUtf8(campo.nombre), campo.tipo, campo.tamano, clase);
    field.setRequired(campo.requerido);
    // The captions carry accents, so the bytes must be read as UTF-8; read as Latin-1, "Código"
    // would show as "CÃ³digo".
    field.setDisplayLabel(QString::fromUtf8(campo.etiqueta));
    return field;
}

} // namespace

// QryZelvant is the one dataset pointer without a nullptr default, so it is created here, with the
// module as its parent, before the body uses it.
TDtmZelvant::TDtmZelvant(QObject* parent) : QObject(parent), QryZelvant(new SClientDataSet(this))
{
    setObjectName(QStringLiteral("DtmZelvant"));
    Component::setClassName(this, QStringLiteral("TDtmZelvant"));
    QryZelvant->setObjectName(QStringLiteral("QryZelvant"));
    QryZelvant->setProviderName(QStringLiteral("DtsPZelvant"));
    // The star brings every column and no condition narrows the rows here. A new entry in
    // CamposZelvant therefore needs no change to this text, but the table must have a column of
    // that name.
    QryZelvant->setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT"));
    QryZelvant->setSMainTable(QStringLiteral("NM_ZLVNT"));
    QryZelvant->setSAuditFields(true);
    CrearCamposZelvant();
    CrearCamposCalculados();
    // Comes after both field methods, so the dataset is complete, lookup and calculated fields
    // included, when this runs.
    QryZelvant->loaded();
    CrearConsultas();
    EnlazarEventos();
    // Dereferences QryGnArchi, which starts as nullptr, so this call has to stay behind
    // CrearConsultas.
    EnlazarEventosArchivos();
}

// Works in two passes: first it creates every stored field from the table, then it adjusts a few
// of them by name. A name used in the second pass must therefore be present in CamposZelvant.
void TDtmZelvant::CrearCamposZelvant()
{
    for (const Campo& campo : CamposZelvant)
        crearCampo(*QryZelvant, campo, FieldKind::Data);
    // The company and the number within it are the update key, and nothing else.
    for (const char* llave : {"COD_EMPR", "RMT_REGI"})
        QryZelvant->fieldByName(QString::fromUtf8(llave)).setProviderFlags(InUpdate | InWhere | InKey);
    // SUE_VJEF is left out of this list because it takes a display format of its own below.
    for (const char* sueldo : {"SUE_EJEF", "SUE_RJEF", "SUE_EPRI", "SUE_RPRI", "SUE_VPRI"})
        QryZelvant->fieldByName(QString::fromUtf8(sueldo)).setDisplayFormat(QStringLiteral("#,#"));
    QryZelvant->fieldByName(QStringLiteral("SUE_VJEF")).setDisplayFormat(QStringLiteral("0.#,#"));
    // All six salary fields share one edit format. It has no thousands separator, so the text
    // being edited is plain digits even where the displayed value is grouped.
    for (const char* sueldo : {"SUE_EJEF", "SUE_RJEF", "SUE_VJEF", "SUE_EPRI", "SUE_RPRI", "SUE_VPRI"})
        QryZelvant->fieldByName(QString::fromUtf8(sueldo)).setEditFormat(QStringLiteral("0"));
}

// Adds the fields that have no column in NM_ZLVNT. They rely on stored ones such as COD_EMPR, so
// CrearCamposZelvant runs first.
void TDtmZelvant::CrearCamposCalculados()
{
    // The company's short name comes from the master form's company list, which the form binds.
    Field& empresa = crearCampo(*QryZelvant, {"DtfNmbEmpresa", FieldType::String, 10, false, "Nombre Empresa"},
                                FieldKind::Lookup);
    // The row's COD_EMPR is matched against COD_EMPR in the company list, and INI_EMPR of the
    // matching company becomes the field's value.
    empresa.setKeyFields(QStringLiteral("COD_EMPR"));
    empresa.setLookupKeyFields(QStringLiteral("COD_EMPR"));
    empresa.setLookupResultField(QStringLiteral("INI_EMPR"));
    // This only declares the fields. An entry added to the table stays without a value until the
    // calculation pass assigns one.
    for (const Campo& campo : CamposCalculados)
        crearCampo(*QryZelvant, campo, FieldKind::Calculated);
}
