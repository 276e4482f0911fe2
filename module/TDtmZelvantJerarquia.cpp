/*
 * Keeps NM_HJEFE, the record of who reports to whom, in step with a designation, and updates the
 * related history and plant rows. After a post, ActualizarJerarquia looks at the state: P
 * registers the designee as head of the people found by BuscarSubordinados, while V or a new C
 * closes the open rows through CerrarJerarquia. CdsEmpCarg carries the people from the search to
 * the registration and is refilled on each search. CerrarHistoricoDesignacion runs before the post
 * and LimpiarRolPlanta after it, both for state C.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "platform/core/Exceptions.h"

namespace {

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

// Written to COD_PROG on insertion and required again when closing, so rows stored by other
// programs are left alone. Changing it would cut off the rows already stored.
const QString Programa = QStringLiteral("VZelvant");

StringList lineas(std::initializer_list<const char*> textos)
{
    QStringList lista;
    for (const char* texto : textos)
        lista << QString::fromLatin1(texto);
    return StringList(lista);
}

} // namespace

// Deletes the row with the same employee, head, contracts and start date before inserting it, so
// posting a designation twice does not duplicate it. A row with a different FEC_PROC is not
// touched. Here any result other than 0 counts as a failure.
void TDtmZelvant::RegistrarJefeInmediato(double Empleado, const QString& Contrato)
{
    const DataSet& z = *QryZelvant;
    const int empresa = campo(z, "COD_EMPR").asInteger();
    const double jefe = campo(z, "COD_EMPL").asFloat();
    const QString contratoJefe = campo(z, "NRO_CONT").asString();
    const DateTime inicio = campo(z, "FEC_PROC").asDateTime();
    QString mensaje;
    // Values follow the sentence in the order in which its parameters appear, so a change to one
    // list must be made in the other.
    const std::vector<Variant> borrado = {
        QStringLiteral("DELETE NM_HJEFE WHERE COD_EMPR = :P_COD_EMPR   AND COD_EMPL = :P_COD_EMPL   AND NRO_CONT = "
                       ":P_NRO_CONT   AND REP_EMPL = :P_REP_EMPL   AND REP_CONT = :P_REP_CONT   AND FEC_INIC = :P_FEC_INIC "),
        empresa, Empleado, Contrato, jefe, contratoJefe, inicio};
    if (EjecutarSQL(borrado, Variant::createArray(0, -1), mensaje) != 0)
        throw Exception(QStringLiteral("Error Borrando de NM_HJEFE: ") + mensaje);
    const std::vector<Variant> alta = {
        QStringLiteral("INSERT INTO NM_HJEFE (ACT_USUA, ACT_HORA, ACT_ESTA, CAS_CONT, COD_EMPR, COD_EMPL, NRO_CONT, "
                       "REP_EMPR, REP_EMPL, REP_CONT, FEC_INIC, IND_INIC, IND_FINA, COD_PROG) VALUES (:P_ACT_USUA, "
                       ":P_ACT_HORA, :P_ACT_ESTA, :P_CAS_CONT, :P_COD_EMPR, :P_COD_EMPL, :P_NRO_CONT, :P_REP_EMPR, "
                       ":P_REP_EMPL, :P_REP_CONT, :P_FEC_INIC, :P_IND_INIC, :P_IND_FINA, :P_COD_PROG)"),
        CodUsuario(), BuscarFechaServidor(), QStringLiteral("A"), 0, empresa, Empleado, Contrato, empresa, jefe,
        contratoJefe, inicio, QStringLiteral("N"), QStringLiteral("N"), Programa};
    if (EjecutarSQL(alta, Variant::createArray(0, -1), mensaje) != 0)
        throw Exception(mensaje);
}

// Gathers the staff of the designation's own node and then, for each node directly below, the
// people who answer for it. It goes down one level and no further. The list is emptied first, so
// people from an earlier designation are not registered under this head.
void TDtmZelvant::BuscarSubordinados()
{
    const DataSet& z = *QryZelvant;
    CdsEmpCarg->emptyDataSet();
    const Parametro empresa{QStringLiteral("PCODEMPR"), campo(z, "COD_EMPR").asInteger()};
    const Parametro arbol{QStringLiteral("PCODARBO"), campo(z, "COD_ARBO").asInteger()};
    const Parametro ide{QStringLiteral("PIDEARBO"), campo(z, "IDE_ARBO").asString()};
    const Parametro inactivo{QStringLiteral("PINDACTI"), QStringLiteral("I")};
    const auto nodo = [](int numero) { return Parametro{QStringLiteral("PRMTNIVE"), numero}; };
    const StringList contratos = lineas({" SELECT COD_EMPL, NRO_CONT ", " FROM NM_CONTR ", " WHERE COD_EMPR =:PCODEMPR ",
                                         "   AND COD_ARBO =:PCODARBO ", "   AND IDE_ARBO=:PIDEARBO  ",
                                         "   AND RMT_NIVE=:PRMTNIVE  ", "   AND IND_ACTI <> :PINDACTI "});
    Consultar(*QryTemporal2, contratos, {empresa, arbol, ide, nodo(campo(z, "RMT_NIVE").asInteger()), inactivo});
    if (!QryTemporal2->isEmpty())
        AgregarEmpleadoCargo(*QryTemporal2);

    Consultar(*QryTemporal,
              lineas({" SELECT NUM_NIVE,COD_NIVE,RMT_ANIV ", " FROM GN_ANIVE ", " WHERE COD_EMPR = :PCODEMPR ",
                      "   AND RMT_ANTE = :PRMTNIVE ", "   AND COD_ARBO = :PCODARBO ", "   AND IDE_ARBO= :PIDEARBO  "}),
              {empresa, nodo(campo(z, "RMT_NIVE").asInteger()), arbol, ide});
    // The child nodes are copied out so that the searches below do not depend on the cursor of
    // QryTemporal, which other methods reuse.
    std::vector<int> hijos;
    for (QryTemporal->first(); !QryTemporal->eof(); QryTemporal->next())
        hijos.push_back(campo(*QryTemporal, "RMT_ANIV").asInteger());

    const StringList jefe = lineas({" SELECT COD_EMPL,NRO_CONT ", " FROM NM_ZLVNT ", " WHERE COD_EMPR = :PCODEMPR ",
                                    "   AND COD_ARBO = :PCODARBO ", "   AND IDE_ARBO = :PIDEARBO ",
                                    "   AND RMT_NIVE = :PRMTNIVE ", "   AND EST_DESI = :PESTREGI "});
    const StringList asignados = lineas({" SELECT COD_EMPL,NRO_CONT ", " FROM NM_EASIG ", " WHERE COD_EMPR = :PCODEMPR ",
                                         "   AND COD_ADES = :PCODARBO ", "   AND IDE_ADES = :PIDEARBO ",
                                         "   AND RMT_NDES = :PRMTNIVE ", "   AND EST_REGI = :PESTREGI "});
    const StringList profesionales = lineas({" SELECT COD_EMPL, NRO_CONT ", " FROM NM_CONTR ", " WHERE COD_EMPR =:PCODEMPR ",
                                             "   AND COD_ARBO =:PCODARBO ", "   AND IDE_ARBO=:PIDEARBO  ",
                                             "   AND RMT_NIVE=:PRMTNIVE  ", "   AND COD_CARG >:PCODCARG  ",
                                             "   AND IND_ACTI <> :PINDACTI "});
    for (int hijo : hijos) {
        // The order is a priority: the designated head, then the assigned employees, then
        // contracts with COD_CARG above 5000. The first search that finds rows ends the work for
        // that node. If node 12 has a designated head and four such contracts, just the head is
        // added.
        const std::vector<std::pair<const StringList*, std::vector<Parametro>>> busquedas = {
            {&jefe, {empresa, arbol, ide, nodo(hijo), {QStringLiteral("PESTREGI"), QStringLiteral("P")}}},
            {&asignados, {empresa, arbol, ide, nodo(hijo), {QStringLiteral("PESTREGI"), QStringLiteral("A")}}},
            {&profesionales, {empresa, arbol, ide, nodo(hijo), {QStringLiteral("PCODCARG"), 5000}, inactivo}}};
        for (const auto& [sentencia, valores] : busquedas) {
            if (!Consultar(*QryTemporal2, *sentencia, valores).isEmpty()) {
                AgregarEmpleadoCargo(*QryTemporal2);
                break;
            }
        }
    }
}

// Adds each employee once, judged by COD_EMPL alone. If employee 1001 comes with contracts 1 and
// 2, the contract read first is kept and the other is skipped, even when they come from different
// searches.
void TDtmZelvant::AgregarEmpleadoCargo(DataSet& Origen)
{
    for (Origen.first(); !Origen.eof(); Origen.next()) {
        // The filter serves as the duplicate test: with it on, an empty dataset means that this
        // employee is not in the list yet.
        CdsEmpCarg->setFilter(QStringLiteral("COD_EMPL = ") + campo(Origen, "COD_EMPL").asString());
        CdsEmpCarg->setFiltered(true);
        if (CdsEmpCarg->isEmpty()) {
            CdsEmpCarg->append();
            campo(*CdsEmpCarg, "COD_EMPL").setValue(campo(Origen, "COD_EMPL").value());
            campo(*CdsEmpCarg, "NRO_CONT").setValue(campo(Origen, "NRO_CONT").value());
            CdsEmpCarg->post();
        }
    }
    // Without removing the filter, ActualizarJerarquia would walk over the last employee alone.
    CdsEmpCarg->setFilter(QString());
    CdsEmpCarg->setFiltered(false);
}

// Closes the rows that this head opened through this program and that have IND_INIC S and IND_FINA
// N. Rows still carrying the N that RegistrarJefeInmediato gives IND_INIC are not matched.
void TDtmZelvant::CerrarJerarquia()
{
    const DataSet& z = *QryZelvant;
    const bool revocado = campo(z, "EST_DESI").asString() == u"V";
    // A revoked designation ends by FEC_REVO and a finished one by FEC_TERM. The stored end is
    // that value plus 1, so 45000 becomes 45001.
    const DateTime fin(campo(z, revocado ? "FEC_REVO" : "FEC_TERM").asDateTime().toDouble() + 1);
    EjecutarSQLOError({QStringLiteral("UPDATE NM_HJEFE SET FEC_FINA = :FEC_FINA WHERE REP_EMPR = :P_REP_EMPR   AND REP_EMPL = "
                                      ":P_REP_EMPL   AND REP_CONT = :P_REP_CONT   AND IND_INIC = :P_IND_INIC   AND IND_FINA = "
                                      ":P_IND_FINA   AND COD_PROG = :P_COD_PROG "),
                       fin, campo(z, "COD_EMPR").asInteger(), campo(z, "COD_EMPL").asFloat(), campo(z, "NRO_CONT").asString(),
                       QStringLiteral("S"), QStringLiteral("N"), Programa});
}

void TDtmZelvant::ActualizarJerarquia()
{
    const DataSet& z = *QryZelvant;
    const QString estado = campo(z, "EST_DESI").asString();
    if (estado == u"P") {
        // The designee is registered first as their own head. If the search also returns them, the
        // deletion before each insert keeps a single row.
        RegistrarJefeInmediato(campo(z, "COD_EMPL").asFloat(), campo(z, "NRO_CONT").asString());
        BuscarSubordinados();
        for (CdsEmpCarg->first(); !CdsEmpCarg->eof(); CdsEmpCarg->next())
            RegistrarJefeInmediato(campo(*CdsEmpCarg, "COD_EMPL").asFloat(), campo(*CdsEmpCarg, "NRO_CONT").asString());
    } else if (estado == u"V" || (estado == u"C" && EstadoPrevio() != u"C")) {
        // State C closes the rows just when the record enters it, so saving a finished designation
        // again does not move the end date. State V closes them on each post, and other states
        // change nothing.
        CerrarJerarquia();
    }
}

// Marks the matching active history row as inactive, with FEC_TERM itself as its end, without the
// extra unit used in CerrarJerarquia. COD_JEDE is what COD_CARG is compared with. IND_ACTI needs
// two parameters because it is both tested (A) and set (I); a second run therefore finds nothing
// left to change. An error here stops the post, since it is raised from the handler that precedes
// it.
void TDtmZelvant::CerrarHistoricoDesignacion()
{
    const DataSet& z = *QryZelvant;
    EjecutarSQLOError({QStringLiteral("UPDATE NM_HDECO   SET IND_ACTI = :P_IND_ACT1     , FEC_VENC = :P_FEC_VENC WHERE COD_EMPR = "
                                      ":P_COD_EMPR   AND COD_EMPL = :P_COD_EMPL   AND NRO_CONT = :P_NRO_CONT   AND COD_CARG = "
                                      ":P_COD_CARG   AND IND_CARG = :P_IND_CARG   AND IND_ACTI = :P_IND_ACT2 "),
                       QStringLiteral("I"), campo(z, "FEC_TERM").asDateTime(), campo(z, "COD_EMPR").asInteger(),
                       campo(z, "COD_EMPL").asFloat(), campo(z, "NRO_CONT").asString(), campo(z, "COD_JEDE").asInteger(),
                       QStringLiteral("R"), QStringLiteral("A")});
}

// Finds the plant through DtfRmtPlan, so it relies on CalcularPlanta having filled that field for
// the current record. The role becomes two spaces, not null.
void TDtmZelvant::LimpiarRolPlanta()
{
    EjecutarSQLOError({QStringLiteral("UPDATE AC_PLANT   SET NUM_ROLE = '  '   WHERE COD_EMPR = :PCODEMPR   AND RMT_PLAN = :PRMTPLAN "),
                       Empresa(), campo(*QryZelvant, "DtfRmtPlan").asString()});
}
