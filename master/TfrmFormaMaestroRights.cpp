/*
 * Turns the user's rights string into what the form lets the user do. LeerPermisos reads the
 * string held in the module state and gives AplicarPermisos nine rights, which hide navigator
 * buttons, disable printing, restrict the navigators inside ScBFrm and show or hide the group
 * menus. The effective rights end up back in the module state, and the remaining buttons in
 * BtnNavigator. Buttons are taken away here and not put back, so the effect of successive calls
 * adds up.
 */
#include "master/TfrmFormaMaestro.h"

#include "platform/ui/Component.h"

#include "framework/controls/TVNavegador.h"
#include "framework/data/SDataSource.h"
#include "master/TDerechosUsuario.h"
#include "master/TEstadoModulo.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Dialogs.h"

namespace {

const NavButtonSet Recorrido = nbFirst | nbPrior | nbNext | nbLast;

// Denied means exactly "N"; an empty or unknown value leaves the buttons alone, though the group
// menus in AplicarPermisos ask for "S".
bool niega(const QString& permiso)
{
    return permiso == u"N";
}

// What rights 1 to 4 take away from a navigator and its data source.
void restringirNavegador(DBNavigator& navegador, const QString& R1, const QString& R2, const QString& R3,
                         const QString& R4)
{
    NavButtonSet ocultos;
    if (niega(R4))
        ocultos |= Recorrido;
    if (niega(R1)) {
        if (navegador.dataSource())
            navegador.dataSource()->setAutoEdit(false);
        ocultos |= nbEdit;
    }
    if (niega(R2))
        ocultos |= nbInsert;
    if (niega(R3))
        ocultos |= nbDelete;
    // Posting and cancelling go once editing, inserting and deleting are all denied: N, N, N
    // closes the dataset to writing, while N, S, N still needs both buttons for the inserted row.
    if (niega(R1) && niega(R2) && niega(R3)) {
        ocultos |= nbPost | nbCancel;
        if (navegador.dataSource() && navegador.dataSource()->dataSet())
            navegador.dataSource()->dataSet()->setReadOnly(true);
    }
    navegador.setVisibleButtons(navegador.visibleButtons() & ~ocultos);
}

} // namespace

void TfrmFormaMaestro::LeerPermisos()
{
    TEstadoModulo& modulo = Modulo();
    // Cleared first, so that an unreadable string does not leave the value of an earlier one.
    modulo.gBoSoloConsulta = false;
    const std::optional<TDerechosUsuario> derechos = TDerechosUsuario::Derivar(modulo.gStDerechos, modulo.gInPosTipo);
    if (!derechos) {
        // A string the form cannot read grants nothing, whatever an earlier one granted.
        const QString N = QStringLiteral("N");
        AplicarPermisos(N, N, N, N, N, N, N, N, N);
        Dialogs::messageDlg(QStringLiteral("Cadena de derechos inválida: no se concede ningún permiso"), mtError, mbOK);
        return;
    }
    modulo.gBoSoloConsulta = derechos->SoloConsulta();
    const auto R = [&](int numero) { return derechos->Permiso(numero); };
    // Rights 8 and 9 go before 6 and 7, as the parameters of AplicarPermisos are ordered.
    AplicarPermisos(R(1), R(2), R(3), R(4), R(5), R(8), R(9), R(6), R(7));
}

void TfrmFormaMaestro::AplicarPermisos(const QString& R1, const QString& R2, const QString& R3, const QString& R4,
                                       const QString& R5, const QString& R8, const QString& R9, const QString& R6,
                                       const QString& R7)
{
    TEstadoModulo& modulo = Modulo();
    QString editar = R1;
    QString imprimir = R5;
    // Without right 4 editing and printing fall too, whatever R1 and R5 say: R1 = S with R4 = N
    // gives editar = N, and that value is what the child navigators and gStPermEditar receive.
    if (niega(R4)) {
        OcultarBotones(Recorrido);
        editar = QStringLiteral("N");
        imprimir = QStringLiteral("N");
        DBQbe1->setEnabled(false);
    }
    if (niega(editar)) {
        dtsFrm->setAutoEdit(false);
        OcultarBotones(nbEdit);
    }
    if (niega(R2))
        OcultarBotones(nbInsert);
    if (niega(R3))
        OcultarBotones(nbDelete);
    if (niega(imprimir)) {
        for (QWidget* control : QList<QWidget*>{spbReporte, spbPreview, SpdBttnGraph, SpdBttnReportes, SpExportaExcel,
                                                spAccessExport})
            control->setEnabled(false);
        Imprimir3->setEnabled(false);
        Imprimir1->setEnabled(false);
    }
    AplicarPermisosControles(ScBFrm, Variant::arrayOf({editar, R2, R3, R4}));
    if (niega(editar) && niega(R2) && niega(R3)) {
        OcultarBotones(nbPost | nbCancel);
        if (dtsFrm->dataSet())
            dtsFrm->dataSet()->setReadOnly(true);
    }
    const auto concede = [](const QString& permiso) { return permiso == u"S"; };
    BorradoenGrupo1->menuAction()->setVisible(concede(R8) || concede(R9));
    LogRegistro1->setVisible(concede(R8));
    LogGeneral1->setVisible(concede(R9));
    ActualizacionenGrupo1->menuAction()->setVisible(concede(R6) || concede(R7));
    LogRegistro2->setVisible(concede(R6));
    LogGeneral2->setVisible(concede(R7));
    modulo.gStPermBorrar = R3;
    modulo.gStPermEditar = editar;
    modulo.gStPermInsertar = R2;
    modulo.gStPermConsultar = R4;
    modulo.gStPermImprimir = imprimir;
    // Taken last, when the hidden buttons are already out of the set.
    BtnNavigator = VNvgdrFrm->visibleButtons();
}

void TfrmFormaMaestro::AplicarPermisosControles(QWidget* Contenedor, const Variant& Permisos)
{
    // Rights count from 1 and the array from 0, so R(4) reads element 3.
    const auto R = [&](int numero) { return Permisos.at(numero - 1).toString(); };
    for (QObject* hijo : Contenedor->children()) {
        auto* control = qobject_cast<QWidget*>(hijo);
        if (!control)
            continue;
        // Exactly the suite's navigator: a descendant of it keeps its buttons.
        auto* navegador = qobject_cast<TVNavegador*>(control);
        if (navegador && Component::className(control) == QLatin1String("TVNavegador"))
            restringirNavegador(*navegador, R(1), R(2), R(3), R(4));
        else
            AplicarPermisosControles(control, Permisos);
    }
}

void TfrmFormaMaestro::OcultarBotones(NavButtonSet Botones)
{
    VNvgdrFrm->setVisibleButtons(VNvgdrFrm->visibleButtons() & ~Botones);
}
