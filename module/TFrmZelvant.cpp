/*
 * Builds the designation form around the main dataset of DtmZelvant and gives that data module a
 * way back to the form's controls. The constructor places the widgets, binds them to dtsFrm,
 * registers the form with the data module and hooks the events last; FormCreate then takes the
 * user and the edit right from the module state. A company change supplies the server connection,
 * opens the parameter queries and rebuilds the information links, so it has to run before anything
 * that reads those queries. From then on the dataset's state decides what can be typed or looked
 * up, while the data module enables, colours and fills controls through the overridden methods.
 */
#include "module/TFrmZelvant.h"

#include "framework/controls/TVInfoAyuda.h"
#include "framework/controls/TVorlixDBgrid.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/UGnLibre.h"
#include "lookup/TVXDBQbe.h"
#include "master/TDerechosUsuario.h"
#include "master/TEstadoModulo.h"
#include "module/TDtmZelvant.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/StringList.h"
#include "platform/db/Param.h"
#include "platform/remote/ClassId.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/Glyphs.h"
#include "services/TVNotas.h"

#include <QRadioButton>

// A QPointer turns null by itself when the form is destroyed, so a test of it stays valid after
// the form is gone.
QPointer<TFrmZelvant> FrmZelvant;

const QString TFrmZelvant::Titulo =
    QStringLiteral("GESTIÓN ADMON. REC. HUMANOS - Nómina - Maestro de Proceso de Designación de Jefatura");

namespace {

// The columns of the master grid, in order.
const char* const Columnas[] = {
    "RMT_REGI", "NRO_CONT", "COD_EMPL", "DtfNmbEmple", "DtfApeEmple", "DtfCodInte", "COD_CARG", "DtfNmbCargo",
    "COD_NIVE", "DtfNmbNivel", "COD_SECC", "DtfNmbSeccional", "TIP_SECC", "COD_JEDE", "DtfNmbDesig", "CAR_JEFA",
    "DtfNmbCarDesig", "SUE_EJEF", "SUE_RJEF", "SUE_VJEF", "CAR_PRIM", "DtfNmbCarPrima", "SUE_EPRI", "SUE_RPRI",
    "SUE_VPRI", "CAR_NIVE", "CAR_GRAD", "CON_AUTO", "EMP_AUTO", "DtfNmbEmpleAuto", "NUM_ROLE", "DtfNmbRole",
    "COD_MDEJ", "dtfDesMovdej"};

// The sibling programs the field labels lead to, asked of the server in this order.
const char* const ProgramasVinculos[] = {"VNmContr", "VBiCargo", "VAcNivel", "VGnInfsc", "VNmJedes",
                                         "VBiCargo", "VNmMdeja", "VBiEmple", "VBiSeaum", "VBiSeaum"};

// A light grey of the suite, for the names of the role and of the motive.
constexpr TColor GrisNombres = 15329769;

} // namespace

TFrmZelvant::TFrmZelvant(QWidget* parent) : TfrmFormaMaestro(parent), VInfoAyuda1(new TVInfoAyuda(this))
{
    // The detail widgets become descendants of the master's scroll box, which is where
    // PrepararControles searches for the edits to bind.
    Ui::TFrmZelvant::setupUi(ScBFrmContenido);
    // FormCreate passes this object name and the window title below on to NotasVorlix, so both
    // have to be set by then.
    setObjectName(QStringLiteral("FrmZelvant"));
    Component::setClassName(this, QStringLiteral("TFrmZelvant"));
    setWindowTitle(Titulo);
    resize(916, 731);
    VInfoAyuda1->setObjectName(QStringLiteral("VInfoAyuda1"));
    DCOMCnction->setServerGuid(ClassId::fromString(QStringLiteral("{97AD903A-B267-45D8-9883-0659BE9B134C}")));
    DCOMCnction->setServerName(QStringLiteral("VZelvant.VZelvantDmr"));
    DBQbe1->setSQLUpperCase(true);
    DBQbe1->setExcluirCampos({QStringLiteral("TIP_JEDE")});
    PrepararControles();
    // Without a data module the form is still built, only unbound; the methods that need the
    // module test for it again.
    if (DtmZelvant) {
        DtmZelvant->QryZelvant->fieldByName(QStringLiteral("DtfNmbEmpresa")).setLookupDataSet(CdsGnEmpre);
        AsignarDatasetMaestro();
        PrepararGrilla();
        VNotas1->setDataSet(DtmZelvant->QryZelvant);
        // From here the data module can call the form, and the destructor compares this
        // registration with itself before undoing it.
        DtmZelvant->setForma(this);
    }
    VNotas1->setCampo(QStringLiteral("RMT_REGI"));
    VNotas1->setForma(QStringLiteral("FrmZelvant"));
    VNotas1->setTituloForma(QStringLiteral("Seccionales"));
    PrepararLupas();
    EnlazarEventos();
}

// The data module outlives the form: it must neither keep writing into its memos nor read through
// the connection the form gave it, so that a form made later signs it on afresh.
TFrmZelvant::~TFrmZelvant()
{
    // If another form has registered itself in the meantime, the data module's form and server
    // belong to that one and stay untouched.
    if (!DtmZelvant || DtmZelvant->Forma() != this)
        return;
    DtmZelvant->setForma(nullptr);
    DtmZelvant->AsignarServidor(nullptr);
}

// The main dataset and the program code are in place before the inherited FormCreate runs; the
// user and the edit right are read only after it.
void TFrmZelvant::FormCreate(QObject* Sender)
{
    TEstadoModulo& modulo = Modulo();
    AsignarDatasetMaestro();
    modulo.gStPrograma = QStringLiteral("VZelvant");
    NotasVorlix->setForma(objectName());
    TfrmFormaMaestro::FormCreate(Sender);
    NotasVorlix->setTituloForma(windowTitle());
    // CodUsuario() hands this copy to the data module, so it gives an empty name until FormCreate
    // has run.
    FCodUsuario = modulo.gStUsuario;
    VNotas1->setUsuario(FCodUsuario);
    // The edit right in force, as the server grants it: the host's own string may say otherwise.
    BitBtnAcepta->setEnabled(modulo.gStPermEditar == u"S");
}

// Runs from the constructor and again from FormCreate; a repeated call just assigns the same
// dataset.
void TFrmZelvant::AsignarDatasetMaestro()
{
    if (!DtmZelvant)
        return;
    dtsFrm->setDataSet(DtmZelvant->QryZelvant);
    DBQbe1->setDataset(DtmZelvant->QryZelvant);
}

void TFrmZelvant::PrepararGrilla()
{
    QStringList nombres;
    for (const char* columna : Columnas)
        nombres.append(QString::fromLatin1(columna));
    // Titles and widths below are addressed by field name, so the list of columns goes in first.
    DBGFrm->dataSetModel().setFieldNames(nombres);
    DBGFrm->setFieldTitle(QStringLiteral("SUE_EJEF"), QStringLiteral("Sueldo Empleado Designación Jefatura"));
    DBGFrm->setFieldTitle(QStringLiteral("SUE_EPRI"), QStringLiteral("Sueldo Empleado Prima de Dirección"));
    DBGFrm->setFieldWidth(QStringLiteral("COD_MDEJ"), 68);
}

// Every edit of the detail shows the main dataset; those that only show what the rules filled have
// the button-face colour and take no typing.
void TFrmZelvant::PrepararControles()
{
    // findChildren searches recursively, so edits nested in the tab pages are bound too. The radio
    // group is no DBEdit and needs its own line.
    for (FieldControl* control : ScBFrmContenido->findChildren<DBEdit*>())
        control->setDataSource(dtsFrm);
    DBRGEST_DESI->setDataSource(dtsFrm);
    const QList<DBEdit*> soloLectura = {
        DBERMT_REGI,    DBEANT_CARB,       DBEANT_IARB,     DBEANT_RMTN,     DBEDtfNmbAntDepe, DBEDtfNmbCargo,
        DBEDtfNmbNivel, DBETIP_SECC,       DBECAR_NIVE,     DBEDtfNmbNivDesg, DBECAR_GRAD,     DBECAR_JEFA,
        DBEDtfNmbCarDesig, DBESUE_EJEF,    DBESUE_RJEF,     DBESUE_VJEF,     DBECAR_PRIM,      DBEDtfNmbCarPrima,
        DBESUE_EPRI,    DBESUE_RPRI,       DBESUE_VPRI,     DBECON_AUTO,     DBEDtfNmbEmpleAuto};
    for (DBEdit* edit : soloLectura) {
        edit->setReadOnly(true);
        Color::setControlColor(*edit, clBtnFace);
    }
    for (DBEdit* edit : {DBEDtfNmbRole, DBEdtfDesMovdej}) {
        edit->setReadOnly(true);
        Color::setControlColor(*edit, GrisNombres);
    }
    for (TVxFecha* fecha : {VxFecSoli, VxFecApro, VxFecProc, VxFecRevo, VxFecTerm})
        fecha->setDataSource(dtsFrm);
    VxFecSoli->setDatField(QStringLiteral("FEC_SOLI"));
    VxFecApro->setDatField(QStringLiteral("FEC_APRO"));
    VxFecProc->setDatField(QStringLiteral("FEC_PROC"));
    VxFecRevo->setDatField(QStringLiteral("FEC_REVO"));
    VxFecTerm->setDatField(QStringLiteral("FEC_TERM"));
    // The memos are plain text widgets without a data source. They start locked, and
    // dtsFrmStateChange opens them when an edit or insert begins.
    for (QPlainTextEdit* memo : {MmObs_erva, MmRec_hazo})
        memo->setReadOnly(true);
    // Both buttons carry the same picture and share one click handler; MostrarDocumentos decides
    // which of them lies on top.
    for (SpeedButton* documentos : {SpdBttnDocumentos, SpdBtnDocumentos}) {
        documentos->setGlyph(Glyphs::bitmap(QStringLiteral("ARCHIVOS")));
        documentos->setNumGlyphs(2);
    }
}

void TFrmZelvant::EnlazarEventos()
{
    dtsFrm->setOnStateChange([this](DataSource& sender) { dtsFrmStateChange(&sender); });
    DBRGEST_DESI->setOnChange([this](QObject* sender) { DBRGEST_DESIChange(sender); });
    VPFieldEmple->setOnClick([this](QObject* sender) { VPFieldEmpleClick(sender); });
    VPFieldEMP_AUTO->setOnClick([this](QObject* sender) { VPFieldEMP_AUTOClick(sender); });
    VPFieldGnInfsc->setOnClick([this](QObject* sender) { VPFieldGnInfscClick(sender); });
    VPFieldNmJedes->setOnClick([this](QObject* sender) { VPFieldNmJedesClick(sender); });
    VPFNum_role->setOnClick([this](QObject* sender) { VPFNum_roleClick(sender); });
    VpfMovDeja->setOnClick([this](QObject* sender) { VpfMovDejaClick(sender); });
    VNivel1->setOnClick([this](QObject* sender) { VNivel1Click(sender); });
    for (SpeedButton* documentos : {SpdBttnDocumentos, SpdBtnDocumentos})
        documentos->setOnClick([this](QObject* sender) { SpdBtnSpdBttnDocumentosClick(sender); });
    connectGuarded(BitBtnAcepta, &QPushButton::clicked, this, [this] { BitBtnAceptaClick(BitBtnAcepta); });
    EnlazarReporte();
}

// The inherited handler runs first, then the data module receives the server, and only then are
// its queries opened. Opening them earlier would leave them without a connection.
void TFrmZelvant::cmbEmpresaChange(QObject* Sender)
{
    TfrmFormaMaestro::cmbEmpresaChange(Sender);
    // The application's tag holds the chosen company number; without an application it counts as
    // 0.
    const int empresa = Application::of(this) ? Application::of(this)->tag() : 0;
    if (DtmZelvant) {
        // A start-up filter keeps the main dataset closed here, so its datasets have no server yet.
        DtmZelvant->AsignarServidor(&DCOMCnction->appServer());
        // The row read here is what the documents buttons later check for a storage folder.
        AbrirConsultaParametros(*DtmZelvant->QryGnPakac, {Variant(qint16(empresa))});
        SClientDataSet& empre = *DtmZelvant->QryGnEmpre;
        // Closing before the parameter changes makes the open fetch the new company's row instead
        // of keeping the previous one.
        empre.close();
        empre.params().paramByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(qint16(empresa));
        empre.open();
    }
    // Labels and programs are paired by position, so the repeated names in ProgramasVinculos must
    // stay: LblCOD_CARG is second and LblRol sixth, and both lead to VBiCargo. Dropping one would
    // shift every later label to the wrong program.
    VInfoAyuda1->AsignarEventosMouseDown({LblNRO_CONT, LblCOD_CARG, LblCOD_NIVE, LblCOD_SECC, LblCOD_JEDE, LblRol,
                                          lbmovdej, Label2, LblCON_AUTO, Label30},
                                         BuscarRutasProgramas());
    CrearVinculosInformacion();
    // Reset first, so the filter stays off without a data module; only the value "S" turns it on.
    // VPFieldNmJedesClick reads it to narrow its list.
    gBoFiltroNivel = false;
    if (DtmZelvant) {
        QString valor;
        DtmZelvant->ObtValDigiFlag(QStringLiteral("V0000017"), empresa, valor, 0);
        gBoFiltroNivel = valor == u"S";
    }
}

// Asks the server for the paths of the linked programs in one call and returns them as an array in
// the order the server lists them.
Variant TFrmZelvant::BuscarRutasProgramas()
{
    TEstadoModulo& modulo = Modulo();
    QStringList programas;
    // Each name is quoted and the names are joined by commas, so the server receives one string
    // such as "VNmContr","VBiCargo" inside an array of one element.
    for (const char* programa : ProgramasVinculos)
        programas.append(u'"' + QString::fromLatin1(programa) + u'"');
    const TDerechosUsuario::Tipo tipo = TDerechosUsuario::LeerTipo(modulo.gStDerechos);
    // The second argument is three words separated by spaces: user, session key, and the company
    // and letter of the rights run together without a space.
    std::vector<Variant> argumentos = {
        Variant::arrayOf({programas.join(u',')}),
        modulo.gStUsuario + u' ' + modulo.gStClaveSesion + u' ' + tipo.Empresa + tipo.Letra,
        modulo.gStTipoUsuario,
        modulo.gStUsuario,
        Variant::arrayOf({Application::of(this) ? Application::of(this)->tag() : 0})};
    DCOMCnction->appServer().invoke(QStringLiteral("BuscarPathProgramaArreglo"), argumentos);
    StringList rutas;
    // The last argument works both ways: it goes in holding the company number and comes back
    // holding the paths as comma text, so it must be read after the call.
    rutas.setCommaText(argumentos[4].at(0).toString());
    std::vector<Variant> textos;
    for (const QString& ruta : rutas.strings())
        textos.emplace_back(ruta);
    return Variant::arrayOf(textos);
}

void TFrmZelvant::CrearVinculosInformacion()
{
    // The key names of the program the label leads to, and the record's fields that hold them.
    const struct {
        QLabel* label;
        const char* columnas;
        const char* campos;
    } vinculos[] = {
        {LblNRO_CONT, "nro_cont;cod_empl", "NRO_CONT;COD_EMPL"},
        {LblCOD_CARG, "cod_carg", "COD_CARG"},
        {LblCOD_NIVE, "cod_nive", "COD_NIVE"},
        {LblCOD_SECC, "COD_SECC", "COD_SECC"},
        {LblCOD_JEDE, "COD_JEDE", "COD_JEDE"},
        {LblRol, "cod_carg", "NUM_ROLE"},
        {lbmovdej, "cod_mdej", "COD_MDEJ"},
        {Label2, "cod_empl", "cod_empl"},
        {LblCON_AUTO, "NRO_CONT;COD_EMPL", "CON_AUTO;EMP_AUTO"},
        {Label30, "NRO_CONT;COD_EMPL", "CON_AUTO;EMP_AUTO"},
    };
    // Key names and record fields match by position within the semicolons. For LblCON_AUTO the
    // target's NRO_CONT takes the record's CON_AUTO and COD_EMPL takes EMP_AUTO, so both lists
    // need the same length and order.
    for (const auto& vinculo : vinculos)
        VInfoAyuda1->CrearLlavesInformacion(QString::fromLatin1(vinculo.columnas), QString::fromLatin1(vinculo.campos),
                                            vinculo.label);
}

// Follows the dataset by hand because the memos are not bound to it. Typing in MmRec_hazo also
// needs the Rechazo group enabled, as read-only and enabled are separate states.
void TFrmZelvant::dtsFrmStateChange(QObject* /*Sender*/)
{
    const bool editando = Editando();
    for (QPlainTextEdit* memo : {MmObs_erva, MmRec_hazo})
        memo->setReadOnly(!editando);
}

void TFrmZelvant::DBRGEST_DESIChange(QObject* /*Sender*/)
{
    // A change that arrives while the record is merely browsed must not run the state rules.
    if (!Editando() || !DtmZelvant)
        return;
    // The value passed is the entry of values() at the chosen index, not the caption. With no
    // choice the index is -1, which would be out of range, so an empty text goes instead.
    DtmZelvant->ValidarEstado(DBRGEST_DESI->itemIndex() < 0 ? QString() : DBRGEST_DESI->values().at(DBRGEST_DESI->itemIndex()));
}

// False without a dataset and in every state other than edit or insert.
bool TFrmZelvant::Editando() const
{
    const DataSet* datos = dtsFrm->dataSet();
    return datos && (datos->state() == DataSetState::Edit || datos->state() == DataSetState::Insert);
}

QString TFrmZelvant::Empresa() const
{
    const Application* aplicacion = Application::of(this);
    return SqlLiteral::number(qint64(aplicacion ? aplicacion->tag() : 0));
}

// Maps an act to its controls. A value outside the cases gives an empty list, which makes
// HabilitarGrupoActo do nothing.
QList<QWidget*> TFrmZelvant::ControlesGrupo(GrupoActo grupo) const
{
    switch (grupo) {
    case GrupoActo::Solicitud:
        return {DBEFEC_SOLI, VxFecSoli};
    case GrupoActo::Rechazo:
        return {MmRec_hazo};
    case GrupoActo::Aprobacion:
        return {DBENRO_APRO, DBEFEC_APRO, VxFecApro};
    case GrupoActo::Posesion:
        return {DBENRO_PROC, DBEFEC_PROC, VxFecProc};
    case GrupoActo::Revocacion:
        return {DBENRO_REVO, DBEFEC_REVO, VxFecRevo};
    case GrupoActo::Comunicacion:
        return {DBEFEC_TERM, VxFecTerm};
    }
    return {};
}

// The date buttons only follow the enabled state; the edits and the memo take the colour too.
void TFrmZelvant::HabilitarGrupoActo(GrupoActo grupo, bool habilitado, TColor color)
{
    // The enabled state and the colour are applied independently, so the caller has to pass a
    // colour that suits the state.
    for (QWidget* control : ControlesGrupo(grupo)) {
        control->setEnabled(habilitado);
        if (!qobject_cast<TVxFecha*>(control))
            Color::setControlColor(*control, color);
    }
}

void TFrmZelvant::HabilitarItemEstado(int item, bool habilitado)
{
    // An index without a button is ignored.
    if (QRadioButton* boton = DBRGEST_DESI->button(item))
        boton->setEnabled(habilitado);
}

QPlainTextEdit* TFrmZelvant::ControlMemo(Memo memo) const
{
    // Every value other than MmObs_erva selects the rejection memo.
    return memo == Memo::MmObs_erva ? MmObs_erva : MmRec_hazo;
}

QString TFrmZelvant::TextoMemo(Memo memo) const
{
    return ControlMemo(memo)->toPlainText();
}

void TFrmZelvant::LimpiarMemo(Memo memo)
{
    ControlMemo(memo)->clear();
}

void TFrmZelvant::AgregarLineaMemo(Memo memo, const QString& linea)
{
    // Adds a new paragraph at the end. Read-only blocks only the user's typing, so this works on a
    // locked memo too.
    ControlMemo(memo)->appendPlainText(linea);
}

void TFrmZelvant::CargarPanelFlujo(const Variant& casCont)
{
    // Forwards to the inherited panel loader, which the data module can reach only through the
    // form's interface.
    CargarPanelWorkFlow(casCont);
}
