/*
 * Builds the master form, joins its widgets to data and handlers, routes low-level events and
 * undoes its hooks on destruction. The constructor creates the components and binds the events,
 * while the main dataset comes from a descendant and is hooked at start-up. Events of the logo,
 * the date boxes and the Tab keys pass through eventFilter, which picks one branch and calls the
 * matching handler. For keys, a handler that nulls the character keeps the key from the control.
 * The destructor uses the module state captured at construction, where the main dataset's earlier
 * handlers are kept.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TVDatasetLog.h"
#include "master/TEstadoModulo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/SaveDialog.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool esTabulador(const QKeyEvent& event)
{
    // Shift is left out of the test so that backward tabbing counts too, while Ctrl+Tab and
    // Alt+Tab stay with whoever else handles them.
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
           && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Shift+Tab arrives as Backtab.
Qt::KeyboardModifiers modificadores(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backtab ? event.modifiers() | Qt::ShiftModifier : event.modifiers();
}

} // namespace

const QString TfrmFormaMaestro::TextoEstado = QStringLiteral("Listo");

TfrmFormaMaestro::TfrmFormaMaestro(QWidget* parent)
    : TFrmCliAncestro(parent),
      DCOMCnction(new SDCOMConnection(this)),
      dtsFrm(new SDataSource(this)),
      VDtstLgFrm(new TVDatasetLog(this)),
      CdsGnEmpre(new SClientDataSet(this)),
      DtsGnEmpre(new SDataSource(this)),
      CdsTemporal(new SClientDataSet(this)),
      CdsTmpExpExcel(new SClientDataSet(this)),
      Exportar(new SaveDialog(this)),
      modulo_(TEstadoModulo::Actual()),
      FLibrerias(&TVSiblingLibraries::Suite())
{
    // Must come first: the grid, navigator, labels and buttons used below do not exist until it
    // has run.
    setupUi(this);
    Component::setClassName(this, QStringLiteral("TfrmFormaMaestro"));
    DCOMCnction->setObjectName(QStringLiteral("DCOMCnction"));
    dtsFrm->setObjectName(QStringLiteral("dtsFrm"));
    VDtstLgFrm->setObjectName(QStringLiteral("VDtstLgFrm"));
    VDtstLgFrm->setEnabled(true);
    VDtstLgFrm->setCloseTime(60000);
    CdsGnEmpre->setObjectName(QStringLiteral("CdsGnEmpre"));
    CdsGnEmpre->setProviderName(QStringLiteral("DtsGnEmpre"));
    CdsGnEmpre->params().createParam(QStringLiteral("PSM_COD_EMPR"), FieldType::Smallint);
    CdsGnEmpre->addField(QStringLiteral("COD_EMPR"), FieldType::Smallint);
    CdsGnEmpre->addField(QStringLiteral("INI_EMPR"), FieldType::String, 10);
    CdsGnEmpre->addField(QStringLiteral("NOM_EMPR"), FieldType::String, 80);
    CdsGnEmpre->addField(QStringLiteral("BMP_REPO"), FieldType::Blob);
    CdsGnEmpre->addField(QStringLiteral("NIT_EMPR"), FieldType::Float);
    CdsGnEmpre->addField(QStringLiteral("PAI_EMPR"), FieldType::Smallint);
    DtsGnEmpre->setObjectName(QStringLiteral("DtsGnEmpre"));
    DtsGnEmpre->setDataSet(CdsGnEmpre);
    dbtEmpresa->setDataSource(DtsGnEmpre);
    dbtEmpresa->setDataField(QStringLiteral("INI_EMPR"));
    CdsTemporal->setObjectName(QStringLiteral("CdsTemporal"));
    CdsTemporal->setProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmpExpExcel->setObjectName(QStringLiteral("CdsTmpExpExcel"));
    CdsTmpExpExcel->setProviderName(QStringLiteral("DtsPExpExcel"));
    Exportar->setObjectName(QStringLiteral("Exportar"));
    Exportar->setTitle(QStringLiteral("VorliX - Exportar "));

    // Grid and navigator share one data source, so a descendant that gives dtsFrm its dataset
    // feeds both at once.
    VNvgdrFrm->setDataSource(dtsFrm);
    DBGFrm->setDataSource(dtsFrm);
    DBGFrm->setOnKeyDown([this](DBGrid& sender, int& key, Qt::KeyboardModifiers shift) { DBGFrmKeyDown(sender, key, shift); });
    dtsFrm->setSNavigator(VNvgdrFrm);
    N1->setSeparator(true);
    PD->setText(TextoEstado);

    // The lambdas call virtual methods, so a descendant's override of the start-up, the close or
    // the data change runs without being bound again.
    setStartup([this](QObject* sender) { FormCreate(sender); });
    setOnClose([this](QObject* sender, CloseAction& action) { FormClose(sender, action); });
    dtsFrm->setOnDataChange([this](DataSource& sender, ::Field* field) { dtsFrmDataChange(&sender, field); });
    // The activated signal comes only from a user's choice, so filling the combo or selecting a
    // company in code does not trigger the change handler.
    connectGuarded(cmbEmpresa, &QComboBox::activated, this, [this] { cmbEmpresaChange(cmbEmpresa); });
    connectGuarded(Ayuda1, &QAction::triggered, this, [this] { Ayuda1Click(Ayuda1); });
    EnlazarComandos();
    EnlazarHerramientasGrilla();
    EnlazarFiltros();
    EnlazarPistas();
}

// The application and the main dataset may outlive the form: they get back what they had before
// the start-up hooked the form into them.
TfrmFormaMaestro::~TfrmFormaMaestro()
{
    // During destruction the virtual call resolves to this class's FormDestroy; a descendant's
    // override is not reached from here, as that part of the object is already gone.
    EventGuard::run(this, [this] { FormDestroy(this); });
    // The hooks and the saved handlers date from the start-up, so without it there is nothing to
    // give back.
    if (!startupDone())
        return;
    if (Application* application = Application::of(this)) {
        // Empty handlers replace the form's own, which would otherwise be called after the form is
        // gone.
        application->setOnHint({});
        application->setOnException({});
    }
    // This has to happen in the destructor body, while DBQbe1, through which the dataset is found,
    // still exists.
    if (::DataSet* maestro = DatasetMaestro()) {
        maestro->setAfterOpen(Modulo().gAfterOpenGuardado);
        maestro->setBeforeDelete(Modulo().gBeforeDeleteGuardado);
    }
}

::DataSet* TfrmFormaMaestro::DatasetMaestro() const
{
    // The answer comes from DBQbe1, not from dtsFrm, so a descendant has to set both. It may be
    // null, which callers must check as the destructor does.
    return DBQbe1->Dataset();
}

QString TfrmFormaMaestro::TituloForma() const
{
    return NotasVorlix->TituloForma();
}

// The tool buttons, the query and notes buttons and the logo show their hint in the status bar.
void TfrmFormaMaestro::EnlazarPistas()
{
    const QList<SpeedButton*> botones = {SpeedButton1, spbReporte, SpBAyuda, SpdBttnCorreo, SpeedButton2, SpeedButton4,
                                         spbPreview, SpdBttnGraph, SpdBttnReportes, SpExportaExcel, spAccessExport,
                                         SpFiltroFecha, DBQbe1, NotasVorlix};
    for (SpeedButton* boton : botones) {
        boton->setOnMouseEnter([this](QObject* sender) { ObjectMouseEnter(sender); });
        boton->setOnMouseLeave([this](QObject* sender) { ObjectMouseLeave(sender); });
    }
    // The logo's hover and click are picked out of its raw events in eventFilter.
    ImgVorlix->installEventFilter(this);
}

bool TfrmFormaMaestro::eventFilter(QObject* watched, QEvent* event)
{
    // The order of the branches matters: a Tab pressed in a date box goes to the date filter, not
    // to the form's key preview. Mouse and focus events are only observed and go on to the
    // inherited filter, whereas the two key branches return their own answer.
    if (watched == ImgVorlix && event->type() == QEvent::Enter)
        EventGuard::run(this, [this] { ObjectMouseEnter(ImgVorlix); });
    else if (watched == ImgVorlix && event->type() == QEvent::Leave)
        EventGuard::run(this, [this] { ObjectMouseLeave(ImgVorlix); });
    else if (watched == ImgVorlix && event->type() == QEvent::MouseButtonRelease)
        EventGuard::run(this, [this] { ImgVorliXClick(ImgVorlix); });
    else if (esCajaFecha(watched) && event->type() == QEvent::FocusOut && !haciaOtraVentana(*static_cast<QFocusEvent*>(event)))
        EventGuard::run(this, [this, watched] { EdtFecFiltExit(watched); });
    else if (esCajaFecha(watched) && event->type() == QEvent::KeyPress)
        return fechaRechazada(watched, *static_cast<QKeyEvent*>(event));
    else if (event->type() == QEvent::KeyPress && esTabulador(*static_cast<QKeyEvent*>(event)))
        return tabuladorConsumido(watched, modificadores(*static_cast<QKeyEvent*>(event)));
    return TFrmCliAncestro::eventFilter(watched, event);
}

bool TfrmFormaMaestro::esCajaFecha(const QObject* watched) const
{
    // The boxes' pointers are null until the start-up makes them; the first test keeps a null
    // object from matching them.
    return watched && (watched == EdtFecIfil.data() || watched == EdtFecFfil.data());
}

// The focus a message box takes is no exit from a date box: the box would otherwise report its
// date again for the message that reports it.
bool TfrmFormaMaestro::haciaOtraVentana(const QFocusEvent& event)
{
    // The popup reason covers menus, so opening a context menu over the box does not count as
    // leaving it either.
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

// A key the date boxes' filter dropped does not reach the box.
bool TfrmFormaMaestro::fechaRechazada(QObject* watched, const QKeyEvent& event)
{
    // Arrows, function keys and other keys without a single character bypass the filter and reach
    // the box.
    if (event.text().size() != 1)
        return false;
    // The handler receives the character by reference and rejects it by nulling it. Only that is
    // looked at: a character changed to another one is not forwarded, and the box gets the
    // original key.
    QChar key = event.text().front();
    EventGuard::run(this, [&] { EdtFecFiltKeyPress(watched, key); });
    return key.isNull();
}

// A Tab the form's key preview took does not reach the control.
bool TfrmFormaMaestro::tabuladorConsumido(QObject* watched, Qt::KeyboardModifiers modifiers)
{
    // Both directions are presented as a tab character; only the Shift modifier tells backward
    // from forward.
    QChar key = u'\t';
    EventGuard::run(this, [&] { FormKeyPress(watched, key, modifiers); });
    return key.isNull();
}

void TfrmFormaMaestro::CambiarAltura(int AHeight)
{
    // Only the maximum is set, so a lower form does not grow. With a height of 600 and a workflow
    // panel 101 high the limit is 600 + 50 + 101 = 751, the half being rounded down; without a
    // panel it is 582.
    if (Modulo().gFrmWorkFlow) {
        const int alto = Modulo().gFrmWorkFlow->height();
        setMaximumHeight(AHeight + alto / 2 + alto);
    } else {
        setMaximumHeight(AHeight - 18);
    }
}

void TfrmFormaMaestro::CambiarTamano(int AHeight, int AWidth)
{
    CambiarAltura(AHeight);
    setMaximumWidth(AWidth - 2);
}
