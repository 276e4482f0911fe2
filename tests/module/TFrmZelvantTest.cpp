/*
 * Drives the designation form the way a user would and checks the windows it opens, the fields it
 * writes, the messages it shows and the rows that reach the database. Handlers and expected
 * answers for modal windows are queued before the click that needs them, because the click returns
 * only once the window has closed. The form reads its settings while it starts, so a test prepares
 * that data before mostrar() and then uses later changes to prove that something is read again.
 * The first class holds the shared helpers and the single-feature tests; the class derived from it
 * enters a whole designation and compares the stored row.
 */
#include "framework/controls/TVInfoAyuda.h"
#include "framework/controls/TVNavegador.h"
#include "framework/controls/TVorlixDBgrid.h"
#include "framework/controls/TVxCmbCodigo.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "lookup/TCaptura.h"
#include "lookup/TFrmGnArbol.h"
#include "lookup/TVNivel.h"
#include "lookup/TVPField.h"
#include "lookup/TVXDBQbe.h"
#include "module/TFrmFecha.h"
#include "platform/core/Conversions.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavButton.h"
#include "services/TVNotas.h"
#include "tests/module/FrmZelvantFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

namespace {

const QString Empresa1 = QStringLiteral("1");

// Walks the lookup's own data set from first row to last and leaves its cursor past the end, so
// call it before anything that relies on the current row. An empty lookup gives an empty list.
QStringList valores(TCaptura& captura, const char* columna)
{
    QStringList lista;
    SClientDataSet& filas = *captura.CdsTmp;
    for (filas.first(); !filas.eof(); filas.next())
        lista << filas.fieldByName(QString::fromLatin1(columna)).asString();
    return lista;
}

// Adds what several tests share on top of the base fixture. The helpers work through forma(), so
// the form has to exist, and the two that click or change company expect it to have been started
// with mostrar().
class FormaZelvantTest : public FrmZelvantTest {
protected:
    // The rows the designation lookup lists, by code; the user then closes it.
    QStringList designacionesListadas()
    {
        // The handler captures this list by reference and fills it while the window is open. That
        // works because click() does not return until the modal lookup has closed, so the list is
        // complete when it is sorted.
        QStringList codigos;
        runner->on(QStringLiteral("TCaptura"), [&codigos](Form& ventana) {
            codigos = valores(static_cast<TCaptura&>(ventana), "COD_JEDE");
            // Closing with cancel keeps the listing free of side effects: the record being edited
            // is the same before and after, so the helper can be called several times in a row
            // with only the filter data changed.
            ventana.setModalResult(mrCancel);
        });
        forma().VPFieldNmJedes->click();
        // The codes are sorted as text, which makes the comparison independent of the server's row
        // order. Text order puts \"10\" before \"2\", so a list with longer codes has to be
        // expected in that order.
        codigos.sort();
        return codigos;
    }

    // Chooses a company by its code, as a user would from the list. The code must be among the
    // combo's Codigos(); otherwise indexOf gives -1 and the combo is left with no selection.
    void elegirEmpresa(int codigo)
    {
        TVxCmbCodigo& combo = *forma().cmbEmpresa;
        combo.setCurrentIndex(combo.Codigos().indexOf(QString::number(codigo)));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is raised by hand to run the form's company change.
        Q_EMIT combo.activated(combo.currentIndex());
    }

    // Flattens the links to \"label=path\" strings in list order, so one comparison covers which
    // labels are linked, where they lead and in what sequence.
    static QStringList rutasDeVinculos(const TVInfoAyuda& vinculos)
    {
        QStringList rutas;
        for (const auto& vinculo : vinculos.ListaObjetosControls())
            rutas << vinculo->ObjetoLabel->objectName() + u'=' + vinculo->Path;
        return rutas;
    }
};

TEST_P(FormaZelvantTest, TheStartUpBindsTheRegisterAndTheFormIsTheDataModulesWhileItExists)
{
    // Checked before mostrar(), so the data module has to know the form from its creation and not
    // only once it is shown.
    EXPECT_EQ(DtmZelvant->Forma(), FrmZelvant.data());
    mostrar();
    TFrmZelvant& f = forma();
    EXPECT_EQ(f.windowTitle(), TFrmZelvant::Titulo);
    EXPECT_EQ(modulo->gStPrograma, QStringLiteral("VZelvant"));
    EXPECT_EQ(f.dtsFrm->dataSet(), DtmZelvant->QryZelvant);
    EXPECT_EQ(f.DBQbe1->Dataset(), DtmZelvant->QryZelvant);
    EXPECT_TRUE(f.DBQbe1->SQLUpperCase());
    EXPECT_EQ(f.DBQbe1->ExcluirCampos(), QStringList{QStringLiteral("TIP_JEDE")});
    EXPECT_EQ(f.DCOMCnction->serverName(), QStringLiteral("VZelvant.VZelvantDmr"));
    EXPECT_EQ(f.NotasVorlix->Forma(), QStringLiteral("FrmZelvant"));
    EXPECT_EQ(f.NotasVorlix->TituloForma(), TFrmZelvant::Titulo);
    EXPECT_EQ(f.CodUsuario(), QStringLiteral("ADMIN"));
    EXPECT_EQ(f.VNotas1->Usuario(), QStringLiteral("ADMIN"));
    EXPECT_EQ(f.VNotas1->DataSet(), DtmZelvant->QryZelvant);
    EXPECT_EQ(f.VNotas1->Campo(), QStringLiteral("RMT_REGI"));
    EXPECT_EQ(f.VNotas1->TituloForma(), QStringLiteral("Seccionales"));
    EXPECT_EQ(f.VNotas1->toolTip(), QStringLiteral("Notas / Alertas"));
    EXPECT_TRUE(f.BitBtnAcepta->isEnabled());
    EXPECT_EQ(f.PgCtrlZelvant->tabText(0), QStringLiteral("Información &General"));
    EXPECT_EQ(f.PgCtrlZelvant->tabText(1), QStringLiteral("Información de &Estado"));

    // The grid's columns from left to right, by field name. The title and width checks further
    // down use positions counted from 0 in this list: 17 is SUE_EJEF, 18 is SUE_RJEF, 22 is
    // SUE_EPRI and 32 is COD_MDEJ. Moving or inserting a column shifts those numbers too.
    const QStringList columnas = {
        "RMT_REGI", "NRO_CONT", "COD_EMPL", "DtfNmbEmple", "DtfApeEmple", "DtfCodInte", "COD_CARG", "DtfNmbCargo",
        "COD_NIVE", "DtfNmbNivel", "COD_SECC", "DtfNmbSeccional", "TIP_SECC", "COD_JEDE", "DtfNmbDesig", "CAR_JEFA",
        "DtfNmbCarDesig", "SUE_EJEF", "SUE_RJEF", "SUE_VJEF", "CAR_PRIM", "DtfNmbCarPrima", "SUE_EPRI", "SUE_RPRI",
        "SUE_VPRI", "CAR_NIVE", "CAR_GRAD", "CON_AUTO", "EMP_AUTO", "DtfNmbEmpleAuto", "NUM_ROLE", "DtfNmbRole",
        "COD_MDEJ", "dtfDesMovdej"};
    // Stops the test on a different count, because the loop asks the grid for a column at each
    // position of the list.
    ASSERT_EQ(f.DBGFrm->columnCount(), columnas.size());
    for (int i = 0; i < columnas.size(); ++i)
        EXPECT_EQ(f.DBGFrm->columnField(i)->fieldName(), columnas[i]);
    EXPECT_EQ(f.DBGFrm->columnTitle(17), QStringLiteral("Sueldo Empleado Designación Jefatura"));
    EXPECT_EQ(f.DBGFrm->columnTitle(22), QStringLiteral("Sueldo Empleado Prima de Dirección"));
    EXPECT_EQ(f.DBGFrm->columnTitle(18), QStringLiteral("Sueldo Cargo Designación Jefatura")) << "the field's own label";
    EXPECT_EQ(f.DBGFrm->columnWidth(32), 68);

    // Destroying the form has to clear the data module's pointer to it, or the module would go on
    // holding the address of a deleted object.
    delete FrmZelvant.data();
    EXPECT_EQ(DtmZelvant->Forma(), nullptr);
}

// The labels lead to the programs the server answers for the ten codes, in the order asked, and
// every company change makes the links and the level filter again.
TEST_P(FormaZelvantTest, EachCompanyChangeReadsItsParametersAndMakesTheLinksAgain)
{
    // Gives the level-filter setting to company 2 and turns it on. Company 1 must then start
    // unfiltered, and the two later company changes have to switch the filter on and off again.
    exec(QStringLiteral("UPDATE GN_DIGIF SET EMP_VARI = 2, VAL_VARI = 'S' WHERE COD_VARI = 'V0000017'"));
    mostrar();
    TFrmZelvant& f = forma();
    const QString bin = QStringLiteral("c:\\Vorlix\\Bin\\");
    // The comparison depends on order. Two programs appear twice: VBiCargo.exe serves both the
    // position and the role label, and VBiSeaum.exe serves both labels of the authorising
    // official, so a path alone does not identify a link.
    const QStringList rutas = {
        "LblNRO_CONT=" + bin + "VNmContr.exe", "LblCOD_CARG=" + bin + "VBiCargo.exe", "LblCOD_NIVE=" + bin + "VAcNivel.exe",
        "LblCOD_SECC=" + bin + "VGnInfsc.exe", "LblCOD_JEDE=" + bin + "VNmJedes.exe", "LblRol=" + bin + "VBiCargo.exe",
        "lbmovdej=" + bin + "VNmMdeja.exe",     "Label2=" + bin + "VBiEmple.exe",      "LblCON_AUTO=" + bin + "VBiSeaum.exe",
        "Label30=" + bin + "VBiSeaum.exe"};
    EXPECT_EQ(rutasDeVinculos(*f.VInfoAyuda1), rutas);
    // Each pair reads \"column in the opened program, field of this record\" and ends with a
    // semicolon. The names on the two sides can differ: for Label30 the program's NRO_CONT is
    // taken from this record's CON_AUTO.
    EXPECT_EQ(f.VInfoAyuda1->LlavesInformacion(f.LblNRO_CONT), QStringLiteral("nro_cont,NRO_CONT;cod_empl,COD_EMPL;"));
    EXPECT_EQ(f.VInfoAyuda1->LlavesInformacion(f.Label30), QStringLiteral("NRO_CONT,CON_AUTO;COD_EMPL,EMP_AUTO;"));
    EXPECT_EQ(f.VInfoAyuda1->LlavesInformacion(f.LblRol), QStringLiteral("cod_carg,NUM_ROLE;"));
    EXPECT_EQ(f.LblCOD_CARG->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(f.FiltroNivel());
    EXPECT_EQ(DtmZelvant->QryGnPakac->fieldByName(QStringLiteral("COD_EMPR")).asInteger(), 1);
    EXPECT_EQ(DtmZelvant->QryGnEmpre->fieldByName(QStringLiteral("NOM_EMPR")).asString(), QStringLiteral("Vorlix Demostración S.A."));
    ir(3);
    // The same pairs with record 3's values filled in: contract 2 is text, so it is quoted and
    // compared in upper case, while employee 1003 is a number and stands bare.
    EXPECT_EQ(f.VInfoAyuda1->CondicionLlaves(f.LblNRO_CONT), QStringLiteral(" AND  UPPER(nro_cont) = UPPER ('2') AND cod_empl =  1003"));

    // The path changes while the form is already open, so the new address can appear only if the
    // company change asks the server again.
    exec(QStringLiteral("UPDATE SV_RUTAS SET RUT_PROG = 'http://intranet/contratos.aspx' WHERE COD_PROG = 'VNMCONTR'"));
    elegirEmpresa(2);
    // Still ten and not twenty: the links are replaced on a company change, not added to the old
    // ones.
    EXPECT_EQ(f.VInfoAyuda1->ListaObjetosControls().size(), 10u);
    EXPECT_EQ(f.VInfoAyuda1->ListaObjetosControls().front()->Path, QStringLiteral("http://intranet/contratos.aspx"));
    EXPECT_TRUE(f.FiltroNivel());
    EXPECT_EQ(DtmZelvant->QryGnPakac->fieldByName(QStringLiteral("COD_EMPR")).asInteger(), 2);
    EXPECT_EQ(DtmZelvant->QryGnEmpre->fieldByName(QStringLiteral("NOM_EMPR")).asString(), QStringLiteral("Andina de Servicios Ltda."));
    elegirEmpresa(1);
    EXPECT_FALSE(f.FiltroNivel());
}

// What each lookup asks the server, the window it opens and what the accepted row writes.
TEST_P(FormaZelvantTest, EachLookupListsItsRowsAndCopiesTheChosenOneIntoTheRecordBeingEdited)
{
    // One unbroken string, because the employee button keeps its statement as a single entry. The
    // comparison is exact, including the double spaces.
    const QString empleados =
        QStringLiteral(" SELECT A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL, B.NRO_CONT, A.COD_INTE  FROM BI_EMPLE A, NM_CONTR B, "
                       "AC_PLANT C, AC_TIPCA D  WHERE A.COD_EMPR = B.COD_EMPR    AND A.COD_EMPL = B.COD_EMPL    AND "
                       "A.COD_EMPR = C.COD_EMPR    AND A.COD_EMPL = C.COD_EMPL    AND C.COD_EMPR = D.COD_EMPR    AND "
                       "C.TIP_CARG = D.TIP_CARG    AND D.IND_TICA = 'S'   AND B.IND_ACTI = 'A'   AND A.COD_EMPR = 1");
    // One row per lookup button. Each button appears once, which the check for an empty statement
    // in the loop below depends on.
    const struct {
        const char* nombre;
        // A pointer to member, so the table can name a button before there is a form to take it
        // from; the loop applies it to the current form.
        TVPField* TFrmZelvant::*boton;
        // The statement as the button stores it, one entry for each line added. The role lookup
        // has eight entries and the motive lookup four, so joining or splitting lines fails the
        // comparison even where the SQL means the same.
        QStringList sentencia;
        QString titulo;
        QStringList titulos;
        const char* columna;
        Variant elegido;
        // Fields to check after the row is accepted. Some are not columns of the lookup's
        // statement, such as COD_NIVE and ANT_RMTN for the employee or TIP_SECC for the seccional,
        // so they also cover what the form fills in after the copy.
        std::vector<std::pair<const char*, Variant>> escritos;
    } casos[] = {
        {"empleado", &TFrmZelvant::VPFieldEmple, {empleados}, QStringLiteral(" Lista de Empleados"),
         {"Identificación", "Nombres", "Apellidos", "Nro. Contrato", "Código Interno"}, "COD_EMPL", 1007.0,
         {{"COD_EMPL", 1007.0}, {"NRO_CONT", QStringLiteral("1")}, {"COD_NIVE", QStringLiteral("03")}, {"ANT_RMTN", 4}}},
        {"autoriza", &TFrmZelvant::VPFieldEMP_AUTO,
         {QStringLiteral(" SELECT A.COD_EMPL, A.NOM_EMPL, A.APE_EMPL, B.NRO_CONT  FROM BI_EMPLE A, BI_SEAUM B  WHERE "
                         "A.COD_EMPR = B.COD_EMPR    AND A.COD_EMPL = B.COD_EMPL    AND A.COD_EMPR = 1")},
         QStringLiteral(" Lista de Empleados"), {"Identificación", "Nombres", "Apellidos", "Nro. Contrato"}, "COD_EMPL",
         1006.0, {{"EMP_AUTO", 1006.0}, {"CON_AUTO", QStringLiteral("1")}}},
        {"seccional", &TFrmZelvant::VPFieldGnInfsc,
         {QStringLiteral(" SELECT COD_SECC, NOM_SECC  FROM GN_INFSC  WHERE COD_EMPR = 1")},
         QStringLiteral(" Lista de Seccionales"), {"Código", "Nombre"}, "COD_SECC", QStringLiteral("102"),
         {{"COD_SECC", QStringLiteral("102")}, {"TIP_SECC", 2}}},
        {"rol", &TFrmZelvant::VPFNum_role,
         {" SELECT C.COD_CARG, C.NOM_CARG FROM BI_CARGO C, BI_ROLES R ", " WHERE ", " (C.COD_EMPR = R.COD_EMPR) AND ",
          " (C.COD_CARG = R.NUM_ROLE) AND ", " (C.COD_EMPR = 1) AND ", " (R.COD_CARG = '50100') AND ",
          " (C.IND_ACTI = UPPER('I')) AND ", " (C.IND_ROLL = UPPER('S')) AND ", " (C.ACT_ROLL = UPPER('S')) "},
         QStringLiteral(" Lista de Roles"), {"Rol", "Descripción Rol"}, "COD_CARG", QStringLiteral("70002"),
         {{"NUM_ROLE", QStringLiteral("70002")}, {"DtfNmbRole", QStringLiteral("Líder de proyecto")}}},
        {"motivo", &TFrmZelvant::VpfMovDeja,
         {" SELECT COD_MDEJ,NOM_MDEJ ", " FROM NM_MDEJA ", " WHERE COD_EMPR = 1", "  AND TIP_MDEJ = UPPER('I') "},
         QStringLiteral("Motivos Designación"), {"Código", "Descripción"}, "COD_MDEJ", QStringLiteral("P0002"),
         {{"COD_MDEJ", QStringLiteral("P0002")}, {"dtfDesMovdej", QStringLiteral("Necesidad del servicio")}}},
    };
    mostrar();
    ir(1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TVPField& boton = *(forma().*c.boton);
        // Browsing, the click opens nothing: the runner fails on any window.
        boton.click();
        // The button's statement is built only by a click during an edit. It is still empty here
        // because no earlier case has used this button.
        EXPECT_EQ(boton.SQL().count(), 0);
        zelvant().edit();
        // Queued before the click. The checks in the lambda run while the lookup is open, when its
        // title and rows can be seen, and the row whose column matches is then accepted.
        elegirEnLupa(c.columna, c.elegido, [&](TCaptura& captura) {
            EXPECT_EQ(captura.windowTitle(), c.titulo);
            EXPECT_EQ(boton.Titulos().strings(), c.titulos);
            EXPECT_FALSE(captura.CdsTmp->isEmpty());
        });
        boton.click();
        EXPECT_EQ(boton.SQL().strings(), c.sentencia);
        EXPECT_EQ(boton.DataBaseName(), QStringLiteral("DBVorlix"));
        for (const auto& [nombre, valor] : c.escritos)
            EXPECT_EQ(campo(nombre).value(), valor) << nombre;
        // Drops the copied values and returns to browsing, which the next case needs for its first
        // click to open nothing.
        zelvant().cancel();
    }
    EXPECT_TRUE(responder->prompts().isEmpty());
}

// The designations the staff plan puts in the employee's tree, narrowed by the seccional's level
// when the company's setting asks for it.
TEST_P(FormaZelvantTest, TheDesignationLookupNeedsTheEmployeeAndFiltersByTheSeccionalsLevel)
{
    exec(QStringLiteral("UPDATE GN_DIGIF SET VAL_VARI = 'S' WHERE COD_VARI = 'V0000017'"));
    mostrar();
    ASSERT_TRUE(forma().FiltroNivel());
    ir(1);
    zelvant().edit();
    // With the filter on, the seccional's level picks the column and its code gives the value:
    // level 2 and code 20 become \"A.COD_NIV2 = 20\", the second entry of the statement checked
    // below.
    EXPECT_EQ(designacionesListadas(), QStringList({"1", "2", "4"})) << "seccional 101 is on level 2 with code 20";
    const QStringList& sentencia = forma().VPFieldNmJedes->SQL().strings();
    ASSERT_EQ(sentencia.size(), 2);
    EXPECT_TRUE(sentencia[0].endsWith(QStringLiteral("  AND A.TIP_JEDE = 'D'  AND N.COD_ARBO = 1  AND N.IDE_ARBO = 'BI'")))
        << sentencia[0].toStdString();
    EXPECT_EQ(sentencia[1], QStringLiteral(" AND A.COD_NIV2 = 20"));
    // Written straight to the field, without the seccional lookup, so the designation lookup has
    // to take the seccional from the record at the moment of the click.
    campo("COD_SECC").setAsString(QStringLiteral("102"));
    EXPECT_EQ(designacionesListadas(), QStringList({"3"}));
    exec(QStringLiteral("UPDATE GN_INFSC SET NUM_NIVE = 3 WHERE COD_SECC = '102'"));
    // The level is read again at each click: the same seccional 102 that listed only 3 now lists
    // everything. The result is the union of the two filtered lists, {1, 2, 4} and {3}.
    EXPECT_EQ(designacionesListadas(), QStringList({"1", "2", "3", "4"})) << "a level other than 1 or 2 adds nothing";

    // A seccional that is no number stops the lookup before any window opens.
    forma().DBECOD_SECC->setText(QStringLiteral("MED"));
    esperarError();
    forma().VPFieldNmJedes->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("'MED' no es un valor entero válido"));
    zelvant().cancel();

    // A new record has no employee yet, so there is no tree to search and the lookup has to refuse
    // with its own message.
    zelvant().append();
    esperarError();
    forma().VPFieldNmJedes->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("Seleccione primero el empleado: las designaciones se buscan en el árbol de su contrato"));
}

// The employee's tree becomes the designation's only with a row accepted.
TEST_P(FormaZelvantTest, TheDesignationLookupGivesTheEmployeesTreeOnlyWhenARowIsAccepted)
{
    mostrar();
    forma().VNvgdrFrm->button(nbInsert)->click();
    ASSERT_EQ(zelvant().state(), DataSetState::Insert);
    elegirEnLupa("COD_EMPL", 1001.0);
    forma().VPFieldEmple->click();
    // Accepting the employee already records the tree in ANT_CARB. The designation's own COD_ARBO
    // has to stay null until a designation is accepted, which the next two lookups show: first one
    // cancelled, then one accepted.
    EXPECT_EQ(campo("ANT_CARB").value(), Variant(qint16(1)));
    cancelarLupa();
    forma().VPFieldNmJedes->click();
    // The cancelled lookup must leave both tree fields null. If they were filled on opening, the
    // record would claim a tree without having a designation.
    EXPECT_TRUE(campo("COD_ARBO").isNull());
    EXPECT_TRUE(campo("IDE_ARBO").isNull());
    elegirEnLupa("COD_JEDE", 1);
    forma().VPFieldNmJedes->click();
    EXPECT_EQ(campo("COD_JEDE").asInteger(), 1);
    EXPECT_EQ(campo("RMT_NIVE").asInteger(), 4);
    EXPECT_EQ(campo("COD_ARBO").asInteger(), 1);
    EXPECT_EQ(campo("IDE_ARBO").asString(), QStringLiteral("BI"));
    EXPECT_EQ(campo("DtfRmtPlan").asInteger(), 101);
}

// Covers the tree button in four situations: browsing, a node accepted, the picker cancelled, and
// a company with no active tree. The last three run within one edit, so each begins with the
// values the previous one left.
TEST_P(FormaZelvantTest, TheTreeButtonPlacesTheDesignationOnTheChosenNodeOfTheActiveTree)
{
    mostrar();
    ir(2);
    forma().VNivel1->click();
    // The button receives its connection only when the click goes ahead, so a null here shows that
    // the click stopped before any set-up. The same property is compared with the form's
    // connection after the edit click.
    EXPECT_EQ(forma().VNivel1->DataBaseName(), nullptr) << "browsing, the click does nothing";
    zelvant().edit();
    runner->on(QStringLiteral("TFrmGnArbol"), [](Form& picker) {
        auto* arbol = picker.findChild<QTreeView*>(QStringLiteral("vstGnArbol"));
        arbol->setCurrentIndex(arbol->model()->index(0, 0));
        // Presses the picker's own accept button and does not just set a modal result, so the
        // picker's code that hands over the chosen node runs as well.
        picker.findChild<QPushButton*>(QStringLiteral("BitBtnAceptar"))->click();
    });
    forma().VNivel1->click();
    EXPECT_EQ(forma().VNivel1->DataBaseName(), forma().DCOMCnction);
    EXPECT_EQ(forma().VNivel1->ProviderName(), QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(forma().VNivel1->NivelCaptura(), 1);
    EXPECT_EQ(campo("COD_ARBO").asInteger(), 1);
    EXPECT_EQ(campo("IDE_ARBO").asString(), QStringLiteral("BI"));
    EXPECT_EQ(campo("RMT_NIVE").asInteger(), 1) << "the top node, Presidencia";

    // Cancelling the picker leads to the message about a null tree code, and the node chosen
    // before, 1, has to survive it.
    runner->answer(QStringLiteral("TFrmGnArbol"), mrCancel);
    responder->expect(QStringLiteral("Código de Arbol no puede ser nulo!!!"), mrOk);
    forma().VNivel1->click();
    EXPECT_EQ(campo("RMT_NIVE").asInteger(), 1);

    // No tree of company 1 is left active while the form stays open, so the error shows that the
    // active tree is looked up at the click and not remembered from the start.
    exec(QStringLiteral("UPDATE GN_ARBOL SET CAP_FIJA = 'N' WHERE COD_EMPR = 1"));
    esperarError();
    forma().VNivel1->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("No se encontro un arbol activo en la empresa"));
}

// The memos and the state's act fields follow the record: editable only while it is edited, and
// only the acts of the chosen state.
TEST_P(FormaZelvantTest, TheMemosAndTheActsFollowTheRecordAndItsState)
{
    mostrar();
    TFrmZelvant& f = forma();
    ir(1);
    EXPECT_TRUE(f.MmObs_erva->isReadOnly());
    EXPECT_EQ(f.MmObs_erva->toPlainText(), QStringLiteral("Solicitud por vacancia de la jefatura."));
    zelvant().edit();
    EXPECT_FALSE(f.MmObs_erva->isReadOnly());
    EXPECT_FALSE(f.MmRec_hazo->isReadOnly());
    // Items are counted from 0 in the order S, R, A, P, V, C, so button 3 is P. Choosing it opens
    // the possession fields and closes the request fields, with the background colour following
    // the enabled state.
    f.DBRGEST_DESI->button(3)->click();
    EXPECT_TRUE(f.DBENRO_PROC->isEnabled());
    EXPECT_TRUE(f.VxFecProc->isEnabled());
    EXPECT_EQ(Color::controlColor(*f.DBEFEC_PROC), clWindow);
    EXPECT_FALSE(f.DBEFEC_SOLI->isEnabled());
    EXPECT_FALSE(f.VxFecSoli->isEnabled());
    EXPECT_EQ(Color::controlColor(*f.DBEFEC_SOLI), clBtnFace);
    EXPECT_FALSE(f.MmRec_hazo->isEnabled());
    // Gives the letters of the state buttons that can be pressed, in item order, so a whole set is
    // checked with one string. With only items 4 and 5 enabled the result is \"VC\".
    const auto seleccionables = [&f] {
        QString letras;
        for (int item = 0; item < 6; ++item)
            if (f.DBRGEST_DESI->button(item)->isEnabled())
                letras += QStringLiteral("SRAPVC").at(item);
        return letras;
    };
    // P itself is missing as well: once chosen, its own button is disabled together with the
    // earlier states.
    EXPECT_EQ(seleccionables(), QStringLiteral("VC")) << "an edited row may not go back to A";
    zelvant().cancel();
    EXPECT_TRUE(f.MmObs_erva->isReadOnly());
    EXPECT_TRUE(f.DBEFEC_SOLI->isEnabled()) << "the record's own state again";
    EXPECT_EQ(seleccionables(), QStringLiteral("SRAPVC"));

    ir(6);
    EXPECT_EQ(seleccionables(), QString()) << "a communicated designation is final";
    EXPECT_TRUE(f.DBEFEC_TERM->isEnabled());
    EXPECT_TRUE(f.DBENRO_COMU->isEnabled()) << "its number is never governed";
    EXPECT_FALSE(f.DBENRO_PROC->isEnabled());

    f.VNvgdrFrm->button(nbInsert)->click();
    EXPECT_FALSE(f.MmObs_erva->isReadOnly());
    EXPECT_TRUE(f.MmObs_erva->toPlainText().isEmpty());
    // An insert starts with all six states open, although the record shown just before, number 6,
    // allowed none.
    EXPECT_EQ(seleccionables(), QStringLiteral("SRAPVC"));
}

TEST_P(FormaZelvantTest, TheDocumentsNeedTheCompanysFileStorage)
{
    // Only company 2 loses its storage, both the path and the FTP route. Company 1 keeps its own,
    // so the two buttons can first be shown to open the file window.
    exec(QStringLiteral("UPDATE GN_PAKAC SET ARC_PHAT = NULL, FTP_RUTA = NULL WHERE COD_EMPR = 2"));
    mostrar();
    for (SpeedButton* boton : {forma().SpdBttnDocumentos, forma().SpdBtnDocumentos}) {
        EXPECT_EQ(boton->toolTip(), QStringLiteral("Cargue de Archivos"));
        runner->answer(QStringLiteral("FrmGnArchi"), mrCancel);
        boton->click();
    }
    elegirEmpresa(2);
    esperarError();
    // No window answer is queued here: the missing storage has to be reported before the file
    // window would open.
    forma().SpdBtnDocumentos->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("Servidor de Archivos NO especificado(Párametros Generales)..!"));
}

// The raise date goes to the server with the company, the designation or -1, the user and the
// direction-bonus percentage, and its answer is shown.
TEST_P(FormaZelvantTest, TheSalaryUpdateAsksTheServerForTheNewsAndShowsItsAnswer)
{
    mostrar();
    const DateTime aumento = DateTime::encodeDate(2024, 7, 1);
    // Queues one visit to the date dialog: it checks that today is proposed, types the given text
    // and accepts. The inner lambda copies the text because it runs later, when fecha has already
    // returned.
    const auto fecha = [this](const QString& texto) {
        runner->on(QStringLiteral("FrmFecha"), [texto](Form& dialogo) {
            auto& fechas = static_cast<TFrmFecha&>(dialogo);
            EXPECT_EQ(fechas.EdtFecAum->text(), formatDateTime(QStringLiteral("dd/mm/yyyy"), DateTime::today()));
            fechas.EdtFecAum->setText(texto);
            fechas.BitBtn1->click();
        });
    };
    const QString pregunta = QStringLiteral("Desea procesar todos los registros pendientes?");
    // Queries the news table afresh at each call, so rows can be counted before and after a run.
    const auto novedades = [this] {
        return filas(QStringLiteral("SELECT COD_EMPR, RMT_REGI, FEC_NOVE, POR_PDIR, ACT_USUA FROM NM_NOVED ORDER BY RMT_REGI"));
    };

    runner->answer(QStringLiteral("FrmFecha"), mrCancel);
    forma().BitBtnAcepta->click();
    // Cancelling the date ends the update before the question about all pending records is asked.
    EXPECT_TRUE(responder->prompts().isEmpty());

    ir(1);
    fecha(QStringLiteral("01/07/2024"));
    // Answering no limits the update to the designation on screen. Record 1 is refused by the
    // server, and its reason is shown after the \"with errors\" text.
    responder->expect(pregunta, mrNo).expect(QStringLiteral("Proceso Terminado Con Errores: La designación 1 no está pendiente de aumento"), mrOk);
    forma().BitBtnAcepta->click();

    ir(3);
    fecha(QStringLiteral("01/07/2024"));
    responder->expect(pregunta, mrNo).expect(QStringLiteral("Proceso Terminado Exitosamente"), mrOk);
    forma().BitBtnAcepta->click();
    auto escritas = novedades();
    // A single row, for record 3, also proves that the refused run on record 1 wrote nothing.
    ASSERT_EQ(escritas.size(), 1u);
    EXPECT_EQ(escritas[0][0].toInt(), 1);
    EXPECT_EQ(escritas[0][1].toInt(), 3);
    EXPECT_EQ(escritas[0][2].toDateTime().toDouble(), aumento.toDouble());
    EXPECT_EQ(escritas[0][3].toDouble(), 25.0);
    EXPECT_EQ(varToStr(escritas[0][4]).trimmed(), QStringLiteral("ADMIN"));

    // Without a designation on screen only "all of them" can be asked; the company is the chosen one.
    forma().DBQbe1->Vquery(QStringLiteral(" AND 1=0"));
    fecha(QStringLiteral("02/07/2024"));
    // The question still comes up with no record on screen. Only the answer no leads to the error,
    // since there is then nothing to limit the update to; the answer yes, just below, succeeds.
    responder->expect(pregunta, mrNo);
    esperarError();
    forma().BitBtnAcepta->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("No hay una designación en pantalla: elija una, o procese todos los registros pendientes"));
    fecha(QStringLiteral("02/07/2024"));
    responder->expect(pregunta, mrYes).expect(QStringLiteral("Proceso Terminado Exitosamente"), mrOk);
    forma().BitBtnAcepta->click();
    // The run over all pending records takes the total from one row to two.
    EXPECT_EQ(novedades().size(), 2u);
    // Record 3 had already been processed for 1 July, and the run over all records moves its date
    // to 2 July.
    EXPECT_EQ(filas(QStringLiteral("SELECT FEC_INCR FROM NM_ZLVNT WHERE RMT_REGI = 3"))[0][0].toDateTime().toDouble(),
              DateTime::encodeDate(2024, 7, 2).toDouble());

    // A date that is none, or no bonus percentage, stops it before the server is asked.
    fecha(QString());
    // The question is answered before the typed date is converted, so an empty date is reported
    // only after the yes.
    responder->expect(pregunta, mrYes);
    esperarError();
    forma().BitBtnAcepta->click();
    EXPECT_TRUE(ultimoError().startsWith(QStringLiteral("'' no es una fecha y hora válida"))) << ultimoError().toStdString();
    // Removes the percentage itself. The date is valid this time, so the error can come only from
    // the missing variable, and the row count below stays at two.
    exec(QStringLiteral("DELETE FROM NM_VARIG WHERE COD_VARI = 'POR_PDIR'"));
    fecha(QStringLiteral("03/07/2024"));
    responder->expect(pregunta, mrYes);
    esperarError();
    forma().BitBtnAcepta->click();
    EXPECT_EQ(ultimoError(), QStringLiteral("Variable [POR_PDIR] No Existe"));
    EXPECT_EQ(novedades().size(), 2u);
}

// The host hands every user the same string with the first flag "S"; the button follows the edit
// right the server grants the signed-on user instead.
TEST_P(FormaZelvantTest, TheSalaryUpdateIsOfferedOnlyToAUserWithTheEditRight)
{
    const struct {
        const char* usuario;
        bool habilitado;
    } casos[] = {{"ADMIN", true}, {"DIGITA", true}, {"CONSULTA", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        // The right is settled while the form starts, so each user needs a new form. The user name
        // is set after the form is created and before it is shown, which is when the start-up
        // reads it.
        delete FrmZelvant.data();
        modulo->Aplicacion().createForm(FrmZelvant);
        modulo->gStUsuarioCarga = QString::fromLatin1(c.usuario);
        forma().show();
        ASSERT_TRUE(forma().startupDone());
        // The start-up has to take over the name it was given; otherwise the button would be
        // judged by the rights of the previous user.
        EXPECT_EQ(modulo->gStUsuario, QString::fromLatin1(c.usuario));
        EXPECT_EQ(forma().BitBtnAcepta->isEnabled(), c.habilitado);
    }
    EXPECT_TRUE(responder->prompts().isEmpty());
}

// A start-up filter that names a workflow case scales the whole form to a screen below 1440 pixels
// high, fonts included, by its width over 1600: the offscreen screen is 800 wide.
TEST_P(FormaZelvantTest, AStartNamingACaseScalesTheFormToTheScreen)
{
    TFrmZelvant& f = forma();
    // Width and font size are measured before show(), because the scaling happens during the
    // start-up.
    const int ancho = f.DBEDtfNmbAntDepe->width();
    const double puntos = f.DBEDtfNmbAntDepe->font().pointSizeF();
    const double puntosFecha = FrmFecha->font().pointSizeF();
    modulo->gStFiltroInicial = QStringLiteral("AND|CAS_CONT=7");
    f.show();
    ASSERT_TRUE(f.startupDone());
    // The factor is 800 / 1600 = 0.5, so both width and font size are halved. The width is an
    // integer division, so an odd width drops its half pixel.
    EXPECT_EQ(f.DBEDtfNmbAntDepe->width(), ancho / 2);
    EXPECT_DOUBLE_EQ(f.DBEDtfNmbAntDepe->font().pointSizeF(), puntos / 2);
    EXPECT_DOUBLE_EQ(FrmFecha->font().pointSizeF(), puntosFecha) << "only the form being started";
}

// The counterpart of the scaling test: a start-up filter is present here too, but it names a
// record and not a case, so the filter alone must not trigger the scaling.
TEST_P(FormaZelvantTest, AStartWithoutACaseLeavesTheFormAsDesigned)
{
    TFrmZelvant& f = forma();
    const int ancho = f.DBEDtfNmbAntDepe->width();
    const double puntos = f.DBEDtfNmbAntDepe->font().pointSizeF();
    modulo->gStFiltroInicial = QStringLiteral("AND|RMT_REGI=3");
    mostrar();
    EXPECT_EQ(f.DBEDtfNmbAntDepe->width(), ancho);
    EXPECT_DOUBLE_EQ(f.DBEDtfNmbAntDepe->font().pointSizeF(), puntos);
}

VX_FRMZELVANT_TEST_SUITE(FormaZelvantTest);

// A whole designation as a user enters it: the employee, the seccional, the designation and the
// node chosen through the lookups and the tree, the authorising official, role and motive, the
// observations, the request, the approval and the possession typed on the state tab as the state
// moves on, posted with the navigator, and read back from the database.
class DesignacionCompletaTest : public FormaZelvantTest {
protected:
    // Types into a control and then moves the focus away, because a data-bound editor hands its
    // text to the record on losing the focus. DBENRO_COMU takes the focus because no state
    // disables it. Entering with the Tab reason selects a line edit's content, so the typed text
    // replaces it. The events are processed before returning so that the next step sees the
    // result.
    void escribir(QWidget* control, const QString& texto)
    {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(control, texto);
        forma().DBENRO_COMU->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Finds a node by the start of its caption, for example \"[40 - 4]\" for code 40 and
    // identifier 4, at any depth. The closing bracket keeps identifier 4 from matching 41. The
    // search stops at the first hit and returns an invalid index when there is none.
    static QModelIndex nodo(QTreeView& arbol, int codigo, int identificador)
    {
        QAbstractItemModel* modelo = arbol.model();
        const QModelIndexList hallados =
            modelo->match(modelo->index(0, 0), Qt::DisplayRole, QStringLiteral("[%1 - %2]").arg(codigo).arg(identificador),
                          1, Qt::MatchStartsWith | Qt::MatchRecursive);
        return hallados.isEmpty() ? QModelIndex() : hallados.first();
    }

    static void abrir(QTreeView& arbol, const QModelIndex& indice)
    {
        // The node has to be scrolled into view first: visualRect is measured in the viewport, and
        // a click on a point outside it would not reach the node.
        arbol.scrollTo(indice);
        const QPoint punto = arbol.visualRect(indice).center();
        QTest::mouseClick(arbol.viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(arbol.viewport(), Qt::LeftButton, {}, punto);
    }
};

TEST_P(DesignacionCompletaTest, IsEnteredThroughTheFormAndPosted)
{
    mostrar();
    TFrmZelvant& f = forma();
    f.DBGFrm->hide();
    f.ScBFrm->show();
    // Focus changes reach the controls only in the active window. Without this, leaving an editor
    // would not pass its text to the record.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    f.VNvgdrFrm->button(nbInsert)->click();
    ASSERT_EQ(zelvant().state(), DataSetState::Insert);
    // The order matters: the designation lookup needs the employee's tree and looks at the
    // seccional, so both are chosen before it.
    elegirEnLupa("COD_EMPL", 1001.0);
    f.VPFieldEmple->click();
    elegirEnLupa("COD_SECC", QStringLiteral("101"));
    f.VPFieldGnInfsc->click();
    elegirEnLupa("COD_JEDE", 1);
    f.VPFieldNmJedes->click();
    runner->on(QStringLiteral("TFrmGnArbol"), [](Form& picker) {
        QTreeView& arbol = *picker.findChild<QTreeView*>(QStringLiteral("vstGnArbol"));
        // Goes down the tree as a user does, opening 10 and then 20, before selecting 40. Its
        // identifier, 4, is the RMT_NIVE expected in the stored row.
        abrir(arbol, nodo(arbol, 10, 1));
        abrir(arbol, nodo(arbol, 20, 2));
        arbol.setCurrentIndex(nodo(arbol, 40, 4));
        picker.findChild<QPushButton*>(QStringLiteral("BitBtnAceptar"))->click();
    });
    f.VNivel1->click();
    elegirEnLupa("COD_EMPL", 1006.0);
    f.VPFieldEMP_AUTO->click();
    elegirEnLupa("COD_CARG", QStringLiteral("70001"));
    f.VPFNum_role->click();
    elegirEnLupa("COD_MDEJ", QStringLiteral("P0008"));
    f.VpfMovDeja->click();
    EXPECT_EQ(campo("DtfNmbEmple").asString(), QStringLiteral("Ana María"));
    EXPECT_EQ(f.DBEDtfNmbEmple->text(), QStringLiteral("Ana María"));
    EXPECT_EQ(f.DBEDtfNmbDepen->text(), QStringLiteral("Dirección de Talento Humano"));
    EXPECT_EQ(f.DBEDtfRmtPlan->text(), QStringLiteral("101"));
    escribir(f.MmObs_erva, QStringLiteral("Designacion de prueba por la forma"));

    f.PgCtrlZelvant->setCurrentWidget(f.TbShtEstado);
    // The request date goes in first, while its field is still open; choosing P later disables the
    // request fields.
    escribir(f.DBEFEC_SOLI, QStringLiteral("01/03/2024"));
    // Item 2 is A, approved. It has to come before P, because the approval fields are open only in
    // this state and the check after the next choice shows them closed again.
    f.DBRGEST_DESI->button(2)->click();
    ASSERT_TRUE(f.DBENRO_APRO->isEnabled());
    escribir(f.DBENRO_APRO, QStringLiteral("RES-777"));
    escribir(f.DBEFEC_APRO, QStringLiteral("05/03/2024"));
    f.DBRGEST_DESI->button(3)->click();
    ASSERT_TRUE(f.DBENRO_PROC->isEnabled());
    EXPECT_FALSE(f.DBENRO_APRO->isEnabled());
    escribir(f.DBENRO_PROC, QStringLiteral("ACT-777"));
    escribir(f.DBEFEC_PROC, QStringLiteral("10/03/2024"));
    f.VNvgdrFrm->button(nbPost)->click();
    // Posting must raise no message. If it did, the text is printed, which tells more than the
    // state check that follows.
    ASSERT_TRUE(responder->prompts().isEmpty()) << responder->lastPrompt().text.toStdString();
    ASSERT_EQ(zelvant().state(), DataSetState::Browse);
    EXPECT_EQ(f.DBERMT_REGI->text(), QStringLiteral("7"));

    // The columns stand in exactly the same order as the expected list below, because the loop
    // pairs them by position. Add or move a column in both places.
    const auto fila = filas(QStringLiteral(
        "SELECT COD_EMPL, NRO_CONT, COD_CARG, COD_SECC, TIP_SECC, COD_JEDE, CAR_JEFA, COD_ARBO, IDE_ARBO, RMT_NIVE, "
        "EST_DESI, FEC_SOLI, NRO_APRO, FEC_APRO, NRO_PROC, FEC_PROC, EMP_AUTO, CON_AUTO, NUM_ROLE, COD_MDEJ, ACT_USUA, "
        "ACT_ESTA, SUE_EJEF, SUE_RJEF, SUE_VJEF, ANT_CARB, ANT_IARB, ANT_RMTN FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 7"));
    ASSERT_EQ(fila.size(), 1u);
    // Besides what was entered, this holds values the form or server worked out, such as the
    // salary difference: 9,000,000 for the designation's position less 3,500,000 for the
    // employee's gives 5,500,000 in SUE_VJEF.
    const std::vector<std::pair<const char*, Variant>> esperado = {
        {"COD_EMPL", 1001.0}, {"NRO_CONT", QStringLiteral("1")}, {"COD_CARG", QStringLiteral("5001")},
        {"COD_SECC", QStringLiteral("101")}, {"TIP_SECC", 1}, {"COD_JEDE", 1}, {"CAR_JEFA", QStringLiteral("50100")},
        {"COD_ARBO", 1}, {"IDE_ARBO", QStringLiteral("BI")}, {"RMT_NIVE", 4}, {"EST_DESI", QStringLiteral("P")},
        {"FEC_SOLI", DateTime::encodeDate(2024, 3, 1)}, {"NRO_APRO", QStringLiteral("RES-777")},
        {"FEC_APRO", DateTime::encodeDate(2024, 3, 5)}, {"NRO_PROC", QStringLiteral("ACT-777")},
        {"FEC_PROC", DateTime::encodeDate(2024, 3, 10)}, {"EMP_AUTO", 1006.0}, {"CON_AUTO", QStringLiteral("1")},
        {"NUM_ROLE", QStringLiteral("70001")}, {"COD_MDEJ", QStringLiteral("P0008")}, {"ACT_USUA", QStringLiteral("ADMIN")},
        {"ACT_ESTA", QStringLiteral("A")}, {"SUE_EJEF", 3500000.0}, {"SUE_RJEF", 9000000.0}, {"SUE_VJEF", 5500000.0},
        {"ANT_CARB", 1}, {"ANT_IARB", QStringLiteral("BI")}, {"ANT_RMTN", 4}};
    for (size_t i = 0; i < esperado.size(); ++i) {
        const Variant& leido = fila[0][i];
        const Variant& valor = esperado[i].second;
        // Text is trimmed because fixed-width columns come back padded with blanks. Dates and
        // numbers are compared as doubles, so an expected 1 matches whichever numeric type the
        // column is read as.
        if (valor.isString())
            EXPECT_EQ(varToStr(leido).trimmed(), valor.toString()) << esperado[i].first;
        else if (valor.type() == Variant::Type::Date)
            EXPECT_EQ(leido.toDateTime().toDouble(), valor.toDateTime().toDouble()) << esperado[i].first;
        else
            EXPECT_EQ(leido.toDouble(), valor.toDouble()) << esperado[i].first;
    }
    // The observations are stored in their own table and not in the designation's row, so this
    // also checks that the memo was saved along with the post.
    EXPECT_EQ(filas(QStringLiteral("SELECT OBS_ERVA FROM NM_PDDJE WHERE COD_EMPR = 1 AND RMT_REGI = 7 AND TIP_OBSE = 'A'"))[0][0],
              Variant(QStringLiteral("Designacion de prueba por la forma")));
    // The possession moved the employee to the headed node and made him its boss.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM AC_UBILA WHERE COD_EMPL = 1001 AND RMT_NIVE = 4 AND NRO_POSE = 'ACT-777'"))[0][0].toInt(), 1);
    // At least one row is enough, as the number depends on how many people the test data places
    // under that node.
    EXPECT_GE(filas(QStringLiteral("SELECT COUNT(*) FROM NM_HJEFE WHERE REP_EMPL = 1001"))[0][0].toInt(), 1);
}

// GoogleTest instantiates parameterised tests for each suite class, so the derived class needs its
// own line. The tests of the base class are not repeated under it.
VX_FRMZELVANT_TEST_SUITE(DesignacionCompletaTest);


} // namespace
