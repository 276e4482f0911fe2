/*
 * Builds the tools menu with its submenus for reports, charts, Word merges and rules, connects
 * actions and buttons to their handlers, and passes the library commands to exported functions of
 * sibling libraries. Submenus start with fixed items; saved entries are read through the shared
 * CdsTemporal on the first DBQbe1Click and again after library calls that may change them. An
 * entry's number travels in its caption, and ObtenerIdMenu reads it back. Library handlers that
 * need session texts hold them in TextosLlamada while LlamarLibreria resolves and calls the
 * function. CrearMenuHerramientas must run before the Actualizar methods, which dereference the
 * menus it creates.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "lookup/TVXDBQbe.h"
#include "master/TBitmapsMenu.h"
#include "master/TCursorAlTerminar.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/Param.h"
#include "platform/db/ScopeExit.h"
#include "platform/system/Launcher.h"
#include "platform/system/TaskAdministrator.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventGuard.h"
#include "services/TFrmGnAcerc.h"
#include "services/TVNotas.h"

#include <QDir>
#include <QHash>
#include <QMenu>

using Comando = void (TfrmFormaMaestro::*)(QObject*);

// A dynamic submenu: the table of the program's saved entries (its program, number and name
// columns) and the commands of its fixed items and of its entries. The rules have none.
struct TfrmFormaMaestro::TTablaMenu {
    // Table and column names are placed directly in the SQL text, so they must be constants and
    // never user input.
    const char* tabla;
    const char* programa;
    // The number and name columns together form the caption of an entry; the number must be an
    // integer, because it is converted back when the entry is chosen.
    const char* numero;
    const char* nombre;
    // A null command is allowed: its item is added but not connected to anything.
    Comando insertar;
    Comando eliminar;
    Comando editar;
    // One command serves all the saved entries of a submenu; the number in the caption of the
    // sender tells them apart.
    Comando entrada;
    // The rules count their entries before they read them.
    bool contar;
};

namespace {

// Win32 message and command values, used by MostrarAdmonTareas to bring another program's window
// forward.
constexpr quint32 WM_ACTIVATE = 0x0006;
constexpr quint32 WM_SYSCOMMAND = 0x0112;
constexpr quintptr WA_ACTIVE = 1;
constexpr quintptr SC_RESTORE = 0xF120;

using M = TfrmFormaMaestro;
// These tables are filled by position, so a new field in TTablaMenu has to be placed with its
// value in all four.
const M::TTablaMenu kReportes{"GN_DREPO", "FOR_DREP", "RMT_DREP", "NOM_DREP", &M::SpdBttnReportesClick,
                              &M::EliminarReportesDinamicos1Click, &M::EditarReporteDinamicos1Click,
                              &M::ClickReporteDinamico, false};
const M::TTablaMenu kGraficas{"GN_DGRAF", "FOR_DGRA", "RMT_DGRA", "NOM_DGRA", &M::SpdBttnGraphClick, &M::Eliminar2Click,
                              &M::EditarGraficaDinamicaClick, &M::ClickGraficaDinamica, false};
const M::TTablaMenu kWord{"GN_CWORD", "FOR_CWOR", "RMT_CWOR", "NOM_CWOR", &M::SpBAyudaClick,
                          &M::EliminarCombinacionWord1Click, &M::EditarCombinacionWord1Click, &M::ClickCombinacionWord,
                          false};
// No commands at all: the fixed items and entries of this menu do nothing when triggered. It is
// also the one table that counts before reading.
const M::TTablaMenu kReglas{"GN_REGLA", "FOR_REGL", "RMT_REGL", "NOM_REGL", nullptr, nullptr, nullptr, nullptr, true};

// The same function names the parameter in the SQL text and in the later lookup, so the two cannot
// drift apart. FOR_DREP gives P_FOR_DREP.
QString parametroPrograma(const M::TTablaMenu& tabla)
{
    return QStringLiteral("P_") + QLatin1String(tabla.programa);
}

// " SELECT * FROM GN_DREPO  WHERE FOR_DREP = :P_FOR_DREP " and its kin.
QString consulta(const QString& seleccion, const M::TTablaMenu& tabla)
{
    return QStringLiteral(" SELECT %1 FROM %2  WHERE %3 = :%4 ")
        .arg(seleccion, QLatin1String(tabla.tabla), QLatin1String(tabla.programa), parametroPrograma(tabla));
}

// The order matters: the dataset is closed before its text changes, and the parameter is looked up
// only once the new text has defined it. The program code travels as a parameter value and is not
// joined to the SQL.
void abrirConPrograma(SClientDataSet& temporal, const QString& sentencia, const M::TTablaMenu& tabla,
                      const QString& programa)
{
    temporal.close();
    temporal.setCommandText(QString());
    temporal.setCommandText(sentencia);
    temporal.params().paramByName(parametroPrograma(tabla)).setAsString(programa);
    temporal.open();
}

// On true the dataset is left open on the entries for the caller to walk and close. On false it
// may be open as well, on an empty result or on the count, so the caller closes it in both cases.
bool hayEntradas(SClientDataSet& temporal, const M::TTablaMenu& tabla, const QString& programa)
{
    if (!tabla.contar) {
        abrirConPrograma(temporal, consulta(QStringLiteral("*"), tabla), tabla, programa);
        return !temporal.isEmpty();
    }
    // With a count of 0 this is the only query and the answer is false; with a count of 3 a second
    // query replaces it and brings the three rows.
    abrirConPrograma(temporal, consulta(QStringLiteral("COUNT(*) AS CONTEO"), tabla), tabla, programa);
    const Variant conteo = temporal.fieldByName(QStringLiteral("CONTEO")).value();
    // A null or empty count is treated as no entries, before any conversion to a number is tried.
    if (conteo.isEmptyOrNull() || conteo.toInt() <= 0)
        return false;
    abrirConPrograma(temporal, consulta(QStringLiteral("*"), tabla), tabla, programa);
    return true;
}

// Gives the end of the load error message in LlamarLibreria. The name is upper-cased to match the
// keys, so "VQuCorreo.dll" finds "de Correos: VQuCorreo.dll."; a library not listed gives an empty
// text.
QString textoLibreria(const char* libreria)
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("VQURGRAFICA.DLL"), QStringLiteral("Gráficos: VQurGrafica.dll.")},
        {QStringLiteral("VQUDREPORT.DLL"), QStringLiteral("de reportes dinámicos: VQuDReport.dll.")},
        {QStringLiteral("VQUGNFUNCI.DLL"), QStringLiteral("Combinación con Word: VQuGnFunci.dll.")},
        {QStringLiteral("VQUCORREO.DLL"), QStringLiteral("de Correos: VQuCorreo.dll.")},
        {QStringLiteral("VQUMANREPO.DLL"), QStringLiteral("de Reportes: VQuManRepo.dll.")},
    };
    return textos.value(QString::fromLatin1(libreria).toUpper());
}

// The texts a library call takes from the session and the form: program, user, sign-on key, form
// name, form title and the main query. They stay alive for the call, which only borrows them.
class TextosLlamada {
public:
    // The texts are copied when the handler starts, so later changes to the session or to the
    // query do not alter what the library is reading.
    explicit TextosLlamada(const TfrmFormaMaestro& forma)
        : programa_(forma.Modulo().gStPrograma),
          usuario_(forma.Modulo().gStUsuario),
          clave_(forma.Modulo().gStClaveSesion),
          nombreForma_(forma.NotasVorlix->Forma()),
          titulo_(forma.TituloForma()),
          comando_(forma.ComandoMaestro())
    {
    }
    // The pointers lead into the member strings and are valid only while this object lives.
    // Handlers therefore keep it as a local variable declared before the call, and a library must
    // not store them.
    const char16_t* P() const { return VQu::TextoAncho(programa_); }
    const char16_t* U() const { return VQu::TextoAncho(usuario_); }
    const char16_t* S() const { return VQu::TextoAncho(clave_); }
    const char16_t* N() const { return VQu::TextoAncho(nombreForma_); }
    const char16_t* T() const { return VQu::TextoAncho(titulo_); }
    const char16_t* Q() const { return VQu::TextoAncho(comando_); }

private:
    QString programa_;
    QString usuario_;
    QString clave_;
    QString nombreForma_;
    QString titulo_;
    QString comando_;
};

// The action carries no number of its own; it is recovered from the caption. The caption format
// written in ReconstruirSubmenu and this reading have to change together.
int entradaElegida(QObject* Sender)
{
    const auto* item = qobject_cast<const QAction*>(Sender);
    return TfrmFormaMaestro::ObtenerIdMenu(item ? item->text() : QString());
}


} // namespace

const char* const TfrmFormaMaestro::VariableCalculadora = "VORLIX_CALCULATOR";

void TfrmFormaMaestro::EnlazarComandos()
{
    const std::pair<QAction*, Comando> items[] = {
        {LogRegistro1, &M::LogRegistro1Click},   {LogGeneral1, &M::LogGeneral1Click},
        {LogRegistro2, &M::LogRegistro2Click},   {LogGeneral2, &M::LogGeneral2Click},
        {GenerarReportes1, &M::GenerarReportes1Click}, {zzz1, &M::zzz1Click},
        {AcercadeVorliX1, &M::AcercadeVorliX1Click},
    };
    // The loop variables are captured by copy because the lambda outlives the loop. The action is
    // passed as Sender, since handlers of saved entries read its caption.
    for (const auto& [item, comando] : items)
        connectGuarded(item, &QAction::triggered, this, [this, item, comando] { (this->*comando)(item); });
    const std::pair<SpeedButton*, Comando> botones[] = {
        {DBQbe1, &M::DBQbe1Click},   {SpdBttnGraph, &M::SpdBttnGraphClick}, {SpdBttnReportes, &M::SpdBttnReportesClick},
        {SpBAyuda, &M::SpBAyudaClick}, {SpdBttnCorreo, &M::SpdBttnCorreoClick},
        {SpExportaExcel, &M::SpBExcelClick}, {spAccessExport, &M::spAccessExportClick},
    };
    // Buttons and menu items share handlers of one signature, so a command can be reached from
    // either without knowing which one started it.
    for (const auto& [boton, comando] : botones)
        boton->setOnClick([this, comando](QObject* sender) { (this->*comando)(sender); });
}

void TfrmFormaMaestro::CargarBitmapsMenu()
{
    const std::pair<QAction*, const char*> items[] = {
        {spCopiar, "copiar"},           {SpbPegar, "pegar"},      {SpbCortar, "cortar"},
        {QBE1, "qbe"},                  {Tabla1, "lista"},        {Imprimir3, "presentacion"},
        {PrepararPagina1, "confprint"}, {Imprimir1, "printer"},   {Ayuda1, "ayuda"},
    };
    for (const auto& [item, bitmap] : items)
        item->setIcon(TBitmapsMenu::Icono(QLatin1String(bitmap)));
}

void TfrmFormaMaestro::AgregarItem(QMenu& Menu, const QString& Caption, Comando Accion)
{
    // The menu owns the action, so clearing the menu also destroys the action and its connection.
    QAction* item = Menu.addAction(Caption);
    if (Accion)
        connectGuarded(item, &QAction::triggered, this, [this, item, Accion] { (this->*Accion)(item); });
}

// The form owns the submenu. Only the fixed items are added here, so creating the menus does not
// query the database.
QMenu* TfrmFormaMaestro::CrearSubmenu(const QString& Nombre, const QString& Caption, const QString& Bitmap,
                                      const TTablaMenu& Tabla)
{
    auto* menu = new QMenu(Caption, this);
    menu->setObjectName(Nombre);
    if (!Bitmap.isEmpty())
        menu->setIcon(TBitmapsMenu::Icono(Bitmap));
    ReconstruirSubmenu(*menu, Tabla, false);
    return menu;
}

// Rebuilds the menu from nothing, which keeps repeated calls from duplicating items. The fixed
// items come back even when the entries are not wanted, do not exist or cannot be read.
void TfrmFormaMaestro::ReconstruirSubmenu(QMenu& Menu, const TTablaMenu& Tabla, bool LeerEntradas)
{
    const TCursorAlTerminar cursor(this);
    Menu.clear();
    AgregarItem(Menu, QStringLiteral("&Insertar"), Tabla.insertar);
    AgregarItem(Menu, QStringLiteral("&Eliminar"), Tabla.eliminar);
    AgregarItem(Menu, QStringLiteral("E&ditar"), Tabla.editar);
    if (!LeerEntradas)
        return;
    // Declared before the query, so that CdsTemporal is closed after an empty result or an
    // exception too.
    const ScopeExit cerrar([this] { CdsTemporal->close(); });
    if (!hayEntradas(*CdsTemporal, Tabla, Modulo().gStPrograma))
        return;
    // Added only when there are entries to follow, so an empty list leaves no separator hanging at
    // the end.
    Menu.addSeparator();
    // Number 12 named Ventas becomes "&12 Ventas": the ampersand makes the first digit the
    // shortcut, and the first space marks where the number ends for ObtenerIdMenu.
    for (CdsTemporal->first(); !CdsTemporal->eof(); CdsTemporal->next())
        AgregarItem(Menu,
                    u'&' + CdsTemporal->fieldByName(QLatin1String(Tabla.numero)).asString() + u' ' +
                        CdsTemporal->fieldByName(QLatin1String(Tabla.nombre)).asString(),
                    Tabla.entrada);
}

void TfrmFormaMaestro::ActualizarMenuReportes()
{
    ReconstruirSubmenu(*FMenuReportes, kReportes, true);
}

void TfrmFormaMaestro::ActualizarMenuGraficas()
{
    ReconstruirSubmenu(*FMenuGraficas, kGraficas, true);
}

void TfrmFormaMaestro::ActualizarMenuWord()
{
    ReconstruirSubmenu(*FMenuWord, kWord, true);
}

void TfrmFormaMaestro::ActualizarMenuReglas()
{
    ReconstruirSubmenu(*FMenuReglas, kReglas, true);
}

// Takes what comes before the first space, drops the shortcut mark and converts the rest. "&12
// Ventas Mes" is cut to "&12", then "12", and returns 12. A caption without spaces is used whole.
int TfrmFormaMaestro::ObtenerIdMenu(const QString& Caption)
{
    const qsizetype blanco = Caption.indexOf(u' ');
    return strToInt(Text::trim(SinAtajo(blanco < 0 ? Caption : Caption.left(blanco))));
}

// Removes the first ampersand only: "&Reportes" gives "Reportes", while "A&&B" gives "A&B".
QString TfrmFormaMaestro::SinAtajo(QString Caption)
{
    if (const qsizetype hotkey = Caption.indexOf(u'&'); hotkey >= 0)
        Caption.remove(hotkey, 1);
    return Caption;
}

// A doubled ampersand is how Qt shows one literally, so "A&B" becomes "A&&B" and is displayed as
// "A&B" without creating a shortcut.
QString TfrmFormaMaestro::TextoLiteral(const QString& Texto)
{
    return QString(Texto).replace(u'&', QStringLiteral("&&"));
}

// The order of the additions is the order on screen. The submenus exist once this has run, but
// their saved entries wait for the first DBQbe1Click.
void TfrmFormaMaestro::CrearMenuHerramientas()
{
    CrearMenuExportar();
    QAction* correo = Herramientas1->addAction(TBitmapsMenu::Icono(QStringLiteral("correo")), QStringLiteral("&Correo"));
    correo->setObjectName(QStringLiteral("Correo2"));
    connectGuarded(correo, &QAction::triggered, this, [this, correo] { Correo2Click(correo); });
    Herramientas1->addSeparator();
    FMenuReportes = CrearSubmenu(QStringLiteral("Reportes1"), QStringLiteral("&Reportes"), QStringLiteral("reportes"),
                                 kReportes);
    FMenuGraficas = CrearSubmenu(QStringLiteral("Graficas1"), QStringLiteral("&Graficas"), QStringLiteral("graficas"),
                                 kGraficas);
    FMenuWord = CrearSubmenu(QStringLiteral("CombinacionconWord1"), QStringLiteral("Combinacion con &Word"),
                             QStringLiteral("word"), kWord);
    FMenuReglas = CrearSubmenu(QStringLiteral("Reglas1"), QStringLiteral("-"), QString(), kReglas);
    // The state is copied once. A button enabled or disabled later does not carry its submenus
    // along, so the rights must be applied to the buttons before this runs.
    FMenuReportes->setEnabled(SpdBttnGraph->isEnabled());
    FMenuGraficas->setEnabled(SpdBttnGraph->isEnabled());
    // Adding a submenu does not transfer its ownership in Qt; the form given in CrearSubmenu still
    // destroys it.
    for (QMenu* submenu : {FMenuReportes.data(), FMenuGraficas.data(), FMenuWord.data()})
        Herramientas1->addMenu(submenu);
    // The rules hang from the second separator: they are read but never offered.
    FMenuReglas->menuAction()->setSeparator(true);
    Herramientas1->addAction(FMenuReglas->menuAction());
    QAction* sumatoria =
        Herramientas1->addAction(TBitmapsMenu::Icono(QStringLiteral("sumatoria")), QStringLiteral("&Sumatoria Columna"));
    sumatoria->setObjectName(QStringLiteral("SumatoriaColumna1"));
    connectGuarded(sumatoria, &QAction::triggered, this, [this, sumatoria] { SumarColumna(sumatoria); });
    QAction* calculadora =
        Herramientas1->addAction(TBitmapsMenu::Icono(QStringLiteral("calculadora")), QStringLiteral("Calculadora"));
    calculadora->setObjectName(QStringLiteral("Calculadora1"));
    connectGuarded(calculadora, &QAction::triggered, this, [this, calculadora] { zzz1Click(calculadora); });
    // The calculator item above runs the same command, so the designed item is hidden to avoid
    // offering it twice.
    zzz1->setVisible(false);
    N1->setVisible(false);
}

// The file exports follow the two of the field chooser, and go with the same right.
void TfrmFormaMaestro::CrearMenuExportar()
{
    // Text and XML have no button in this table and take their right from the Excel button.
    const std::tuple<const char*, const char*, const char*, SpeedButton*, Comando> items[] = {
        {"Excel1", "&Exportar a Excel", "excel", SpExportaExcel, &M::SpBExcelClick},
        {"AccessExport1", "Exportar a MS Acces&s", "TVAccessExport", spAccessExport, &M::spAccessExportClick},
        {"Texto1", "Texto", "texto", SpExportaExcel, &M::Texto1Click},
        {"MnuIExportXML", "XML", "xml", SpExportaExcel, &M::MnuIExportXMLClick},
    };
    for (const auto& [nombre, caption, bitmap, boton, comando] : items) {
        QAction* item = Exportar1->addAction(TBitmapsMenu::Icono(QLatin1String(bitmap)), QString::fromUtf8(caption));
        item->setObjectName(QLatin1String(nombre));
        // Read once, at creation, so the buttons must already have their final state.
        item->setEnabled(boton->isEnabled());
        connectGuarded(item, &QAction::triggered, this, [this, item, comando] { (this->*comando)(item); });
    }
}

void TfrmFormaMaestro::DBQbe1Click(QObject* /*Sender*/)
{
    // The saved entries are first read here. Bandera is cleared only after all four menus have
    // been rebuilt, so a failure in any of them makes the next click try again.
    if (Bandera) {
        ActualizarMenuReportes();
        ActualizarMenuGraficas();
        ActualizarMenuWord();
        ActualizarMenuReglas();
        Bandera = false;
    }
    // The exclusive or flips the Tab bit alone and keeps the rest of the policy. ClickFocus, 2,
    // becomes 3 and accepts Tab; another click returns it to 2.
    DBGFrm->setFocusPolicy(Qt::FocusPolicy(DBGFrm->focusPolicy() ^ Qt::TabFocus));
    // The scroll box is hidden before the grid takes the focus, so the focus does not stay on a
    // control that disappears.
    ScBFrm->hide();
    DBGFrm->setFocus();
    DBGFrm->repaint();
    DBGFrm->viewport()->update();
}

// Resolves an exported function and hands it to the caller's lambda, which supplies the arguments.
// Returns true only when the function was called and came back, which callers use to decide
// whether to refresh a menu.
template <typename Funcion, typename Llamada>
bool TfrmFormaMaestro::LlamarLibreria(const TVSiblingExport<Funcion>& Exportacion, Llamada&& Llamar)
{
    const TCursorAlTerminar cursor(this);
    Funcion funcion = nullptr;
    // Only the loading is guarded. An exception from the library function itself passes through
    // unchanged, so it is not reported as a loading failure.
    try {
        funcion = Librerias().Exportacion(Exportacion);
    } catch (const Exception&) {
        throw Exception(QStringLiteral("No se ha sido posible cargar la librería ") + textoLibreria(Exportacion.Libreria));
    }
    // No function and no exception means there is nothing to call; false keeps the caller from
    // rebuilding its menu.
    if (!funcion)
        return false;
    Llamar(funcion);
    return true;
}

// Gives 0 when the form has no Application, and that value is what the libraries then receive as
// the owner window.
quintptr TfrmFormaMaestro::VentanaAplicacion() const
{
    const Application* application = Application::of(this);
    return application ? application->handle() : 0;
}

qint16 TfrmFormaMaestro::EmpresaActual() const
{
    const Application* application = Application::of(this);
    // The tag is narrowed to 16 bits, so it has to stay between -32768 and 32767: 40000 would
    // arrive as -25536. Without an Application the value is 0.
    return qint16(application ? application->tag() : 0);
}

// This function reports no change flag, so the chart menu is read again after every completed
// call, even if the user saved nothing.
void TfrmFormaMaestro::SpdBttnGraphClick(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    if (LlamarLibreria(VQu::FGenerarGrafica,
                       [&](auto generar) { generar(VentanaAplicacion(), DCOMCnction, DatasetMaestro(), t.P(), t.U()); }))
        ActualizarMenuGraficas();
}

void TfrmFormaMaestro::Eliminar2Click(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    if (LlamarLibreria(VQu::FEliminarGraficaDinamica,
                       [&](auto eliminar) { eliminar(VentanaAplicacion(), DCOMCnction, t.P()); }))
        ActualizarMenuGraficas();
}

void TfrmFormaMaestro::EditarGraficaDinamicaClick(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    if (LlamarLibreria(VQu::FEditarGraficaDinamica, [&](auto editar) { editar(VentanaAplicacion(), DCOMCnction, t.P()); }))
        ActualizarMenuGraficas();
}

void TfrmFormaMaestro::ClickGraficaDinamica(QObject* Sender)
{
    const TextosLlamada t(*this);
    // The result is ignored because opening a saved chart does not alter the list. The entry
    // number is worked out inside the lambda, after the library has been found.
    LlamarLibreria(VQu::FAbrirGraficaDinamica, [&](auto abrir) {
        abrir(VentanaAplicacion(), DCOMCnction, entradaElegida(Sender), t.P(), DatasetMaestro());
    });
}

void TfrmFormaMaestro::SpdBttnReportesClick(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    // The library sets this flag through its address. It starts as false, so a missing function or
    // a cancelled creation causes no new query.
    bool cambiado = false;
    LlamarLibreria(VQu::CrearReporteDinamico, [&](auto crear) {
        crear(VentanaAplicacion(), this, DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), t.T(),
              Modulo().gBoSoloConsulta, DatasetMaestro(), t.Q(), &cambiado);
    });
    if (cambiado)
        ActualizarMenuReportes();
}

void TfrmFormaMaestro::EliminarReportesDinamicos1Click(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    bool cambiado = false;
    LlamarLibreria(VQu::EliminarReporteDinamico, [&](auto eliminar) {
        eliminar(VentanaAplicacion(), this, DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), t.T(), &cambiado);
    });
    // Deleting also reports through the flag, so the menu is read again only when an entry really
    // went.
    if (cambiado)
        ActualizarMenuReportes();
}

void TfrmFormaMaestro::EditarReporteDinamicos1Click(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    // Editing has no flag to consult, so a completed call is reason enough to reread the names in
    // the captions.
    if (LlamarLibreria(VQu::EditarReporteDinamico, [&](auto editar) {
            editar(VentanaAplicacion(), this, DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), t.T());
        }))
        ActualizarMenuReportes();
}

void TfrmFormaMaestro::ClickReporteDinamico(QObject* Sender)
{
    const TextosLlamada t(*this);
    LlamarLibreria(VQu::AbrirReporteDinamico, [&](auto abrir) {
        abrir(VentanaAplicacion(), this, DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.T(), entradaElegida(Sender),
              DatasetMaestro(), t.Q());
    });
}

// Despite its name, this is the insert command of the Word submenu, as set in kWord.
void TfrmFormaMaestro::SpBAyudaClick(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    bool cambiado = false;
    LlamarLibreria(VQu::CrearCombinacionWord, [&](auto crear) {
        // The list exists only during the call and its content is dropped afterwards, so the
        // library must not keep its address.
        StringList lista;
        crear(VentanaAplicacion(), DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), t.T(), &lista,
              Modulo().gBoSoloConsulta, DatasetMaestro(), &cambiado);
    });
    if (cambiado)
        ActualizarMenuWord();
}

void TfrmFormaMaestro::EliminarCombinacionWord1Click(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    bool cambiado = false;
    LlamarLibreria(VQu::EliminarCombinacionWord, [&](auto eliminar) {
        StringList lista;
        eliminar(VentanaAplicacion(), DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), t.T(), &lista, &cambiado);
    });
    if (cambiado)
        ActualizarMenuWord();
}

// The Word merges are read again after the library's editing, also when it failed.
void TfrmFormaMaestro::EditarCombinacionWord1Click(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    // Set only when the call returns, so the success path and the failure path each rebuild the
    // menu once.
    bool llamada = false;
    try {
        llamada = LlamarLibreria(VQu::EditarCombinacionWord, [&](auto editar) {
            StringList lista;
            editar(VentanaAplicacion(), DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), t.T(), &lista);
        });
    } catch (...) {
        // A library that could not be loaded comes through here as well. The rethrow keeps the
        // original error for the user after the menu is rebuilt.
        ActualizarMenuWord();
        throw;
    }
    if (llamada)
        ActualizarMenuWord();
}

void TfrmFormaMaestro::ClickCombinacionWord(QObject* Sender)
{
    const TextosLlamada t(*this);
    LlamarLibreria(VQu::AbrirCombinacionWord, [&](auto abrir) {
        StringList lista;
        abrir(VentanaAplicacion(), DCOMCnction, EmpresaActual(), t.P(), t.U(), t.S(), t.N(), entradaElegida(Sender), &lista,
              DatasetMaestro());
    });
}

void TfrmFormaMaestro::SpdBttnCorreoClick(QObject* /*Sender*/)
{
    const TextosLlamada t(*this);
    LlamarLibreria(VQu::FGenerarCorreo,
                   [&](auto correo) { correo(VentanaAplicacion(), DCOMCnction, t.P(), t.U(), t.S(), t.Q()); });
}

void TfrmFormaMaestro::Correo2Click(QObject* /*Sender*/)
{
    // Goes through the button, so the menu item and the button run the one handler assigned in
    // EnlazarComandos.
    SpdBttnCorreo->click();
}

void TfrmFormaMaestro::GenerarReportes1Click(QObject* /*Sender*/)
{
    // The function takes no arguments, so no session texts are collected and nothing is refreshed
    // afterwards.
    LlamarLibreria(VQu::MostrarPantalla, [](auto mostrar) { mostrar(); });
}

// The calculator is whatever program the installation names, by its full path.
void TfrmFormaMaestro::zzz1Click(QObject* /*Sender*/)
{
    // A variable that is not set and one set to an empty text both read as empty and give the same
    // message.
    const QString programa = qEnvironmentVariable(VariableCalculadora);
    if (programa.isEmpty())
        throw Exception(QStringLiteral("No hay una calculadora configurada: indique su programa, con la ruta completa, "
                                       "en la variable %1.")
                            .arg(QLatin1String(VariableCalculadora)));
    // A bare name such as "calc.exe" is refused, so what starts does not depend on the search path
    // or the current folder.
    if (!QDir::isAbsolutePath(programa))
        throw Exception(QStringLiteral("La calculadora debe indicarse con su ruta completa en la variable %1: %2.")
                            .arg(QLatin1String(VariableCalculadora), programa));
    if (!Launcher::startProgram(programa, {}))
        throw Exception(QStringLiteral("No fue posible iniciar la calculadora %1.").arg(programa));
}

void TfrmFormaMaestro::ImgVorliXClick(QObject* /*Sender*/)
{
    const TEstadoModulo& modulo = Modulo();
    const TCursorAlTerminar cursor(this);
    // The dialog is a local object: showModal blocks until it is closed, and it is destroyed on
    // return.
    TFrmGnAcerc acerca(this);
    acerca.PGn_Acercade(TituloForma(), modulo.gStPrograma, modulo.gStAcercaDe2, modulo.gStAcercaDe1, gStSvrDate,
                        gStSvrVersion);
    acerca.showModal();
}

void TfrmFormaMaestro::AcercadeVorliX1Click(QObject* /*Sender*/)
{
    ImgVorliXClick(ImgVorlix);
}

void TfrmFormaMaestro::ActualizarGlifoNotas()
{
    NotasVorlix->ActualizarGlifoNotas();
}

// Restores the task administrator's window first and activates it second, because a minimized
// window has to be restored before activating it is of use. The handle of this form goes along as
// the window that gives up the activation.
void TfrmFormaMaestro::MostrarAdmonTareas()
{
    const TEstadoModulo& modulo = Modulo();
    TaskAdministrator::sendMessage(quintptr(modulo.gInHandleAdmon), WM_SYSCOMMAND, SC_RESTORE, 0);
    TaskAdministrator::sendMessage(quintptr(modulo.gInHandleAdmon), WM_ACTIVATE, WA_ACTIVE, quintptr(winId()));
}
