/*
 * Keeps the master form's company choice in step with the globals, the application's tag and the
 * server. The combo and its Codigos list run in parallel: the index chosen in one picks the code
 * in the other. A change reopens CdsGnEmpre and, once gBoFiltroInicial is cleared, also updates
 * the tag and globals and tells the server.
 */
#include "framework/master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/master/TfrmFormaMaestroGlobals.h"
#include "lookup/TVXDBQbe.h"
#include "platform/core/Conversions.h"
#include "platform/db/Param.h"
#include "platform/ui/Application.h"

void TfrmFormaMaestro::LlenarComboEmpresas(const StringList& Codes, const StringList& Names)
{
    cmbEmpresa->Codigos().clear();
    cmbEmpresa->clear();
    // Names is read at the index of each code, so it needs at least as many entries as Codes.
    for (int i = 0; i < Codes.count(); ++i) {
        cmbEmpresa->Codigos().add(Codes.at(i));
        cmbEmpresa->addItem(Names.at(i));
    }
}

void TfrmFormaMaestro::SeleccionarEmpresaActual()
{
    int indice = cmbEmpresa->Codigos().indexOf(gStEmpresa);
    // A current company that is not in the list falls back to the first one, so Codigos must hold
    // at least one entry.
    if (indice < 0)
        indice = 0;
    const QString codigo = cmbEmpresa->Codigos().at(indice);
    cmbEmpresa->setCurrentIndex(indice);
    if (Application* application = Application::of(this))
        application->setTag(strToInt(codigo));
}

// The company change as far as the master form carries it; re-running the main query for the
// company goes through the query-by-example button.
void TfrmFormaMaestro::cmbEmpresaChange(QObject* Sender)
{
    const QString codigo = cmbEmpresa->Codigos().at(cmbEmpresa->currentIndex());
    CdsGnEmpre->close();
    CdsGnEmpre->params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(qint16(strToInt(codigo)));
    CdsGnEmpre->open();
    if (gBoFiltroInicial)
        return;
    Application* application = Application::of(this);
    // Code 0 changes only the tag: gStEmpresa keeps the last company and the panels keep their
    // colour.
    if (codigo == u"0") {
        if (application)
            application->setTag(0);
    } else {
        gStEmpresa = codigo;
        if (application)
            application->setTag(qint16(strToInt(codigo)));
        ColorearPanelesEstado(gStEmpresaInicial != gStEmpresa ? clInfoBk : clBtnFace);
    }
    // Built after the tag is set, so the server gets the new company; without an application it
    // gets 0.
    std::vector<Variant> empresa = {Variant::arrayOf({application ? application->tag() : 0})};
    DCOMCnction->appServer().invoke(QStringLiteral("AsignaEmpresa"), empresa);
    if (auto* maestro = qobject_cast<SClientDataSet*>(DatasetMaestro()))
        gStSqlEmpresa = maestro->commandText();
}

// A start-up filter is applied by the start-up filter's own work (it comes with the workflow
// services and the query-by-example button); without one the grid opens on the main query.
void TfrmFormaMaestro::AplicarFiltroInicial()
{
    if (cmbEmpresa->count() > 0)
        cmbEmpresaChange(cmbEmpresa);
    if (!gBoFiltroInicial)
        AbrirGrillaAuditor();
    // Cleared last: while it is set, cmbEmpresaChange stops after reopening CdsGnEmpre, and the
    // grid is not opened above.
    gBoFiltroInicial = false;
}

void TfrmFormaMaestro::AbrirGrillaAuditor()
{
    ::DataSet* dataSet = dtsFrm->dataSet();
    if (dataSet && !dataSet->active())
        dataSet->open();
    if (Application* application = Application::of(this))
        application->setCursor(crDefault);
}

void TfrmFormaMaestro::ColorearPanelesEstado(TColor Color)
{
    for (QWidget* panel : QList<QWidget*>{Panel4, PD, pnlEmpresa, pnlUsuario, pnlPrograma})
        ::Color::setControlColor(*panel, Color);
}
