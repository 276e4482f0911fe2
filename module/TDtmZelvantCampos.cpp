/*
 * Fills the calculated fields of QryZelvant with the names, places and plant number that the
 * record refers to by code. QryZelvantCalcFields drives the pass, and the helpers turn a code into
 * a row through Calculo, which keeps each row until OlvidarCalculos or a change of company empties
 * the store. An empty row stands both for a missing code and for a code without a match. Several
 * lookups share QryTemporal, so its rows must not be expected to survive a pass. ObtValDigiFlag
 * stands apart: it reads GN_DIGIF directly and stores nothing.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/UGnLibre.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"

namespace {

// Takes the dataset as const yet returns a Field that can be written, which is how the methods
// below assign calculated fields through a const reference.
Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

bool conTexto(const Field& field)
{
    return !field.asString().isEmpty();
}

// The control character keeps different splits apart as long as no part contains it: plain joining
// would turn both {"1", "23"} and {"12", "3"} into "123".
QString clave(std::initializer_list<QString> partes)
{
    return QStringList(partes).join(u'\x1f');
}

// An empty row gives null whatever the index. Otherwise columna must be below the number of
// columns asked of PrimeraFila, because nothing here checks it.
Variant valorDe(const std::vector<Variant>& fila, size_t columna)
{
    return fila.empty() ? Variant::null() : fila[columna];
}

QString textoDe(const std::vector<Variant>& fila, size_t columna = 0)
{
    return fila.empty() ? QString() : varToStr(fila[columna]);
}

} // namespace

// Copies the values out in the order of Columnas, so the row outlives the next query on the same
// dataset. It reads the current record, hence the calls right after opening. No records gives an
// empty vector, which differs from a row holding nulls.
std::vector<Variant> TDtmZelvant::PrimeraFila(const DataSet& Consulta, std::initializer_list<const char*> Columnas)
{
    std::vector<Variant> fila;
    if (Consulta.isEmpty())
        return fila;
    for (const char* columna : Columnas)
        fila.push_back(campo(Consulta, columna).value());
    return fila;
}

// Returns the row stored under Clave, or runs Consulta and stores its result. Empty rows are
// stored too, so a code without a match is not queried again. If Consulta throws, nothing is
// stored. Clave must identify the query and all its inputs except the active company.
std::vector<Variant> TDtmZelvant::Calculo(const QString& Clave, const std::function<std::vector<Variant>()>& Consulta)
{
    // Keys leave out the active company, so rows found under another one must go before the
    // lookup: code 10 may have a different name in each.
    if (FEmpresaCalculos != Empresa()) {
        FCalculos.clear();
        FEmpresaCalculos = Empresa();
    }
    const auto guardado = FCalculos.constFind(Clave);
    if (guardado != FCalculos.constEnd())
        return *guardado;
    return *FCalculos.insert(Clave, Consulta());
}

void TDtmZelvant::OlvidarCalculos()
{
    FCalculos.clear();
}

// Columna is not part of the key, so each dataset has to be used with one column here; a second
// column would get back the row stored for the first.
void TDtmZelvant::AsignarNombre(SClientDataSet& Consulta, const char* Columna, Field& Llave, Field& Destino)
{
    const QString codigo = Llave.asString();
    if (codigo.isEmpty()) {
        Destino.setAsString(QString());
        return;
    }
    const auto fila = Calculo(clave({Consulta.objectName(), codigo}), [&] {
        AbrirConsultaParametros(Consulta, {Variant(qint16(Empresa())), codigo});
        return PrimeraFila(Consulta, {Columna});
    });
    Destino.setAsString(textoDe(fila));
}

void TDtmZelvant::AsignarNombreCargo(Field& Llave, Field& Destino)
{
    AsignarNombre(*QryBiCargo, "NOM_CARG", Llave, Destino);
}

void TDtmZelvant::AsignarNombreNivel(Field& Llave, Field& Destino)
{
    AsignarNombre(*QryAcNivel, "NOM_NIVE", Llave, Destino);
}

// Every target is assigned even when its code is empty, so the pass does not rely on earlier
// contents. The three position names share one set of keys: the same code in COD_CARG and CAR_JEFA
// costs a single query.
void TDtmZelvant::QryZelvantCalcFields()
{
    const DataSet& z = *QryZelvant;
    AsignarNombreCargo(campo(z, "COD_CARG"), campo(z, "DtfNmbCargo"));
    AsignarNombreCargo(campo(z, "CAR_JEFA"), campo(z, "DtfNmbCarDesig"));
    AsignarNombreCargo(campo(z, "CAR_PRIM"), campo(z, "DtfNmbCarPrima"));
    AsignarNombreNivel(campo(z, "COD_NIVE"), campo(z, "DtfNmbNivel"));
    AsignarNombreNivel(campo(z, "CAR_NIVE"), campo(z, "DtfNmbNivDesg"));
    CalcularEmpleado();
    CalcularAutoriza();
    std::vector<Variant> seccional;
    if (conTexto(campo(z, "COD_SECC"))) {
        const QString codigo = campo(z, "COD_SECC").asString();
        seccional = Calculo(clave({QryGnInfsc->objectName(), codigo}), [&] {
            AbrirConsultaParametros(*QryGnInfsc, {Variant(qint16(Empresa())), codigo});
            return PrimeraFila(*QryGnInfsc, {"NOM_SECC"});
        });
    }
    campo(z, "DtfNmbSeccional").setAsString(textoDe(seccional));
    std::vector<Variant> designacion;
    if (conTexto(campo(z, "COD_JEDE"))) {
        // The integer feeds both the key and the parameter, so two spellings of one number, such
        // as "07" and "7", would share a stored row.
        const int codigo = campo(z, "COD_JEDE").asInteger();
        designacion = Calculo(clave({QryNmJedes->objectName(), QString::number(codigo)}), [&] {
            AbrirConsultaParametros(*QryNmJedes, {Variant(qint16(Empresa())), Variant(codigo)});
            return PrimeraFila(*QryNmJedes, {"NOM_JEDE"});
        });
    }
    campo(z, "DtfNmbDesig").setAsString(textoDe(designacion));
    CalcularNombreNodo("COD_ARBO", "IDE_ARBO", "RMT_NIVE", "DtfNmbDepen");
    CalcularNombreNodo("ANT_CARB", "ANT_IARB", "ANT_RMTN", "DtfNmbAntDepe");
    CalcularPlanta();
    CalcularRol();
    CalcularMotivo();
}

// Serves both the employee and the authoriser, so equal codes in COD_EMPL and EMP_AUTO need one
// query. The column order is a contract: CalcularEmpleado reads 0 to 2 as texts and 3 to 5 as
// places, and CalcularAutoriza reads 0 and 1.
std::vector<Variant> TDtmZelvant::Empleado(const Field& Codigo)
{
    if (!conTexto(Codigo))
        return {};
    const double empleado = Codigo.asFloat();
    return Calculo(clave({QryBiEmple->objectName(), Codigo.asString()}), [&] {
        AbrirConsultaParametros(*QryBiEmple, {Variant(qint16(Empresa())), empleado});
        return PrimeraFila(*QryBiEmple, {"NOM_EMPL", "APE_EMPL", "COD_INTE", "PAI_RESI", "DTO_RESI", "MPI_RESI"});
    });
}

void TDtmZelvant::CalcularEmpleado()
{
    const DataSet& z = *QryZelvant;
    const auto fila = Empleado(campo(z, "COD_EMPL"));
    const char* const textos[] = {"DtfNmbEmple", "DtfApeEmple", "DtfCodInte"};
    for (size_t i = 0; i < 3; ++i)
        campo(z, textos[i]).setAsString(textoDe(fila, i));
    const char* const lugares[] = {"DtfPaiResi", "DtfDtoResi", "DtfMpiResi"};
    // Places keep their own type and become null when there is no employee, whereas the texts
    // above become empty strings.
    for (size_t i = 0; i < 3; ++i)
        campo(z, lugares[i]).setValue(valorDe(fila, 3 + i));
}

void TDtmZelvant::CalcularAutoriza()
{
    const DataSet& z = *QryZelvant;
    const auto fila = Empleado(campo(z, "EMP_AUTO"));
    // Without the check, a missing employee would leave a lone space as the name.
    campo(z, "DtfNmbEmpleAuto").setAsString(fila.empty() ? QString() : textoDe(fila, 0) + u' ' + textoDe(fila, 1));
}

// The arguments are field names, not values, so one lookup serves both the current node and the
// ANT_ one. The three fields identify the node together; if one is null, no query is run and the
// name is left empty.
void TDtmZelvant::CalcularNombreNodo(const char* Arbol, const char* Ide, const char* Nodo, const char* Destino)
{
    const DataSet& z = *QryZelvant;
    std::vector<Variant> fila;
    if (!campo(z, Arbol).isNull() && !campo(z, Ide).isNull() && !campo(z, Nodo).isNull()) {
        const QString arbol = campo(z, Arbol).asString();
        const QString ide = campo(z, Ide).asString();
        const QString nodo = campo(z, Nodo).asString();
        // QryTemporal serves unrelated queries, so the key opens with a table name where other
        // lookups use the dataset's own name.
        fila = Calculo(clave({QStringLiteral("GN_ANIVE"), arbol, ide, nodo}), [&] {
            Consultar(*QryTemporal,
                      QStringLiteral("SELECT A.NOM_NIVE FROM GN_NIVEL A, GN_ANIVE B WHERE A.COD_EMPR = B.COD_EMPR   AND "
                                     "A.COD_ARBO = B.COD_ARBO   AND A.IDE_ARBO = B.IDE_ARBO   AND A.NUM_NIVE = B.NUM_NIVE   "
                                     "AND A.COD_NIVE = B.COD_NIVE   AND A.COD_EMPR = ")
                          + QString::number(Empresa()) + QStringLiteral("  AND B.COD_ARBO = ") + arbol
                          + QStringLiteral("  AND B.IDE_ARBO = ") + SqlLiteral::text(ide)
                          + QStringLiteral("  AND B.RMT_ANIV = ") + nodo);
            return PrimeraFila(*QryTemporal, {"NOM_NIVE"});
        });
    }
    campo(z, Destino).setAsString(textoDe(fila));
}

void TDtmZelvant::CalcularPlanta()
{
    const DataSet& z = *QryZelvant;
    Field& destino = campo(z, "DtfRmtPlan");
    // Null means that the search lacked a part and was not made; the 0 written at the end means
    // that it was made and found no plant.
    if (!conTexto(campo(z, "COD_JEDE")) || campo(z, "COD_ARBO").isNull() || campo(z, "IDE_ARBO").isNull()
        || campo(z, "RMT_NIVE").isNull()) {
        destino.clear();
        return;
    }
    const QString jefatura = campo(z, "COD_JEDE").asString();
    const QString arbol = campo(z, "COD_ARBO").asString();
    const QString ide = campo(z, "IDE_ARBO").asString();
    const QString nodo = campo(z, "RMT_NIVE").asString();
    const auto fila = Calculo(clave({QStringLiteral("NM_JEPLA"), jefatura, arbol, ide, nodo}), [&] {
        Consultar(*QryTemporal, QStringLiteral(" SELECT RMT_PLAN  FROM NM_JEPLA  WHERE TIP_JEDE = ")
                                    + SqlLiteral::text(QStringLiteral("D")) + QStringLiteral("   AND COD_EMPR = ")
                                    + QString::number(Empresa()) + QStringLiteral("   AND COD_JEDE = ") + jefatura
                                    + QStringLiteral("   AND COD_ARBO = ") + arbol + QStringLiteral("   AND IDE_ARBO = ")
                                    + SqlLiteral::text(ide) + QStringLiteral("   AND RMT_NIVE = ") + nodo);
        return PrimeraFila(*QryTemporal, {"RMT_PLAN"});
    });
    destino.setAsInteger(fila.empty() ? 0 : fila[0].toInt());
}

void TDtmZelvant::CalcularRol()
{
    const DataSet& z = *QryZelvant;
    std::vector<Variant> fila;
    if (!campo(z, "NUM_ROLE").isNull()) {
        // This company comes from the record, not from Empresa(), so it has to be in the key:
        // Calculo does not notice when it changes.
        const Variant empresa = campo(z, "COD_EMPR").value();
        const QString rol = campo(z, "NUM_ROLE").asString();
        fila = Calculo(clave({QryBiCargoRol->objectName(), varToStr(empresa), rol}), [&] {
            QryBiCargoRol->close();
            QryBiCargoRol->params().paramByName(QStringLiteral("P_COD_EMPR")).setValue(empresa);
            QryBiCargoRol->params().paramByName(QStringLiteral("P_COD_CARG")).setValue(rol);
            QryBiCargoRol->open();
            return PrimeraFila(*QryBiCargoRol, {"NOM_CARG"});
        });
    }
    campo(z, "DtfNmbRole").setAsString(textoDe(fila));
}

void TDtmZelvant::CalcularMotivo()
{
    const DataSet& z = *QryZelvant;
    std::vector<Variant> fila;
    if (!campo(z, "COD_MDEJ").isNull()) {
        const Variant empresa = campo(z, "COD_EMPR").value();
        const QString motivo = campo(z, "COD_MDEJ").asString();
        fila = Calculo(clave({QStringLiteral("NM_MDEJA"), varToStr(empresa), motivo}), [&] {
            Consultar(*QryTemporal,
                      QStringLiteral(" SELECT NOM_MDEJ FROM NM_MDEJA  WHERE COD_EMPR =:P_COD_EMPR    AND COD_MDEJ "
                                     "=:P_COD_MDEJ    AND TIP_MDEJ =:P_TIP_MDEJ "),
                      {{QStringLiteral("P_COD_EMPR"), empresa}, {QStringLiteral("P_COD_MDEJ"), motivo},
                       {QStringLiteral("P_TIP_MDEJ"), QStringLiteral("I")}});
            return PrimeraFila(*QryTemporal, {"NOM_MDEJ"});
        });
    }
    campo(z, "dtfDesMovdej").setAsString(textoDe(fila));
}

// Gives the trimmed value of the first row returned, or "0" if there is none. Rows with country or
// company 0 also match. With Pais 0 the company's own country is looked up first: if PAI_EMPR is
// 5, countries 5 and 0 are searched. If that company is not found, Pais stays 0 and just the rows
// for country 0 match.
void TDtmZelvant::ObtValDigiFlag(const QString& Codigo, int Empresa, QString& Valor, int Pais)
{
    // Set before the queries, so Valor already holds "0" if one of them fails.
    Valor = QStringLiteral("0");
    try {
        if (Pais == 0) {
            Consultar(*QryTemporal, QStringLiteral(" SELECT PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"),
                      {{QStringLiteral("PSM_COD_EMPR"), Variant(qint16(Empresa))}});
            if (!QryTemporal->isEmpty())
                Pais = campo(*QryTemporal, "PAI_EMPR").asInteger();
        }
        const StringList lineas(QStringList{QStringLiteral("  SELECT COD_VARI, VAL_VARI, TIP_DATO "),
                                            QStringLiteral("  FROM GN_DIGIF  "),
                                            QStringLiteral("  WHERE (PAI_VARI = :P_PAI_VARI OR PAI_VARI = 0)  "),
                                            QStringLiteral("    AND (EMP_VARI = :P_EMP_VARI OR EMP_VARI = 0)"),
                                            QStringLiteral("    AND (COD_VARI = :P_COD_AVRI)")});
        Consultar(*QryTemporal, lineas,
                  {{QStringLiteral("P_PAI_VARI"), Pais}, {QStringLiteral("P_EMP_VARI"), Empresa},
                   {QStringLiteral("P_COD_AVRI"), Codigo}});
        if (!QryTemporal->isEmpty())
            Valor = campo(*QryTemporal, "VAL_VARI").asString().trimmed();
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error leyendo DIGIFLAG ") + SqlLiteral::text(Codigo) + QStringLiteral(": ") + e.message());
    }
}
