/*
 * Starts the form: takes the launch parameters, opens the server connection, logs in, checks the
 * launch and then fills the screen. FormCreate sets the order, and the steps share the module
 * state and the array the login returns, read by position. User, rights string and connection
 * settings must be in place before the connection opens, and the launch number is checked before
 * the login's rights string replaces the one from the launch. A rejected launch ends the start
 * before rights or companies are loaded.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/controls/TVNavegador.h"
#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "framework/data/TVDatasetLog.h"
#include "lookup/TVPField.h"
#include "lookup/TVXDBQbe.h"
#include "master/TDerechosUsuario.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "platform/remote/ClassId.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/TaskAdministrator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Glyphs.h"
#include "services/TVNotas.h"

#include <QGuiApplication>
#include <QFont>
#include <QScreen>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString ClaveVorlix = QLatin1String(TaskAdministrator::SuiteKey);
constexpr quint32 WM_USER = TaskAdministrator::WM_USER;

QString claveLanzamiento(const TEstadoModulo& modulo)
{
    return TaskAdministrator::launchKey(modulo.gStPrograma);
}

// The components of a class, by the class name the suite tests (every component owned by the form).
template <typename T>
QList<T*> componentesDe(const QObject* owner)
{
    // The cast also accepts derived classes, so a caller that wants one exact class compares
    // className as well.
    QList<T*> found;
    for (QObject* component : Component::components(owner))
        if (auto* typed = qobject_cast<T*>(component))
            found.append(typed);
    return found;
}

QFont fuenteEscalada(QFont fuente, double escala)
{
    // A font sized in pixels reports a point size of -1 and is scaled by its pixels: 11 at 0.8
    // gives 8.8, rounded to 9. The floor of 1 keeps the size valid, since Qt rejects 0.
    if (fuente.pointSizeF() > 0)
        fuente.setPointSizeF(fuente.pointSizeF() * escala);
    else
        fuente.setPixelSize(std::max(1, qRound(fuente.pixelSize() * escala)));
    return fuente;
}

void asignarGlifo(SpeedButton* boton, const QString& recurso)
{
    boton->setGlyph(Glyphs::bitmap(recurso));
    boton->setNumGlyphs(2);
    boton->setFixedSize(28, 28);
}

} // namespace

void TfrmFormaMaestro::FormCreate(QObject* Sender)
{
    TEstadoModulo& modulo = Modulo();
    LeerDireccionesLocales();
    gStSqlExcel.clear();
    AsignarGlifos();
    // Comes before AsignarServidorComponentes, which hands out the user, and before
    // CargarPanelWorkFlow, which looks at the FExisPCasCont that LeerFiltroInicial may set.
    LeerParametrosInicio();
    AsignarServidorComponentes();
    GBoUseWorkFlowW = true;
    InstalarGanchos();
    if (GBoUseWorkFlowW) {
        FlujoDeRegistroExistente(Variant::null());
        CargarPanelWorkFlow(Variant::null());
        FWFCodEmpl = Variant::null();
    }
    DCOMCnction->setConnected(true);
    // Any other protocol connects without a computer name, so the application server is named by
    // this call, ahead of the login.
    if (modulo.gStConexion != u"DCOM") {
        std::vector<Variant> servidor = {modulo.gStConexion, modulo.gStServidorApp};
        DCOMCnction->appServer().invoke(QStringLiteral("Set_Appserver"), servidor);
    }
    // Positions used later: 0 engine, 1 base, 2 server, 3 message, 4 whether to show it, 6
    // companies found, 7 codes, 8 names, 9 version, 10 date, 11 rights, 13 date format.
    Variant resultado;
    IniciarSesion(resultado);
    MostrarPrograma();
    Lista.clear();
    ListaBeforePost.clear();
    modulo.PortapapelesRegistro = Variant::createArray(0, 1);
    Bandera = true;
    LeerNombreEquipo();
    // Must run while gStDerechos still holds the launch string, because the launch number is taken
    // from it. On false the form is left without rights or companies and the application is asked
    // to end.
    if (!ValidarLanzamiento(resultado.at(3).toString(), resultado.at(4).toBool(), resultado.at(5).toBool())) {
        if (Application* application = Application::of(this))
            application->terminate();
        return;
    }
    modulo.gStMotorBD = resultado.at(0).toString();
    modulo.gStDerechos = resultado.at(11).toString();
    LeerPermisos();
    if (resultado.at(6).toBool())
        PrepararEmpresas(resultado);
    else
        Dialogs::messageBox(QStringLiteral("No encontró el archivo del sistema de empresas. Verifique!!!"), QString(),
                            MB_OK | MB_ICONERROR);
    EnlazarBotonesNavegador();
    InstalarVistaPreviaTeclas();
    // The suite handed over its bare master form, which no screen of this module is: the form
    // being started is the one to scale.
    AjustarResolucion(this);
}

void TfrmFormaMaestro::LeerDireccionesLocales()
{
    const QStringList direcciones = SystemInfo::localIpv4Addresses();
    Modulo().gStIPLocal = direcciones.isEmpty() ? QString() : direcciones.first();
}

// Lookup buttons get their glyph by exact class, toolbar buttons from a fixed table. NotasVorlix
// and DBQbe1 are left out of the class pass and keep the glyph they had.
void TfrmFormaMaestro::AsignarGlifos()
{
    for (SpeedButton* boton : componentesDe<SpeedButton>(this)) {
        const QString clase = Component::className(boton);
        if (clase == u"TVPField")
            asignarGlifo(boton, QStringLiteral("VPFIELD"));
        else if (clase == u"TVNotas" && boton != NotasVorlix)
            asignarGlifo(boton, QStringLiteral("NOTAS"));
        else if (clase == u"TVxFecha")
            asignarGlifo(boton, QStringLiteral("Fecha"));
        else if (clase == u"TVXDBQbe" && boton != DBQbe1)
            asignarGlifo(boton, QStringLiteral("QBE"));
        else if (clase == u"TVNivel")
            asignarGlifo(boton, QStringLiteral("VNivel"));
    }
    const std::pair<SpeedButton*, const char*> herramientas[] = {
        {SpeedButton1, "GRILLA"},     {spbReporte, "IMPRIMIR"},      {spbPreview, "PRELIMINAR"},
        {SpdBttnGraph, "GRAFICA"},    {SpdBttnReportes, "REPORTES"}, {SpBAyuda, "WORD"},
        {SpdBttnCorreo, "CORREO"},    {SpeedButton2, "COPIAR"},      {SpeedButton4, "PEGAR"},
        {SpExportaExcel, "EXCEL"},    {spAccessExport, "BASEDATOS"}, {SpFiltroFecha, "FECHA"}};
    for (const auto& [boton, recurso] : herramientas)
        asignarGlifo(boton, QString::fromLatin1(recurso));
    for (TVNavegador* navegador : componentesDe<TVNavegador>(this))
        navegador->setFixedHeight(28);
}

// User, session key and company are cleared first and then copied from the launch if present. A
// missing user stays empty, and ValidarLanzamiento turns that into a rejection.
void TfrmFormaMaestro::LeerParametrosInicio()
{
    TEstadoModulo& modulo = Modulo();
    modulo.gStUsuarioWindows = SystemInfo::accountName();
    LeerFiltroInicial();
    modulo.gStUsuario.clear();
    modulo.gStClaveSesion.clear();
    modulo.gStEmpresa.clear();
    if (!modulo.gStUsuarioCarga.isEmpty()) {
        modulo.gStUsuario = modulo.gStUsuarioCarga;
        pnlUsuario->setText(modulo.gStUsuario + u':' + modulo.gStUsuarioWindows);
        NotasVorlix->setUsuario(modulo.gStUsuario);
    }
    if (!modulo.gStClaveCarga.isEmpty())
        modulo.gStClaveSesion = modulo.gStClaveCarga;
    // Type, position and company come out of one reading of the string; ComprobarNumeroLanzamiento
    // and LeerPermisos rely on that position.
    if (!modulo.gStDerechos.isEmpty()) {
        const TDerechosUsuario::Tipo tipo = TDerechosUsuario::LeerTipo(modulo.gStDerechos);
        modulo.gInPosTipo = tipo.Posicion;
        modulo.gStEmpresa = tipo.Empresa;
        modulo.gStEmpresaInicial = tipo.Empresa;
        modulo.gStTipoUsuario = tipo.Letra;
    }
    ConfigurarConexion();
}

// Looks for a master field name inside the filter text, ignoring case. It is a plain substring
// test: in "cod_empr = 1" a field COD_EMPR matches, and so would a field COD. The first match sets
// both flags and ends the search; without one FExisPCasCont keeps its value.
void TfrmFormaMaestro::LeerFiltroInicial()
{
    TEstadoModulo& modulo = Modulo();
    modulo.gBoFiltroInicial = false;
    modulo.gBoEnlaceFlujo = false;
    const QString filtro = Text::upperCase(Text::trim(modulo.gStFiltroInicial));
    if (filtro.isEmpty() || !DatasetMaestro())
        return;
    const Fields& campos = DatasetMaestro()->fields();
    for (int i = 0; i < campos.count(); ++i) {
        if (filtro.contains(Text::upperCase(campos.at(i).fieldName()))) {
            modulo.gBoFiltroInicial = true;
            modulo.gBoEnlaceFlujo = true;
            FExisPCasCont = filtro.contains(QStringLiteral("CAS_CONT"));
            return;
        }
    }
}

// Writes the DCOM identifiers first and, for another protocol, replaces them with the .NET ones.
// Blanking the .NET fields matters when the protocol is DCOM, since nothing from an earlier setup
// may stay.
void TfrmFormaMaestro::ConfigurarConexion()
{
    TEstadoModulo& modulo = Modulo();
    DCOMCnction->setComputerName(modulo.gStServidorApp);
    DCOMCnction->setServerGuid(ClassId::fromString(modulo.gStClsidDcom));
    DCOMCnction->setServerName(modulo.gStProgIdDcom);
    DCOMCnction->setServerGUIDNet(QString());
    DCOMCnction->setServerNameNet(QString());
    DCOMCnction->setPublicKeyToken(QString());
    if (modulo.gStConexion == u"DCOM")
        return;
    // The computer name is emptied because the server travels in Set_Appserver once FormCreate has
    // connected.
    DCOMCnction->setComputerName(QString());
    DCOMCnction->setServerGuid(ClassId::fromString(modulo.gStGuidNet));
    DCOMCnction->setServerName(modulo.gStProgIdNet);
    DCOMCnction->setServerGUIDNet(modulo.gStGuidNet);
    DCOMCnction->setServerNameNet(modulo.gStProgIdNet);
    DCOMCnction->setPublicKeyToken(modulo.gStTokenNet);
}

void TfrmFormaMaestro::AsignarServidorComponentes()
{
    for (TVPField* lupa : componentesDe<TVPField>(this))
        lupa->setServidor(DCOMCnction);
    for (TVNotas* notas : componentesDe<TVNotas>(this)) {
        notas->setServidor(DCOMCnction);
        notas->setUsuario(Modulo().gStUsuario);
        notas->setForma(objectName());
    }
}

// Puts the form's handlers on the application and the master dataset. They capture this, so they
// are valid while the form lives. The earlier dataset handlers are stored first; a second call
// would store the form's own over them.
void TfrmFormaMaestro::InstalarGanchos()
{
    if (Application* application = Application::of(this)) {
        application->setOnHint([this](QObject* sender) { MostrarAyuda(sender); });
        application->setOnException([this](std::exception_ptr error) { AppException(this, error); });
    }
    if (::DataSet* maestro = DatasetMaestro()) {
        Modulo().gAfterOpenGuardado = maestro->afterOpen();
        maestro->setAfterOpen([this](::DataSet& dataSet) { AfterOpenMaestro(dataSet); });
        Modulo().gBeforeDeleteGuardado = maestro->beforeDelete();
        maestro->setBeforeDelete([this](::DataSet& dataSet) { BeforeDeleteMaestro(dataSet); });
    }
    VNvgdrFrm->setConfirmDelete(false);
    gBoActivarSound = false;
}

// Logs in through ProgramLogin. The values go by position, so their order is part of the agreement
// with the server. The call writes its answers into the argument vector: element 1 the result
// array, element 2 the error text. A return of 1 throws, which stops FormCreate at this point.
void TfrmFormaMaestro::IniciarSesion(Variant& Resultado)
{
    TEstadoModulo& modulo = Modulo();
    RemoteServer& servidor = DCOMCnction->appServer();
    // The datasets of the form read through the connection the start-up has just opened.
    for (SClientDataSet* dataSet : {CdsGnEmpre, CdsTemporal, CdsTmpExpExcel})
        dataSet->setRemoteServer(&servidor);
    // A master dataset that already has a server keeps it.
    if (auto* maestro = qobject_cast<ClientDataSet*>(DatasetMaestro()); maestro && !maestro->remoteServer())
        maestro->setRemoteServer(&servidor);
    const Variant valores = Variant::arrayOf({modulo.gStValorInicio, modulo.gStUsuario, modulo.gStClaveSesion, modulo.gStTipoUsuario,
                                              strToInt(modulo.gStEmpresa), modulo.gStPrograma, modulo.gStIPLocal, modulo.gStConexion});
    std::vector<Variant> argumentos = {valores, Variant::createArray(0, -1), QString()};
    if (servidor.invoke(QStringLiteral("ProgramLogin"), argumentos).toInt() == 1)
        throw Exception(QStringLiteral("Error al iniciar sesión: ") + argumentos[2].toString());
    Resultado = argumentos[1];
}

void TfrmFormaMaestro::MostrarPrograma()
{
    pnlPrograma->setText(Modulo().gStPrograma);
}

void TfrmFormaMaestro::LeerNombreEquipo()
{
    // Names longer than 50 characters are cut to the first 50.
    gWrTamano = 50;
    gStMaquina = SystemInfo::computerName().left(int(gWrTamano));
}

// Decides whether the form may stay open. No user is an immediate no. Otherwise a matching launch
// number settles it, and Mostrar counts just when the number does not match. With no match, no
// message to show and no workflow link, the answer is still yes.
bool TfrmFormaMaestro::ValidarLanzamiento(const QString& Mensaje, bool Mostrar, bool /*NoUsado*/)
{
    TEstadoModulo& modulo = Modulo();
    if (modulo.gStUsuario.isEmpty()) {
        Dialogs::messageDlg(QStringLiteral("VorliX\rNo Existe Usuario de Conexión a VorliX!!"), mtError, mbOK);
        return false;
    }
    bool respuesta = true;
    if (ComprobarNumeroLanzamiento()) {
        TaskAdministrator::sendMessage(quintptr(modulo.gInHandleAdmon), WM_USER + 5, quintptr(winId()), 0);
    } else if (Mostrar) {
        respuesta = RechazarLanzamiento(Mensaje);
    } else if (modulo.gBoEnlaceFlujo) {
        EnlazarFlujo();
    }
    // Deleted after the check has read it, so one launch number serves one start; the early return
    // for a missing user leaves the key in place.
    Registry registro;
    if (registro.keyExists(claveLanzamiento(Modulo())))
        registro.deleteKey(claveLanzamiento(Modulo()));
    return respuesta;
}

// Compares the number written in the registry for this program with the one inside the rights
// string, as integers, so "0042" equals 42. A missing key is a plain no, and opening with false
// does not create it.
bool TfrmFormaMaestro::ComprobarNumeroLanzamiento()
{
    TEstadoModulo& modulo = Modulo();
    const QString numero = TDerechosUsuario::NumeroLanzamiento(modulo.gStDerechos, modulo.gInPosTipo);
    Registry registro;
    if (!registro.openKey(claveLanzamiento(Modulo()), false))
        return false;
    const bool aceptado = registro.readInteger(QLatin1String(TaskAdministrator::LaunchNumberValue)) == strToInt(numero);
    if (aceptado) {
        Registry admon;
        modulo.gInHandleAdmon = admon.openKey(claveLanzamiento(Modulo()), false) ? admon.readInteger(QLatin1String(TaskAdministrator::WindowValue)) : 0;
    }
    return aceptado;
}

bool TfrmFormaMaestro::RechazarLanzamiento(const QString& Mensaje)
{
    try {
        Dialogs::messageBox(QStringLiteral("VorliX\r") + Mensaje, TituloForma(), MB_OK | MB_ICONERROR);
    } catch (const Exception&) {
        Dialogs::messageBox(QStringLiteral("VorliX\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"),
                            TituloForma(), MB_OK | MB_ICONERROR);
    }
    return false;
}

// A module opened from a workflow link tells the administrator which program holds the link.
void TfrmFormaMaestro::EnlazarFlujo()
{
    // The program title is written before the message goes out, because the message itself carries
    // just the window handle.
    Registry registro;
    if (registro.openKey(ClaveVorlix, true))
        registro.writeString(QStringLiteral("VINCULOS"), Application::currentTitle());
    Modulo().gInHandleAdmon = qint32(TaskAdministrator::findWindow());
    TaskAdministrator::sendMessage(quintptr(Modulo().gInHandleAdmon), WM_USER + 6, quintptr(winId()), 0);
}

void TfrmFormaMaestro::PrepararEmpresas(const Variant& Resultado)
{
    StringList codigos;
    StringList nombres;
    codigos.setCommaText(Resultado.at(7).toString());
    nombres.setCommaText(Resultado.at(8).toString());
    LlenarComboEmpresas(codigos, nombres);
    SeleccionarEmpresaActual();
    Modulo().gBoColoresCambiados = false;
    AsignarFormatoFecha(Resultado.at(13).toString());
    AplicarFiltroInicial();
    if (Application* application = Application::of(this)) {
        application->setCursorShape(5, Glyphs::cursor(QStringLiteral("AYUDA")));
        application->setCursor(crDefault);
    }
    gBoCopyPaste = false;
    AdjuntarAuditoria();
    ActualizarGlifoNotas();
    CargarBitmapsMenu();
    CrearMenuHerramientas();
    GenerarEstructuraActualizacion();
    CrearMenuColumnas();
    CrearFiltroFecha();
    MostrarConexion(Resultado.at(0).toString(), Resultado.at(1).toString(), Resultado.at(2).toString());
    gStSvrVersion = Resultado.at(9).toString();
    gStSvrDate = Resultado.at(10).toString();
}

// Gives the format to the module and to the query components owned by the application or by one of
// its components. DBQbe1 is set apart, so it has the format even when there is no application
// object.
void TfrmFormaMaestro::AsignarFormatoFecha(const QString& Formato)
{
    Modulo().Formatos.shortDateFormat = Formato;
    DBQbe1->setPermiteFiltro(true);
    DBQbe1->setFormatoFecha(Formato);
    Application* application = Application::of(this);
    if (!application)
        return;
    for (QObject* componente : application->components()) {
        if (auto* qbe = qobject_cast<TVXDBQbe*>(componente))
            qbe->setFormatoFecha(Formato);
        for (TVXDBQbe* qbe : componentesDe<TVXDBQbe>(componente))
            qbe->setFormatoFecha(Formato);
    }
}

void TfrmFormaMaestro::AdjuntarAuditoria()
{
    if (!dtsFrm->dataSet())
        return;
    VDtstLgFrm->setDataSet(dtsFrm->dataSet());
    VDtstLgFrm->setEnabled(true);
    VDtstLgFrm->setUsuarioLog(Modulo().gStUsuario);
}

// For ORA the base name is shown as the server and the base label stays blank: base PROD over DCOM
// gives "Motor :ORA  Base :  Servidor : PROD     Protocolo: DCOM". An engine outside the three
// codes leaves the panel colour unchanged.
void TfrmFormaMaestro::MostrarConexion(const QString& Motor, const QString& Base, const QString& Servidor)
{
    QString caption = QStringLiteral("    Motor :") + Motor;
    if (Motor != u"ORA")
        caption += QStringLiteral("  Base :") + Base + QStringLiteral("  Servidor : ") + Servidor;
    else
        caption += QStringLiteral("  Base :") + QStringLiteral("  Servidor : ") + Base;
    caption += QStringLiteral("     Protocolo: ") + Modulo().gStConexion;
    InfoBde->setText(caption);
    if (Motor == u"ORA")
        Color::setControlColor(*pnlMotor, clRed);
    else if (Motor == u"MSSQL")
        Color::setControlColor(*pnlMotor, clBlue);
    else if (Motor == u"PG")
        Color::setControlColor(*pnlMotor, clGreen);
}

void TfrmFormaMaestro::EnlazarBotonesNavegador()
{
    // Direct children of the exact class TNavButton are wired, so a button created later has no
    // mouse handlers.
    for (QObject* hijo : VNvgdrFrm->children()) {
        auto* boton = qobject_cast<SpeedButton*>(hijo);
        if (!boton || Component::className(boton) != u"TNavButton")
            continue;
        boton->setOnMouseEnter([this](QObject* sender) { ObjectMouseEnter(sender); });
        boton->setOnMouseLeave([this](QObject* sender) { ObjectMouseLeave(sender); });
    }
}

// As the platform's scale-by: every control's place and size, and every font, the form's own and
// those a control set for itself (the others follow the form's).
void TfrmFormaMaestro::AjustarResolucion(QObject* AOwner)
{
    // Nothing is scaled on screens 1440 or more pixels high, nor when FExisPCasCont is false.
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla || pantalla->geometry().height() >= 1440 || !FExisPCasCont)
        return;
    auto* forma = qobject_cast<QWidget*>(AOwner);
    if (!forma)
        return;
    // A width of 1600 leaves sizes as they are. 1280 gives 0.8, moving a control from x 100 to 80
    // and narrowing it from 75 to 60, while 1920 gives 1.2 and enlarges.
    const double escala = pantalla->geometry().width() / 1600.0;
    // Every font is scaled from its size before any changed, since a control that set only part of
    // its font takes the rest from its parent.
    std::vector<std::pair<QWidget*, QFont>> fuentes;
    for (QWidget* control : forma->findChildren<QWidget*>()) {
        const QRect r = control->geometry();
        control->setGeometry(qRound(r.x() * escala), qRound(r.y() * escala), qRound(r.width() * escala),
                             qRound(r.height() * escala));
        // WA_SetFont marks a font set on the control itself; setting one on the others would cut
        // them off from the form's font.
        if (control->testAttribute(Qt::WA_SetFont))
            fuentes.emplace_back(control, fuenteEscalada(control->font(), escala));
    }
    fuentes.emplace_back(forma, fuenteEscalada(forma->font(), escala));
    for (const auto& [control, fuente] : fuentes)
        control->setFont(fuente);
    forma->resize(qRound(forma->width() * escala), qRound(forma->height() * escala));
}
