/*
 * Lets the user choose which columns of a dataset to export and in what order, then runs the Excel
 * or the Access exporter. Both entry points follow one path: fill the available list, show the
 * dialog, and on acceptance pass the chosen field names and the dataset to the exporter. Each list
 * keeps display names in its items and field names in Codigos(), matched by position, so every
 * change must touch both.
 */
#include "services/TFrmExcelex.h"

#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "services/TVAccessExport.h"
#include "services/TscExcelExport.h"

TFrmExcelex::TFrmExcelex(QWidget* owner)
    : Form(owner), scExcelExport1(new TscExcelExport(this)), VAccessExport1(new TVAccessExport(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setupUi(this);
    setObjectName(QStringLiteral("FrmExcelex"));
    Component::setClassName(this, QStringLiteral("TFrmExcelex"));
    Component::setOwner(this, owner);
    setFixedSize(432, 348);
    scExcelExport1->setObjectName(QStringLiteral("scExcelExport1"));
    scExcelExport1->setShowExcelAfterExport(true);
    VAccessExport1->setObjectName(QStringLiteral("VAccessExport1"));
    bindModalResult(BitBtn1, mrOk);
    setDefaultButton(BitBtn1);
    bindModalResult(BitBtn2, mrCancel);
    setCancelButton(BitBtn2);
    SpdBttnAsociaUno->setOnClick([this](QObject* s) { SpdBttnAsociaUnoClick(s); });
    SpdBttnAsociaTodo->setOnClick([this](QObject* s) { SpdBttnAsociaTodoClick(s); });
    SpdBttnDisponerUno->setOnClick([this](QObject* s) { SpdBttnDisponerUnoClick(s); });
    SpdBttnDisponerTodo->setOnClick([this](QObject* s) { SpdBttnDisponerTodoClick(s); });
    LstCdgDatos->setOnDblClick([this](QObject* s) { LstCdgDatosDblClick(s); });
    LstCdgSeleccion->setOnDblClick([this](QObject* s) { LstCdgSeleccionDblClick(s); });
}

// Cancelling leaves the exporter untouched. The field names and the dataset must both be set
// before ExportDataSet runs.
void TFrmExcelex::PStGn_CamposExp(::DataSet* FDataset, const QString& pStTipoUsuario)
{
    FUsuario = pStTipoUsuario;
    CargarCamposExcel(*FDataset);
    if (!Elegir(QStringLiteral("VorliX HCM - Exportar Excel")))
        return;
    scExcelExport1->setCampos(LstCdgSeleccion->Codigos());
    scExcelExport1->setDataset(FDataset);
    scExcelExport1->ExportDataSet();
}

void TFrmExcelex::AccessExport(::DataSet* FDataset, const QString& pStTipoUsuario)
{
    FUsuario = pStTipoUsuario;
    CargarCamposAccess(*FDataset);
    if (!Elegir(QStringLiteral("VorliX HCM - Exportar MS Access")))
        return;
    VAccessExport1->setCampos(LstCdgSeleccion->Codigos());
    VAccessExport1->setDataset(FDataset);
    VAccessExport1->ExportarDataSet();
}

bool TFrmExcelex::Elegir(const QString& Titulo)
{
    setWindowTitle(Titulo);
    centerOnScreen();
    return showModal() == mrOk;
}

// Only user types "C" and "D" are restricted; for others this check lets every field through.
bool TFrmExcelex::CampoExportable(const Field& f) const
{
    return FUsuario == u"C" || FUsuario == u"D" ? CampoPermitido(f) : true;
}

// Names are compared in upper case, so the spelling of the dataset's fields does not matter. The
// three ACT_ columns are refused even when visible, CAS_CONT only when hidden.
bool TFrmExcelex::CampoPermitido(const Field& f)
{
    const QString nombre = Text::upperCase(f.fieldName());
    if (nombre == u"ACT_USUA" || nombre == u"ACT_HORA" || nombre == u"ACT_ESTA")
        return false;
    return !(nombre == u"CAS_CONT" && !f.visible());
}

// Adds fields in dataset order. Hidden fields are left out for every user type, and blobs by exact
// class name, so a field with another class name is not caught. SoloDatos also drops calculated
// fields.
void TFrmExcelex::CargarCampos(const ::DataSet& DataSet, bool SoloDatos)
{
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        const Field& f = DataSet.fields().at(i);
        if (!CampoExportable(f) || !f.visible() || Text::upperCase(Text::trim(f.className())) == u"TBLOBFIELD")
            continue;
        if (SoloDatos && f.calculated())
            continue;
        LstCdgDatos->addItem(f.displayName());
        LstCdgDatos->Codigos().add(f.fieldName());
    }
}

// Text and code are copied to the end of the destination before index i is removed from either
// list, since removal shifts later entries. takeItem hands over ownership of the item, so it has
// to be deleted here.
void TFrmExcelex::Mover(TVxListCodigo& Origen, TVxListCodigo& Destino, int i)
{
    Destino.addItem(Origen.item(i)->text());
    Destino.Codigos().add(Origen.Codigos().at(i));
    delete Origen.takeItem(i);
    Origen.Codigos().remove(i);
}

// The entry after a moved one takes its place, so the index only moves on past an unselected one.
void TFrmExcelex::MoverSeleccionados(TVxListCodigo& Origen, TVxListCodigo& Destino)
{
    // With A, B and C listed and A and B selected, index 0 moves A, then B which has slid into its
    // place; C is unselected, so the index becomes 1 and the loop ends.
    int i = 0;
    while (i < Origen.count()) {
        if (Origen.item(i)->isSelected())
            Mover(Origen, Destino, i);
        else
            ++i;
    }
}

void TFrmExcelex::MoverTodos(TVxListCodigo& Origen, TVxListCodigo& Destino)
{
    // Taking the first entry each time keeps the original order in the destination.
    while (Origen.count() > 0)
        Mover(Origen, Destino, 0);
}

void TFrmExcelex::SpdBttnAsociaUnoClick(QObject* /*Sender*/)
{
    MoverSeleccionados(*LstCdgDatos, *LstCdgSeleccion);
}

void TFrmExcelex::SpdBttnAsociaTodoClick(QObject* /*Sender*/)
{
    MoverTodos(*LstCdgDatos, *LstCdgSeleccion);
}

void TFrmExcelex::SpdBttnDisponerUnoClick(QObject* /*Sender*/)
{
    MoverSeleccionados(*LstCdgSeleccion, *LstCdgDatos);
}

void TFrmExcelex::SpdBttnDisponerTodoClick(QObject* /*Sender*/)
{
    MoverTodos(*LstCdgSeleccion, *LstCdgDatos);
}

// Goes through the button's own handler, so a double click moves the whole selection just as the
// button does, and does nothing if the button has no handler.
void TFrmExcelex::LstCdgDatosDblClick(QObject* /*Sender*/)
{
    if (const NotifyEvent& click = SpdBttnAsociaUno->onClick())
        click(SpdBttnAsociaUno);
}

void TFrmExcelex::LstCdgSeleccionDblClick(QObject* /*Sender*/)
{
    if (const NotifyEvent& click = SpdBttnDisponerUno->onClick())
        click(SpdBttnDisponerUno);
}
