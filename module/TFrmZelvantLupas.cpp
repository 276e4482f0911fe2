/*
 * Runs the value lists, the tree button and the documents button of the designation record.
 * PrepararLupas gives each list button its fixed parts once: titles, columns to take and fields to
 * fill. A click then builds the statement for the current company and EjecutarLupa passes the
 * button to Captura. The list and tree handlers do nothing unless the record is being edited or
 * inserted, since their results land in its fields.
 */
#include "module/TFrmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "lookup/TCaptura.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmGnArchi.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace {

// The fixed part of one value list. The headings follow the order of the selected columns, and
// variables and destino are parallel: the column at one position fills the record field at the
// same position.
struct Lupa {
    const char* titulo;
    QStringList titulos;
    QStringList variables;
    QStringList destino;
};

// Takes a const dataset but returns a modifiable field, which is how the handlers below write to
// the record through a const reference.
Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

// Already a quoted SQL literal, so it can be joined to a statement as it stands.
const QString Si = SqlLiteral::text(QStringLiteral("S"));

} // namespace

void TFrmZelvant::PrepararLupas()
{
    // The same two columns can serve different fields: VPFieldEmple puts COD_EMPL and NRO_CONT
    // into the fields of those names, while VPFieldEMP_AUTO puts them into EMP_AUTO and CON_AUTO.
    // A heading added here needs a matching column in the click handler's SELECT.
    const std::pair<TVPField*, Lupa> lupas[] = {
        {VPFieldEmple,
         {" Lista de Empleados", {"Identificación", "Nombres", "Apellidos", "Nro. Contrato", "Código Interno"},
          {"COD_EMPL", "NRO_CONT"}, {"COD_EMPL", "NRO_CONT"}}},
        {VPFieldEMP_AUTO,
         {" Lista de Empleados", {"Identificación", "Nombres", "Apellidos", "Nro. Contrato"}, {"COD_EMPL", "NRO_CONT"},
          {"EMP_AUTO", "CON_AUTO"}}},
        {VPFieldGnInfsc, {" Lista de Seccionales", {"Código", "Nombre"}, {"COD_SECC"}, {"COD_SECC"}}},
        {VPFieldNmJedes,
         {" Lista de Designaciones de Jefatura", {"Código", "Nombre", "Rmt Nivel", "Nombre Nivel", "Id Planta"},
          {"COD_JEDE", "RMT_NIVE"}, {"COD_JEDE", "RMT_NIVE"}}},
        {VPFNum_role, {" Lista de Roles", {"Rol", "Descripción Rol"}, {"cod_carg", "nom_carg"}, {"num_role", "DtfNmbRole"}}},
        {VpfMovDeja,
         {"Motivos Designación", {"Código", "Descripción"}, {"COD_MDEJ", "NOM_MDEJ"}, {"COD_MDEJ", "dtfDesMovdej"}}},
    };
    for (const auto& [boton, lupa] : lupas) {
        boton->setTitulo(QString::fromUtf8(lupa.titulo));
        boton->setTitulos(StringList(lupa.titulos));
        boton->setVariables(StringList(lupa.variables));
        boton->setDestino(StringList(lupa.destino));
        boton->setDataBaseName(QStringLiteral("DBVorlix"));
        // Without a data module the button keeps its titles but gets no record to fill.
        if (DtmZelvant)
            boton->setDataSet(DtmZelvant->QryZelvant);
    }
}

bool TFrmZelvant::EjecutarLupa(TVPField& Boton, const QStringList& Lineas)
{
    // The statement stays in the button between clicks; without the clear a second click would
    // append another SELECT to the first.
    Boton.SQL().clear();
    for (const QString& linea : Lineas)
        Boton.SQL().add(linea);
    // A missing Captura gives false, the same answer as a list closed without a choice.
    return Captura && Captura->EjecutarLupa(&Boton);
}

void TFrmZelvant::VPFieldEmpleClick(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    // Lists employees with an active contract and a staff-plan entry whose TIP_CARG is marked
    // IND_TICA 'S'. The joins give a row per matching contract, so an employee with two active
    // contracts appears at least twice, and the row chosen sets employee and contract together.
    EjecutarLupa(*VPFieldEmple,
                 {QStringLiteral(" SELECT A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL, B.NRO_CONT, A.COD_INTE  FROM BI_EMPLE A, "
                                 "NM_CONTR B, AC_PLANT C, AC_TIPCA D  WHERE A.COD_EMPR = B.COD_EMPR    AND A.COD_EMPL = "
                                 "B.COD_EMPL    AND A.COD_EMPR = C.COD_EMPR    AND A.COD_EMPL = C.COD_EMPL    AND "
                                 "C.COD_EMPR = D.COD_EMPR    AND C.TIP_CARG = D.TIP_CARG    AND D.IND_TICA = ")
                  + Si + QStringLiteral("   AND B.IND_ACTI = ") + SqlLiteral::text(QStringLiteral("A"))
                  + QStringLiteral("   AND A.COD_EMPR = ") + Empresa()});
}

void TFrmZelvant::VPFieldEMP_AUTOClick(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    // The contract number comes from BI_SEAUM here, not from NM_CONTR, so only employees entered
    // in that table can be chosen.
    EjecutarLupa(*VPFieldEMP_AUTO, {QStringLiteral(" SELECT A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL, B.NRO_CONT  FROM "
                                                   "BI_EMPLE A, BI_SEAUM B  WHERE A.COD_EMPR = B.COD_EMPR    AND "
                                                   "A.COD_EMPL = B.COD_EMPL    AND A.COD_EMPR = ")
                                    + Empresa()});
}

void TFrmZelvant::VPFieldGnInfscClick(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    // The section chosen here also matters to VPFieldNmJedesClick, which looks up its level for
    // the optional filter.
    EjecutarLupa(*VPFieldGnInfsc, {QStringLiteral(" SELECT COD_SECC, NOM_SECC  FROM GN_INFSC  WHERE COD_EMPR = ") + Empresa()});
}

// The designations the staff plan places at nodes of the employee's own tree, so the employee comes
// first. The tree of the employee becomes the designation's only once the user accepts a row.
void TFrmZelvant::VPFieldNmJedesClick(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    const DataSet& z = *DtmZelvant->QryZelvant;
    // ANT_CARB and ANT_IARB, used in the statement below, identify the employee's tree, so the
    // search has no basis before an employee is chosen.
    if (campo(z, "COD_EMPL").isNull())
        throw Exception(QStringLiteral("Seleccione primero el empleado: las designaciones se buscan en el árbol de su contrato"));
    // Zero means no level is known; it stays so when the section is blank or not found, and the
    // filter line is then left out.
    int numeroNivel = 0;
    Variant codigoNivel = 0;
    if (!DBECOD_SECC->text().isEmpty()) {
        const int seccional = strToInt(DBECOD_SECC->text());
        SClientDataSet& nivel = DtmZelvant->Consultar(
            *DtmZelvant->QryTemporal,
            StringList(QStringList{QStringLiteral(" SELECT NUM_NIVE,COD_NIVE "), QStringLiteral(" FROM GN_INFSC "),
                                   QStringLiteral(" WHERE COD_EMPR =:PCODEMPR "), QStringLiteral("   AND COD_SECC =:PCODSECC ")}),
            {{QStringLiteral("PCODEMPR"), Empresa().toInt()}, {QStringLiteral("PCODSECC"), seccional}});
        if (!nivel.isEmpty()) {
            // Copied into locals because QryTemporal is a shared scratch query that the next
            // Consultar call reuses.
            numeroNivel = campo(nivel, "NUM_NIVE").asInteger();
            codigoNivel = campo(nivel, "COD_NIVE").value();
        }
    }
    // A designation gives one row for each node of the tree where the plan places it, so the node
    // RMT_NIVE is captured along with COD_JEDE. The company is tested on A alone; the joins carry
    // it to the other tables.
    QString sentencia =
        QStringLiteral(" SELECT A.COD_JEDE, A.NOM_JEDE,B.RMT_NIVE,N.NOM_NIVE,B.RMT_PLAN  FROM NM_JEDES A,NM_JEPLA B,GN_NIVEL "
                       "N, GN_ANIVE E  WHERE A.COD_EMPR = ")
        + Empresa()
        + QStringLiteral("  AND A.COD_EMPR = B.COD_EMPR   AND A.TIP_JEDE = B.TIP_JEDE   AND A.COD_JEDE = B.COD_JEDE   AND "
                         "N.COD_EMPR = E.COD_EMPR   AND N.COD_ARBO = E.COD_ARBO   AND N.IDE_ARBO = E.IDE_ARBO   AND "
                         "N.COD_NIVE = E.COD_NIVE   AND N.NUM_NIVE = E.NUM_NIVE   AND N.IDE_NIVE = E.IDE_NIVE   AND "
                         "B.COD_EMPR = E.COD_EMPR   AND B.COD_ARBO = E.COD_ARBO   AND B.IDE_ARBO = E.IDE_ARBO   AND "
                         "B.RMT_NIVE = E.RMT_ANIV   AND A.TIP_JEDE = ")
        + SqlLiteral::text(QStringLiteral("D")) + QStringLiteral("  AND N.COD_ARBO = ") + SqlLiteral::of(campo(z, "ANT_CARB").value())
        + QStringLiteral("  AND N.IDE_ARBO = ") + SqlLiteral::text(campo(z, "ANT_IARB").asString());
    QStringList lineas{sentencia};
    // Only levels 1 and 2 have a filter column here. A section at level 2 with code 15 adds AND
    // A.COD_NIV2 = 15; at level 3 the list stays unfiltered even with the setting on.
    if (gBoFiltroNivel && (numeroNivel == 1 || numeroNivel == 2))
        lineas.append(QStringLiteral(" AND A.COD_NIV%1 = ").arg(numeroNivel) + SqlLiteral::of(codigoNivel));
    if (!EjecutarLupa(*VPFieldNmJedes, lineas))
        return;
    // Code and identifier are filled separately and only where empty, so a tree already on the
    // record is kept.
    if (campo(z, "COD_ARBO").isNull())
        campo(z, "COD_ARBO").setValue(campo(z, "ANT_CARB").value());
    if (campo(z, "IDE_ARBO").isNull())
        campo(z, "IDE_ARBO").setValue(campo(z, "ANT_IARB").value());
}

void TFrmZelvant::VPFNum_roleClick(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    // The roles offered depend on the headship post CAR_JEFA, a read-only field on screen.
    const QString cargo = campo(*DtmZelvant->QryZelvant, "CAR_JEFA").asString();
    // A role is itself a row of BI_CARGO: BI_ROLES ties the post in R.COD_CARG to the role in
    // R.NUM_ROLE. If post 120 has roles 301 and 302, the list shows those two posts, provided they
    // pass the three flag conditions, and the chosen code goes to num_role.
    EjecutarLupa(*VPFNum_role, {QStringLiteral(" SELECT C.COD_CARG, C.NOM_CARG FROM BI_CARGO C, BI_ROLES R "),
                                QStringLiteral(" WHERE "), QStringLiteral(" (C.COD_EMPR = R.COD_EMPR) AND "),
                                QStringLiteral(" (C.COD_CARG = R.NUM_ROLE) AND "),
                                QStringLiteral(" (C.COD_EMPR = ") + Empresa() + QStringLiteral(") AND "),
                                QStringLiteral(" (R.COD_CARG = ") + SqlLiteral::text(cargo) + QStringLiteral(") AND "),
                                QStringLiteral(" (C.IND_ACTI = UPPER('I')) AND "), QStringLiteral(" (C.IND_ROLL = UPPER('S')) AND "),
                                QStringLiteral(" (C.ACT_ROLL = UPPER('S')) ")});
}

void TFrmZelvant::VpfMovDejaClick(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    // Limited to motives of type 'I' in the chosen company. The description is captured with the
    // code so that the grey name field shows it at once.
    EjecutarLupa(*VpfMovDeja, {QStringLiteral(" SELECT COD_MDEJ,NOM_MDEJ "), QStringLiteral(" FROM NM_MDEJA "),
                               QStringLiteral(" WHERE COD_EMPR = ") + Empresa(), QStringLiteral("  AND TIP_MDEJ = UPPER('I') ")});
}

void TFrmZelvant::VNivel1Click(QObject* /*Sender*/)
{
    if (!Editando())
        return;
    const DataSet& z = *DtmZelvant->QryZelvant;
    // Unlike the value lists, which use a database name, the tree button is given the connection
    // and a provider name, both before its window opens.
    VNivel1->setDataBaseName(DCOMCnction);
    VNivel1->setProviderName(QStringLiteral("DtsPTemporal"));
    // Looks for the company's 'BI' tree with CAP_FIJA 'S', taking the company from the record and
    // not from the selector. If several match, the first row is used.
    const SClientDataSet& arboles = DtmZelvant->Consultar(
        *DtmZelvant->QryTemporal, QStringLiteral("SELECT COD_ARBO FROM GN_ARBOL WHERE COD_EMPR = ") + SqlLiteral::of(campo(z, "COD_EMPR").value())
                                      + QStringLiteral(" AND IDE_ARBO = ") + SqlLiteral::text(QStringLiteral("BI"))
                                      + QStringLiteral(" AND CAP_FIJA = ") + Si);
    if (arboles.isEmpty())
        throw Exception(QStringLiteral("No se encontro un arbol activo en la empresa"));
    const int arbol = campo(arboles, "COD_ARBO").asInteger();
    VNivel1->setNivelCaptura(1);
    VNivel1->EjecutarFrmNiveles(qint16(campo(z, "COD_EMPR").asInteger()), qint16(arbol), QStringLiteral("BI"));
    // Leaving the window without accepting ends here, before any field of the record is touched.
    if (!VNivel1->BtnOK()) {
        Dialogs::showMessage(QStringLiteral("Código de Arbol no puede ser nulo!!!"));
        return;
    }
    // Tree code, identifier and node are written together, replacing earlier values, because a
    // node means something only within its tree.
    campo(z, "COD_ARBO").setAsInteger(arbol);
    campo(z, "IDE_ARBO").setAsString(QStringLiteral("BI"));
    campo(z, "RMT_NIVE").setAsInteger(VNivel1->Niveles()[0]);
}

// Without a company's file-storage parameters (no row read) there is neither a shared folder nor an
// FTP folder either.
void TFrmZelvant::SpdBtnSpdBttnDocumentosClick(QObject* /*Sender*/)
{
    const SClientDataSet* pakac = DtmZelvant ? DtmZelvant->QryGnPakac : nullptr;
    // The tests run in this order so that fields are read only from an open query with a row. One
    // of the two paths is enough: a null ARC_PHAT with a filled FTP_RUTA passes.
    const bool sinServidor = !pakac || !pakac->active() || pakac->isEmpty()
        || (campo(*pakac, "ARC_PHAT").isNull() && campo(*pakac, "FTP_RUTA").isNull());
    if (sinServidor)
        throw Exception(QStringLiteral("Servidor de Archivos NO especificado(Párametros Generales)..!"));
    // If the attachments form does not exist, the click ends without effect.
    if (FrmGnArchi)
        FrmGnArchi->showModal();
}

// Only the stacking order changes; neither button is hidden or disabled, and both lead to the same
// handler.
void TFrmZelvant::MostrarDocumentos(bool ConArchivos)
{
    (ConArchivos ? SpdBtnDocumentos : SpdBttnDocumentos)->raise();
}
