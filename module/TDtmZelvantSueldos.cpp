/*
 * Validates the employee, branch and designation typed into the main dataset and fills in the
 * fields that follow from them, above all the salaries. ValidarEmpleado supplies the contract and
 * the current salary, which ValidarJefatura needs to check the level and find the salary regime,
 * so the employee has to be set first. Both end in CalcularDiferenciasSueldo, which derives the
 * amounts to pay. The helpers share QryTemporal and QryTemporal2, and each query replaces the
 * previous result, so values must be copied out before another helper is called.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"

#include <cmath>

namespace {

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

const QString EmpleadoNoValido = QStringLiteral(
    "Empleado no válido. Posibles causas: \r\r1. Empleado no existe en la base de datos\r2. Empleado no tiene un "
    "cargo válido en Contratos\r3. El empleado no tiene un Contrato activo\r4. El empleado no se encuentra en "
    "Planta\r5. El empleado en Planta no tiene un Tipo de Cargo de Carrera");

} // namespace

// A cleared field is accepted and leaves the row as it is. Otherwise the contract, position,
// salary and current location of the employee are copied into the designation.
void TDtmZelvant::ValidarEmpleado(Field& Campo)
{
    if (Campo.isNull())
        return;
    // Everything is inner-joined, so a single empty result stands for each cause listed in
    // EmpleadoNoValido: no employee, no active contract, no valid position, no place in the plant,
    // or a position type whose IND_TICA is not "S".
    Consultar(*QryTemporal,
              QStringLiteral(" SELECT A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL, B.NRO_CONT, A.COD_INTE, B.COD_CARG, E.COD_NIVE, "
                             "B.SUE_BASI, C.TIP_CARG        ,B.COD_ARBO, B.IDE_ARBO, B.RMT_NIVE, C.RMT_PLAN  FROM BI_EMPLE A, "
                             "NM_CONTR B, AC_PLANT C, BI_CARGO E, AC_TIPCA D  WHERE A.COD_EMPR = B.COD_EMPR    AND "
                             "A.COD_EMPL = B.COD_EMPL    AND A.COD_EMPR = C.COD_EMPR    AND A.COD_EMPL = C.COD_EMPL    "
                             "AND B.COD_EMPR = E.COD_EMPR    AND B.COD_CARG = E.COD_CARG    AND C.COD_EMPR = D.COD_EMPR    "
                             "AND C.TIP_CARG = D.TIP_CARG    AND D.IND_TICA = ")
                  + SqlLiteral::text(QStringLiteral("S")) + QStringLiteral("   AND B.IND_ACTI = ")
                  + SqlLiteral::text(QStringLiteral("A")) + QStringLiteral("   AND A.COD_EMPR = ")
                  + QString::number(Empresa()) + QStringLiteral("   AND A.COD_EMPL = ") + Campo.asString());
    if (QryTemporal->isEmpty())
        throw Exception(EmpleadoNoValido);
    // Read before writing: each assignment recomputes the calculated fields, which reuse this dataset.
    const std::pair<const char*, const char*> copias[] = {
        {"NRO_CONT", "NRO_CONT"}, {"COD_CARG", "COD_CARG"}, {"COD_NIVE", "COD_NIVE"}, {"SUE_EJEF", "SUE_BASI"},
        {"SUE_EPRI", "SUE_BASI"}, {"ANT_CARB", "COD_ARBO"}, {"ANT_IARB", "IDE_ARBO"}, {"ANT_RMTN", "RMT_NIVE"}};
    std::vector<Variant> valores;
    for (const auto& copia : copias)
        valores.push_back(campo(*QryTemporal, copia.second).value());
    for (size_t i = 0; i < valores.size(); ++i)
        campo(*QryZelvant, copias[i].first).setValue(valores[i]);
    CalcularDiferenciasSueldo();
}

void TDtmZelvant::ValidarSeccional(Field& Campo)
{
    if (Campo.isNull())
        return;
    Consultar(*QryTemporal, QStringLiteral(" SELECT TIP_SECC  FROM GN_INFSC  WHERE COD_EMPR = ") + QString::number(Empresa())
                                + QStringLiteral("   AND COD_SECC = ") + SqlLiteral::text(Campo.asString()));
    if (QryTemporal->isEmpty())
        throw Exception(QStringLiteral("Seccional no válida"));
    const QString tipo = campo(*QryTemporal, "TIP_SECC").asString();
    // A branch that exists but has no type is refused with its own message, since TIP_SECC would
    // otherwise be stored empty.
    if (tipo.isEmpty())
        throw Exception(QStringLiteral("No se ha definido el tipo de Seccional.\rVerifique la tabla GN_INFSC campo TIP_SECC "));
    campo(*QryZelvant, "TIP_SECC").setAsString(tipo);
}

// Checks the designation against the employee's level, copies its positions and then works out the
// salaries. Both rejections are thrown before the first field is written, so a refused designation
// leaves the row unchanged.
void TDtmZelvant::ValidarJefatura(Field& Campo)
{
    if (Campo.isNull())
        return;
    const DataSet& z = *QryZelvant;
    Consultar(*QryTemporal2, QStringLiteral(" SELECT CAR_JEFA, CAR_PRIM, CAR_NIVE, CAR_GRAD  FROM NM_JEDES  WHERE TIP_JEDE = ")
                                 + SqlLiteral::text(QStringLiteral("D")) + QStringLiteral("   AND COD_EMPR = ")
                                 + QString::number(Empresa()) + QStringLiteral("   AND COD_JEDE = ") + Campo.asString());
    if (QryTemporal2->isEmpty())
        throw Exception(QStringLiteral("Designación de Jefatura no válida"));
    // All four values are copied now because ObtenerPorcentajeEmpleado, called further down, runs
    // its own query on QryTemporal2.
    const Variant cargoJefe = campo(*QryTemporal2, "CAR_JEFA").value();
    const Variant cargoPrima = campo(*QryTemporal2, "CAR_PRIM").value();
    const Variant nivel = campo(*QryTemporal2, "CAR_NIVE").value();
    const Variant grado = campo(*QryTemporal2, "CAR_GRAD").value();
    if (campo(z, "COD_NIVE").asString() < varToStr(nivel))
        throw Exception(QStringLiteral("El Empleado No Puede Usar Esta Designación de Jefatura Por El Nivel de Cargo"));
    campo(z, "CAR_JEFA").setValue(cargoJefe);
    campo(z, "CAR_NIVE").setValue(nivel);
    campo(z, "CAR_GRAD").setValue(grado);
    // The directive level is told by the designation's own position, whose level BI_CARGO holds.
    const bool sinPrima = EsNivelDirectivo(varToStr(cargoJefe))
        && ObtenerPorcentajeEmpleado(campo(z, "COD_EMPR").asInteger(), campo(z, "COD_EMPL").asFloat(),
                                     campo(z, "NRO_CONT").asString())
            <= 0;
    if (sinPrima)
        campo(z, "CAR_PRIM").clear();
    else
        campo(z, "CAR_PRIM").setValue(cargoPrima);

    const QString regimen = ObtenerRegimenSalarial();
    // Only regimes "A" and "N" have a salary table in SueldoCargo. For others, including the empty
    // text returned when employee or contract is missing, both related salaries are cleared.
    if (regimen == u"A" || regimen == u"N") {
        campo(z, "SUE_RJEF").setAsFloat(SueldoCargo(regimen, campo(z, "CAR_JEFA").asString()));
        // CAR_PRIM may have just been cleared above. Its salary must then be null and not 0, since
        // CalcularDiferenciasSueldo computes the bonus only for a non-null one.
        if (campo(z, "CAR_PRIM").isNull())
            campo(z, "SUE_RPRI").clear();
        else
            campo(z, "SUE_RPRI").setAsFloat(SueldoCargo(regimen, campo(z, "CAR_PRIM").asString()));
    } else {
        campo(z, "SUE_RJEF").clear();
        campo(z, "SUE_RPRI").clear();
    }
    CalcularDiferenciasSueldo();
}

// Regime "A" reads SUE_BASI from BI_CARGO and any other value reads SUE_BAS2 from BI_ACARG, so the
// caller has to filter the regime first. A position that is not found earns 0.
double TDtmZelvant::SueldoCargo(const QString& Regimen, const QString& Cargo)
{
    const bool basico = Regimen == u"A";
    Consultar(*QryTemporal, (basico ? QStringLiteral(" SELECT SUE_BASI FROM BI_CARGO  WHERE COD_CARG = ")
                                    : QStringLiteral(" SELECT SUE_BAS2 FROM BI_ACARG  WHERE COD_CARG = "))
                                + SqlLiteral::text(Cargo) + QStringLiteral("   AND COD_EMPR = ") + QString::number(Empresa()));
    return QryTemporal->isEmpty() ? 0.0 : campo(*QryTemporal, basico ? "SUE_BASI" : "SUE_BAS2").asFloat();
}

void TDtmZelvant::CalcularDiferenciasSueldo()
{
    const DataSet& z = *QryZelvant;
    Field& diferencia = campo(z, "SUE_VJEF");
    // The amount is the designation's salary less the employee's own: 5,000,000 - 4,200,000 gives
    // 800,000. An employee who already earns more would get a negative amount, which the next step
    // raises to 0.
    if (!campo(z, "SUE_EJEF").isNull() && !campo(z, "SUE_RJEF").isNull())
        diferencia.setAsFloat(campo(z, "SUE_RJEF").asFloat() - campo(z, "SUE_EJEF").asFloat());
    if (diferencia.asFloat() < 0)
        diferencia.setAsFloat(0);
    // The bonus is a percentage of the related salary, not a difference: 3,000,000 at 20 percent
    // gives 600,000. SUE_EPRI only has to be present. In the default rounding mode nearbyint takes
    // halves to the even number, so 2.5 becomes 2.
    if (!campo(z, "SUE_EPRI").isNull() && !campo(z, "SUE_RPRI").isNull())
        campo(z, "SUE_VPRI").setAsFloat(std::nearbyint(campo(z, "SUE_RPRI").asFloat() * VariableGlobal() / 100));
}

// Returns the company's POR_PDIR percentage. A missing row or a null value raises an error instead
// of counting as 0, which would silently pay no bonus.
double TDtmZelvant::VariableGlobal()
{
    Consultar(*QryTemporal, QStringLiteral("SELECT VAL_VARI FROM NM_VARIG WHERE COD_EMPR=") + QString::number(Empresa())
                                + QStringLiteral(" AND COD_VARI=") + SqlLiteral::text(QStringLiteral("POR_PDIR")));
    if (QryTemporal->isEmpty())
        throw Exception(QStringLiteral("Variable [POR_PDIR] No Existe"));
    const Field& valor = campo(*QryTemporal, "VAL_VARI");
    if (valor.isNull())
        throw Exception(QStringLiteral("Valor de la Variable [POR_PDIR] No Definido"));
    return strToFloat(valor.asString());
}

// True when the level of the position equals the one stored in NIV_DIRE. An unknown position, or a
// missing or null value on either side, gives false.
bool TDtmZelvant::EsNivelDirectivo(const QString& Codigo)
{
    Consultar(*QryTemporal, QStringLiteral("SELECT COD_NIVE FROM BI_CARGO WHERE COD_EMPR = ") + QString::number(Empresa())
                                + QStringLiteral(" AND COD_CARG = ") + SqlLiteral::text(Codigo));
    if (QryTemporal->isEmpty() || campo(*QryTemporal, "COD_NIVE").isNull())
        return false;
    // Copied as text because the next query reuses QryTemporal and discards this row.
    const QString nivel = campo(*QryTemporal, "COD_NIVE").asString().trimmed();
    Consultar(*QryTemporal, QStringLiteral("SELECT VAL_VARI FROM NM_VARIG WHERE COD_VARI = ")
                                + SqlLiteral::text(QStringLiteral("NIV_DIRE")));
    if (QryTemporal->isEmpty() || campo(*QryTemporal, "VAL_VARI").isNull())
        return false;
    return campo(*QryTemporal, "VAL_VARI").asString().trimmed() == nivel;
}

// The employee's own POR_PTFA value for one contract. It runs on QryTemporal2, so it leaves the
// contents of QryTemporal alone.
double TDtmZelvant::ObtenerPorcentajeEmpleado(int Empresa, double Empleado, const QString& Contrato)
{
    Consultar(*QryTemporal2, QStringLiteral("SELECT VAL_VARI FROM NM_DECON WHERE COD_EMPR = ") + QString::number(Empresa)
                                 + QStringLiteral(" AND COD_EMPL = ") + floatToStr(Empleado)
                                 + QStringLiteral(" AND NRO_CONT = ") + SqlLiteral::text(Contrato)
                                 + QStringLiteral(" AND COD_VARI = ") + SqlLiteral::text(QStringLiteral("POR_PTFA")));
    if (QryTemporal2->isEmpty() || campo(*QryTemporal2, "VAL_VARI").isNull())
        return 0;
    // A value that is not a number counts as 0, the same as a missing one, so a badly typed entry
    // does not stop the validation.
    try {
        return strToFloat(campo(*QryTemporal2, "VAL_VARI").asString().trimmed());
    } catch (const EConvertError&) {
        return 0;
    }
}

// Needs both employee and contract in the row. Without them, or without a matching contract, the
// result is empty and ValidarJefatura clears the related salaries.
QString TDtmZelvant::ObtenerRegimenSalarial()
{
    const DataSet& z = *QryZelvant;
    if (campo(z, "COD_EMPL").isNull() || campo(z, "NRO_CONT").isNull())
        return {};
    Consultar(*QryTemporal, QStringLiteral(" SELECT REG_SALA  FROM NM_CONTR  WHERE COD_EMPR = ") + QString::number(Empresa())
                                + QStringLiteral("   AND COD_EMPL = ") + campo(z, "COD_EMPL").asString()
                                + QStringLiteral("   AND NRO_CONT = ") + SqlLiteral::text(campo(z, "NRO_CONT").asString()));
    return QryTemporal->isEmpty() ? QString() : campo(*QryTemporal, "REG_SALA").asString();
}
