/*
 * Gives the current record of a master form a workflow task, or moves the task it already has,
 * through the workflow service. "Aplicar" drives it: WFRegistrarSecuencial checks the destination
 * and obtains a key when there is no task yet, the record is posted, and WFEjecutarTransicion then
 * talks to the service. FWFNewCasCont links the two halves: filled means a new task, null means a
 * move. The combo and FWFProcEsta are parallel lists and must change together. FTemporal is one
 * query dataset shared by the whole panel, so each reader copies its values out and closes it
 * before another query starts.
 */
#include "services/TFrameWorkFlow.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "framework/data/SDataSource.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxFlags.h"
#include "services/ConsultaTemporal.h"
#include "services/ServiceSoap.h"
#include "services/TFrmWfArchivos.h"
#include "services/TFrmWfObserva.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {

const QString SinDestino = QStringLiteral("No Ha Seleccionado Un Destino Para La Tarea");

bool editando(const DataSet& registro)
{
    return registro.state() == DataSetState::Edit || registro.state() == DataSetState::Insert;
}

// Empty and null both count as 0, which is how the rest of the panel recognises a record without a
// task.
int entero(const Variant& valor)
{
    return valor.isEmptyOrNull() ? 0 : valor.toInt();
}

// The letter that precedes a field's value in a validation parameter. Types not listed here travel
// as text, "S".
QString letraTipo(FieldType tipo)
{
    switch (tipo) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("D");
    case FieldType::Float:
        return QStringLiteral("F");
    case FieldType::Smallint:
    case FieldType::Integer:
        return QStringLiteral("I");
    default:
        return QStringLiteral("S");
    }
}

} // namespace

// Accepts only the digits 0 to 9, so "12" passes while "", "-1" and the closing destination "A" do
// not. Callers rely on this to skip validations and documents for destinations that are not
// numbered processes.
bool TFrameWorkFlow::EsNumero(const QString& Texto)
{
    return !Texto.isEmpty() && std::all_of(Texto.begin(), Texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

TFrameWorkFlow::TFrameWorkFlow(QWidget* Owner) : QFrame(Owner)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrameWorkFlow"));
    Component::setClassName(this, QStringLiteral("TFrameWorkFlow"));
    Component::setOwner(this, Owner);
    setFixedSize(719, 101);
    // Typed text would have no matching entry in FWFProcEsta, so the user can only pick from the
    // list.
    WCBProNext->setEditable(false);
    connectGuarded(WBtnAplica, &QPushButton::clicked, this, [this] { WBtnAplicaClick(WBtnAplica); });
    connectGuarded(WBtnVerObs, &QPushButton::clicked, this, [this] { WBtnVerObsClick(WBtnVerObs); });
    connectGuarded(WBtnAdjuntos, &QPushButton::clicked, this, [this] { WBtnAdjuntosClick(WBtnAdjuntos); });
    connectGuarded(WBtnVerDocu, &QPushButton::clicked, this, [this] { WBtnVerDocuClick(WBtnVerDocu); });
}

// The source is held in a QPointer, which turns null when the source is destroyed; Registro then
// returns null and its callers have to test for it.
void TFrameWorkFlow::setDataSource(SDataSource* DataSource, bool EsDetalle)
{
    FDataSource = DataSource;
    gBoEsDeta = EsDetalle;
}

void TFrameWorkFlow::MostrarFlujo(const QString& CodFluj, const QString& NomFluj, const QString& CodProc,
                                  const QString& NomProc)
{
    WEdtCodFluj->setText(CodFluj);
    WEdtNomFluj->setText(NomFluj);
    WEdtCodProc->setText(CodProc);
    WEdtNomProc->setText(NomProc);
}

DataSet* TFrameWorkFlow::Registro() const
{
    return FDataSource ? FDataSource->dataSet() : nullptr;
}

// A missing dataset or a missing field reads as null instead of raising, so the panel also works
// on forms whose record lacks CAS_CONT, COD_EMPL or NRO_CONT.
Variant TFrameWorkFlow::ValorRegistro(const QString& Campo) const
{
    const DataSet* registro = Registro();
    const Field* campo = registro ? registro->findField(Campo) : nullptr;
    return campo ? campo->value() : Variant::null();
}

double TFrameWorkFlow::EmpleadoRegistro() const
{
    const Variant empleado = ValorRegistro(QStringLiteral("COD_EMPL"));
    return empleado.isEmptyOrNull() ? 0 : empleado.toDouble();
}

// The company code travels in the application's tag; 0 when the panel has no application.
int TFrameWorkFlow::Empresa() const
{
    const Application* aplicacion = Application::of(this);
    return aplicacion ? aplicacion->tag() : 0;
}

// Every step binds anew to the address of the company's workflow service.
std::shared_ptr<ServiceSoap> TFrameWorkFlow::Servicio()
{
    return GetServiceSoap(false, WFObtenerUrlServicio());
}

// The address is read once and kept for the life of the panel. A blank result is not kept as an
// answer: the next call queries again. The company is not part of the cached value, so a later
// change of company would not change the address.
QString TFrameWorkFlow::WFObtenerUrlServicio()
{
    if (Text::trim(FUrlWebService).isEmpty()) {
        ConsultaTemporal::Abrir(*FTemporal,
                                QStringLiteral("SELECT WES_URLU FROM GN_WEBSE WHERE COD_EMPR = :P_COD_EMPR AND TIP_SERV = 'W'"),
                                {{QStringLiteral("P_COD_EMPR"), Empresa()}});
        FUrlWebService = FTemporal->fieldByName(QStringLiteral("WES_URLU")).asString();
        FTemporal->close();
    }
    return FUrlWebService;
}

// The employee linked to the user in GN_USUAR wins; the one handed over by the master form is used
// only when that is missing, and 0 when neither exists. The value is copied before the close
// because FTemporal is reused by other queries.
double TFrameWorkFlow::WFObtenerCodEmpl()
{
    ConsultaTemporal::Abrir(*FTemporal,
                            QStringLiteral(" SELECT COD_EMPL FROM GN_USUAR  WHERE COD_USUA = ") + SqlLiteral::text(FCodiUsua));
    const Variant empleado = FTemporal->isEmpty() ? Variant::null() : FTemporal->fieldByName(QStringLiteral("COD_EMPL")).value();
    FTemporal->close();
    if (!empleado.isEmptyOrNull())
        return empleado.toDouble();
    return FWFCodEmpl.isEmptyOrNull() ? 0 : FWFCodEmpl.toDouble();
}

// Entries are separated by commas and their four parts by "|". For "3|x|7|Revisar" the combo shows
// "Revisar" and FWFProcEsta gets "3_7"; the second part is not used.
void TFrameWorkFlow::WFCargarProcesos(qint16 pCodFluj)
{
    const QString destinos =
        Servicio()->getSiguientesProcesosTarea(Empresa(), WFObtenerCodEmpl(), entero(FCasCont), pCodFluj, 0);
    WCBProNext->clear();
    FWFProcEsta.clear();
    for (const QString& entrada : destinos.split(u',')) {
        const QStringList campos = entrada.split(u'|');
        // Skipping before either list is touched keeps their positions equal. It also covers an
        // empty answer, which splits into a single entry with one part.
        if (campos.size() != 4)
            continue;
        WCBProNext->addItem(campos.at(3));
        FWFProcEsta.append(campos.at(0) + u'_' + campos.at(2));
    }
    // No destination is preselected, so the user has to choose one before Destino accepts the
    // step.
    WCBProNext->setCurrentIndex(-1);
}

// Splits at the first underscore: "3_7" gives process "3" and state "7". Both are copies, so
// callers can still use them after WFCargarProcesos has emptied the lists.
void TFrameWorkFlow::Destino(QString& Proceso, QString& Estado) const
{
    const int indice = WCBProNext->currentIndex();
    if (indice < 0 || indice >= FWFProcEsta.size())
        throw Exception(SinDestino);
    const QString& destino = FWFProcEsta.at(indice);
    const qsizetype guion = destino.indexOf(u'_');
    Proceso = destino.left(guion);
    Estado = destino.mid(guion + 1);
}

// The order matters: the old key is remembered before it can be overwritten, and the record is
// posted before the service is called. For example, with no task yet, destination "3_7" and key
// 120 from the server, the record is saved with CAS_CONT 120 and then newTarea receives 120, 3 and
// 7. An exception in the first half leaves the service without any new task or move.
void TFrameWorkFlow::WBtnAplicaClick(QObject* /*Sender*/)
{
    DataSet* registro = Registro();
    FCasContAnterior = ValorRegistro(QStringLiteral("CAS_CONT"));
    WFRegistrarSecuencial();
    // Writing the key may itself have opened the record for editing, and both WFNuevaTarea and
    // WFCambiarProceso refuse a record that is still being edited.
    if (registro && editando(*registro))
        registro->post();
    WFEjecutarTransicion();
}

// First half of "Aplicar". Without a flow or a CAS_CONT field it does nothing; otherwise it needs
// a selected destination and, for a numbered process, passing the "B" validations before any key
// is requested.
void TFrameWorkFlow::WFRegistrarSecuencial()
{
    // A key left from an earlier click would send WFEjecutarTransicion down the new-task path
    // again.
    FWFNewCasCont = Variant::null();
    DataSet* registro = Registro();
    Field* casCont = registro ? registro->findField(QStringLiteral("CAS_CONT")) : nullptr;
    if (FCodFluj.isEmptyOrNull() || !casCont)
        return;
    QString proceso;
    QString estado;
    Destino(proceso, estado);
    if (EsNumero(proceso))
        WFValidarEvento(QStringLiteral("B"));
    // The record already has a task, so FWFNewCasCont stays null and the second half moves that
    // task.
    if (entero(FCasCont) != 0)
        return;
    WFAsignarCasCont();
    // On a flow of new records the key goes into the record itself. On a flow of existing records
    // the record keeps its key, and the new task is linked to it through WF_NTARX.
    if (!FWFRegExis) {
        if (!editando(*registro))
            registro->edit();
        casCont->setValue(FWFNewCasCont);
        return;
    }
    if (casCont->isNull())
        throw Exception(QStringLiteral("El Flujo Seleccionado es de Registro Anterior, pero el Registro Anterior No "
                                       "Posee Secuencial de WorkFlow"));
    WFActualizarDependencias(casCont->value(), FWFNewCasCont);
}

// The server hands out the next CAS_CONT for WF_NTARE; -1 is its signal for a duplicate and stops
// the step before the record is changed.
void TFrameWorkFlow::WFAsignarCasCont()
{
    std::vector<Variant> argumentos = {Variant::arrayOf({0, QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")})};
    const Variant clave = FConnection->appServer().invoke(QStringLiteral("GenerarRMT"), argumentos);
    if (clave.toInt() == -1)
        throw Exception(QStringLiteral("Registro duplicado en WF_NTARE, por favor revise la asignación de secuenciales "
                                       "en GN_CORMT."));
    FWFNewCasCont = clave.toInt();
}

// The first element is the statement and the rest are its parameter values, in the order they
// appear in it. A result other than 0 is a failure, and the call leaves its message in the third
// argument, which is why the arguments are kept in a variable.
void TFrameWorkFlow::EjecutarSQL(const std::vector<Variant>& Valores)
{
    std::vector<Variant> argumentos = {Variant::arrayOf(Valores), Variant::arrayOf(std::vector<Variant>{}), QString()};
    if (FConnection->appServer().invoke(QStringLiteral("EjecutarSQL"), argumentos).toInt() != 0)
        throw Exception(argumentos[2].toString());
}

// Links the new task to the existing one. With Anterior 15 and Nueva 40 the row holds CAS_CONT 15
// and CAS_DEPE 40. Rows already depending on 40 are deleted first, so the key does not end up with
// an older link beside the new one. The time stamp comes from the server, not from this machine's
// clock.
void TFrameWorkFlow::WFActualizarDependencias(const Variant& Anterior, const Variant& Nueva)
{
    EjecutarSQL({QStringLiteral("DELETE FROM WF_NTARX WHERE CAS_DEPE = :CASDEPE"), Nueva});
    std::vector<Variant> ninguno;
    const Variant fecha = FConnection->appServer().invoke(QStringLiteral("BuscarFechaServidor"), ninguno);
    EjecutarSQL({QStringLiteral("INSERT INTO WF_NTARX (ACT_USUA, ACT_HORA, ACT_ESTA, CAS_CONT, CAS_DEPE) VALUES "
                                "(:ACTUSUA, :ACTHORA, 'A', :CASCONT, :CASDEPE)"),
                 FCodiUsua, fecha, Anterior, Nueva});
}

// Second half of "Aplicar". The "A" validations and the document run only after the service has
// accepted the task or move, so a failing "A" validation reports an error but does not undo it.
void TFrameWorkFlow::WFEjecutarTransicion()
{
    if (FCodFluj.isEmptyOrNull())
        return;
    QString proceso;
    QString estado;
    Destino(proceso, estado);
    if (!FWFNewCasCont.isEmptyOrNull())
        WFNuevaTarea(proceso, estado);
    else if (!WFCambiarProceso(proceso, estado))
        return;
    // Tests the copied code because the combo has been cleared or reloaded by now. The process
    // shown in the panel has not changed, so "A" is checked against the same process as "B".
    if (EsNumero(proceso)) {
        WFValidarEvento(QStringLiteral("A"));
        WFGenerarDocumento();
    }
}

// Registers the task under FWFNewCasCont. By this point the record may already carry that key, so
// both ways of failing, an exception and a false answer, go through WFDevolverCasCont before the
// error reaches the user.
void TFrameWorkFlow::WFNuevaTarea(const QString& Proceso, const QString& Estado)
{
    DataSet* registro = Registro();
    if (registro && editando(*registro))
        throw Exception(QStringLiteral("El Registro No Ha Sido Guardado. Guarde El Registro Para Aplicar el WorkFlow"));
    const auto observaciones = std::make_unique<TFrmWfObserva>(this);
    // The dialog's result is not consulted here, unlike in WFCambiarProceso: closing it in any way
    // continues with whatever text it holds.
    observaciones->showModal();
    bool registrada = false;
    try {
        registrada = Servicio()->newTarea(FWFNewCasCont.toInt(), WFObtenerCodEmpl(), FCodFluj.toInt(),
                                          strToIntDef(Proceso, 0), strToIntDef(Estado, 0),
                                          observaciones->MmObserva->toPlainText(), Empresa(), EmpleadoRegistro(),
                                          varToStr(ValorRegistro(QStringLiteral("NRO_CONT"))));
    } catch (...) {
        WFDevolverCasCont();
        throw;
    }
    if (!registrada) {
        WFDevolverCasCont();
        throw Exception(QStringLiteral("El servicio de flujos de trabajo no registró la tarea %1; el registro queda sin "
                                       "ella.")
                            .arg(FWFNewCasCont.toInt()));
    }
    // For a detail dataset only the selection is cleared and FCasCont is left alone, so the key of
    // one row is not taken as the task of the next. For a master record an empty FCasCont adopts
    // the new key before the destinations are reloaded, since WFCargarProcesos asks for those of
    // FCasCont.
    if (gBoEsDeta) {
        WCBProNext->setCurrentIndex(-1);
    } else {
        if (FCasCont.isEmptyOrNull())
            FCasCont = FWFNewCasCont;
        WFCargarProcesos(qint16(entero(FCodFluj)));
        WBtnAplica->setEnabled(false);
    }
    // The message takes the title of the window that owns the data source; it stays empty when the
    // owner is not a widget.
    const QObject* forma = FDataSource ? Component::owner(FDataSource) : nullptr;
    const auto* ventana = qobject_cast<const QWidget*>(forma);
    Dialogs::messageBox(QStringLiteral("Su tarea ha sido registrada"), ventana ? ventana->windowTitle() : QString(),
                        MB_OK | MB_ICONINFORMATION);
}

// A record that took the new key on a flow of new records gets its former key back, so that no
// record names a task the service does not have. On a flow of existing records the record kept
// its own key.
void TFrameWorkFlow::WFDevolverCasCont()
{
    DataSet* registro = Registro();
    Field* casCont = registro ? registro->findField(QStringLiteral("CAS_CONT")) : nullptr;
    // Comparing with the new key makes sure only a value written by this attempt is replaced.
    if (FWFRegExis || !casCont || casCont->value() != FWFNewCasCont)
        return;
    if (!editando(*registro))
        registro->edit();
    // The record was posted with the new key before the service was called, so the restored value
    // has to be posted too. A former value that was never assigned is written as null.
    casCont->setValue(FCasContAnterior.isEmpty() ? Variant::null() : FCasContAnterior);
    registro->post();
}

// A move the user does not confirm ends the step: nothing goes to the service.
bool TFrameWorkFlow::WFCambiarProceso(const QString& Proceso, const QString& Estado)
{
    DataSet* registro = Registro();
    if (registro && editando(*registro))
        throw Exception(QStringLiteral("El Registro No Ha Sido Guardado. Guarde El Registro Para Aplicar el WorkFlow"));
    const auto observaciones = std::make_unique<TFrmWfObserva>(this);
    if (observaciones->showModal() != mrOk)
        return false;
    // Destination "A" closes the task and is sent as process 0, state 0. Other codes are
    // converted, with 0 for text that is not a number.
    const bool cierre = Proceso == u"A";
    if (!Servicio()->setTransicion(entero(FCasCont), WFObtenerCodEmpl(), cierre ? 0 : strToIntDef(Proceso, 0),
                                   cierre ? 0 : strToIntDef(Estado, 0), observaciones->MmObserva->toPlainText()))
        throw Exception(QStringLiteral("El servicio de flujos de trabajo no movió la tarea %1 al destino elegido.")
                            .arg(entero(FCasCont)));
    // After the move the task has different destinations, so the old list would offer steps that
    // belong to the previous process.
    WFCargarProcesos(qint16(entero(FCodFluj)));
    return true;
}

// Runs the validations the service lists for the shown flow and process, "B" before the step and
// "A" after it. In "12;COD_EMPL,5|14", validation 12 takes two parameters and 14 takes none. They
// run in order, and the first that fails raises its message from WF_NPPVA, so later ones are not
// tried. Without a record, or with a flow or process that is not a number, nothing is checked.
void TFrameWorkFlow::WFValidarEvento(const QString& Evento)
{
    if (!Registro() || !EsNumero(WEdtCodFluj->text()) || !EsNumero(WEdtCodProc->text()))
        return;
    const auto servicio = Servicio();
    const QString validaciones =
        servicio->getValidacionesQuivera(WEdtCodFluj->text().toInt(), WEdtCodProc->text().toInt(), Evento);
    for (const QString& entrada : validaciones.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype puntoYComa = entrada.indexOf(u';');
        // Without a semicolon the position is -1, and left(-1) returns the whole entry as the
        // code.
        const QString codigo = entrada.left(puntoYComa);
        QStringList valores;
        if (puntoYComa >= 0)
            for (const QString& especificacion : entrada.mid(puntoYComa + 1).split(u','))
                valores.append(WFValorParametro(especificacion));
        if (servicio->validarFuncionString(EmpleadoRegistro(), strToIntDef(codigo, 0), valores))
            continue;
        ConsultaTemporal::Abrir(*FTemporal,
                                QStringLiteral("SELECT * FROM WF_NPPVA WHERE COD_FLUJ = :P_COD_FLUJ AND COD_PROC = "
                                               ":P_COD_PROC AND COD_VALI = :P_COD_VALI"),
                                {{QStringLiteral("P_COD_FLUJ"), FCodFluj},
                                 {QStringLiteral("P_COD_PROC"), FCodProc},
                                 {QStringLiteral("P_COD_VALI"), strToIntDef(codigo, 0)}});
        const QString mensaje = Text::trim(FTemporal->isEmpty() ? QString() : FTemporal->fieldByName(QStringLiteral("MEN_VALI")).asString());
        FTemporal->close();
        throw Exception(mensaje.isEmpty()
                            ? QStringLiteral("Validaciones de WorkFlow: No hay mensaje para la validación [") + codigo + u']'
                            : mensaje);
    }
}

// Resolves one parameter in three ways. A field name gives type letter and value: an integer 25
// becomes "I|25", the date 5 March 2024 "D|05032024", a null text "S|". Text without a colon
// passes unchanged. Otherwise each ":FIELD" is replaced by its literal, so "E = :COD_EMPL" becomes
// "E = 25". It needs a record, which WFValidarEvento has checked.
QString TFrameWorkFlow::WFValorParametro(const QString& Especificacion) const
{
    const DataSet* registro = Registro();
    if (const Field* campo = registro->findField(Text::trim(Especificacion))) {
        QString valor;
        if (!campo->isNull())
            valor = FieldTypes::isTemporal(campo->dataType()) ? campo->asDateTime().toQDateTime().toString(QStringLiteral("ddMMyyyy"))
                                               : campo->asString();
        return letraTipo(campo->dataType()) + u'|' + valor;
    }
    if (!Especificacion.contains(u':'))
        return Especificacion;
    // A marker runs up to the next white space, so a field name must be followed by a space or the
    // end of the text. A name the record does not have is replaced by nothing.
    static const QRegularExpression marcador(QStringLiteral(":(\\S*)"));
    QString resultado;
    qsizetype desde = 0;
    for (const QRegularExpressionMatch& m : marcador.globalMatch(Especificacion)) {
        resultado += Especificacion.mid(desde, m.capturedStart() - desde);
        if (const Field* campo = registro->findField(m.captured(1)))
            resultado += WFLiteralCampo(*campo);
        desde = m.capturedEnd();
    }
    return resultado + Especificacion.mid(desde);
}

// Dates become "[05/03/2024]" without their time, or an empty text when null. A decimal comma
// turns into a point, so "3,5" is written as "3.5" whatever the regional settings.
QString TFrameWorkFlow::WFLiteralCampo(const Field& Campo)
{
    switch (Campo.dataType()) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Campo.isNull() ? QString()
                              : u'[' + Campo.asDateTime().toQDateTime().toString(QStringLiteral("dd/MM/yyyy")) + u']';
    case FieldType::Float:
        return Campo.asString().replace(u',', u'.');
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return SqlLiteral::text(Campo.asString());
    default:
        return Campo.asString();
    }
}

void TFrameWorkFlow::WFGenerarDocumento()
{
    const auto servicio = Servicio();
    // The conditions are asked in order: a document is created only if this process calls for one
    // and the task has none yet, so repeating the step does not create a second.
    if (servicio->genDocumento(WEdtCodFluj->text().toInt(), WEdtCodProc->text().toInt())
        && !servicio->existsDocumento(entero(FCasCont)))
        servicio->newDocumento(entero(FCasCont), WFObtenerCodEmpl());
}

void TFrameWorkFlow::WBtnVerDocuClick(QObject* /*Sender*/)
{
    WFVerDocumento();
}

// The viewer is a web address from the database: only an http or https link is opened.
void TFrameWorkFlow::WFVerDocumento()
{
    if (FWFCodEmpl.isEmptyOrNull())
        return;
    ConsultaTemporal::Abrir(*FTemporal, QStringLiteral("SELECT COD_EMPL FROM WF_NTARE WHERE CAS_CONT = :P_CAS_CONT"),
                            {{QStringLiteral("P_CAS_CONT"), entero(FCasCont)}});
    const double solicitante = FTemporal->isEmpty() ? 0 : FTemporal->fieldByName(QStringLiteral("COD_EMPL")).asFloat();
    FTemporal->close();
    Servicio()->generarDocumento(entero(FCasCont), Empresa(), FWFCodEmpl.toDouble(), solicitante);
    ConsultaTemporal::Abrir(*FTemporal, QStringLiteral(" SELECT WUE_URLU FROM GN_WEBSE  WHERE TIP_SERV = 'A' "));
    const QString visor = FTemporal->isEmpty() ? QString() : FTemporal->fieldByName(QStringLiteral("WUE_URLU")).asString();
    FTemporal->close();
    const QString documento = visor + QStringLiteral("Acto_N_") + floatToStr(solicitante) + QStringLiteral(".pdf");
    // With no viewer configured the text is a bare file name without a scheme, so that case also
    // ends in the error instead of reaching the shell.
    const QString esquema = QUrl(documento).scheme().toLower();
    if (esquema != u"http" && esquema != u"https")
        throw Exception(QStringLiteral("El visor de documentos no tiene una dirección http o https: \"%1\"").arg(documento));
    Launcher::shellOpen(documento);
}

// Reuses the form that asks for observations as a viewer: the text is locked and the cancel button
// hidden because there is nothing to discard.
void TFrameWorkFlow::WBtnVerObsClick(QObject* /*Sender*/)
{
    const auto observaciones = std::make_unique<TFrmWfObserva>(this);
    observaciones->MmObserva->setPlainText(FWFObserva);
    observaciones->MmObserva->setReadOnly(true);
    observaciones->BtnCancelar->hide();
    observaciones->showModal();
}

void TFrameWorkFlow::WBtnAdjuntosClick(QObject* /*Sender*/)
{
    WFCargarAdjuntos();
}

// The rows are copied into a list so that FTemporal is closed before the attachments window opens
// and is free for other queries.
QList<TArchivoFlujo> TFrameWorkFlow::WFLeerAdjuntos()
{
    ConsultaTemporal::Abrir(*FTemporal,
                            QStringLiteral("SELECT COD_EMPR, COD_EMPL, COD_PROG, RMT_ARCH, NOM_PRAR, NOM_ARCH FROM GN_ARCHI "
                                           "WHERE COD_EMPR = :P_COD_EMPR  AND RMT_REGI = :P_RMT_REGI  AND COD_MODU = 'WF'"),
                            {{QStringLiteral("P_COD_EMPR"), Empresa()}, {QStringLiteral("P_RMT_REGI"), entero(FCasCont)}});
    QList<TArchivoFlujo> archivos;
    for (FTemporal->first(); !FTemporal->eof(); FTemporal->next())
        archivos.append({FTemporal->fieldByName(QStringLiteral("NOM_PRAR")).asString(),
                         FTemporal->fieldByName(QStringLiteral("NOM_ARCH")).asString(),
                         FTemporal->fieldByName(QStringLiteral("RMT_ARCH")).asString()});
    FTemporal->close();
    return archivos;
}

void TFrameWorkFlow::WFCargarAdjuntos()
{
    if (FCodFluj.isEmptyOrNull() || FCodProc.isEmptyOrNull())
        return;
    const QList<TArchivoFlujo> archivos = WFLeerAdjuntos();
    const auto ventana = std::make_unique<TFrmWfArchivos>(this);
    ventana->CargarDatos(archivos);
    ventana->showModal();
}
