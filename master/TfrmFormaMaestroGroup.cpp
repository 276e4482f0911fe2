/*
 * Deletes or updates the whole selection of the master query, either record by record through the
 * dataset or with one SQL statement executed on the application server. The statement route builds
 * the text, gathers its parameter values, asks the user, calls EjecutarSQL, writes an audit row
 * and closes the master dataset, in that order. The record route walks the dataset instead, so the
 * dataset's own events run for the rows. The audit row goes through CdsTemporal, a dataset shared
 * with the menu and help code, so whatever it held open is lost. The form's clean-up and its Tab
 * key handling are here too.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "master/TCursorAlTerminar.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "services/TFrmGnUpdate.h"
#include "services/TSentenciaGrupo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

const QString SinPermisoBorrado = QStringLiteral("Usuario No Tiene Permiso De Borrado");
// LogRegistro2Click also shows this text when the master query is not of a single table, not just
// when the right is missing.
const QString SinPermisoActualizacion = QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo");
const QString PreguntaActualizacion = QStringLiteral("Realmente Desea Actualizar Toda La Selección?");

// The table a group statement works on: the word after DELETE (and its FROM) or after UPDATE.
QString tablaDeSentencia(const QString& Statement, const QString& Operation)
{
    // The patterns hold upper case only because the statement is upper-cased before matching. The
    // \s+ also spans line breaks, which matters because GenerarSqlBorrado puts DELETE and the
    // table on separate lines. "delete from gn_x where a = 1" gives GN_X.
    static const QRegularExpression borrado(QStringLiteral("\\bDELETE\\s+(?:FROM\\s+)?([^\\s]+)"));
    static const QRegularExpression actualizacion(QStringLiteral("\\bUPDATE\\s+([^\\s]+)"));
    // Any operation other than "D" is searched as an UPDATE; the update command logs itself as
    // "E".
    const QRegularExpressionMatch hallado =
        (Operation == u"D" ? borrado : actualizacion).match(Text::upperCase(Statement));
    return hallado.hasMatch() ? hallado.captured(1) : QString();
}

} // namespace

// Asks the server for the time, so stamps from different workstations share one clock. Each call
// is a server request.
DateTime TfrmFormaMaestro::FechaServidor()
{
    std::vector<Variant> ninguno;
    return DCOMCnction->appServer().invoke(QStringLiteral("BuscarFechaServidor"), ninguno).toDateTime();
}

int TfrmFormaMaestro::EjecutarSQL(const std::vector<Variant>& Valores, QString& Mensaje)
{
    // The third argument is an output: the server leaves its message there and it is read back
    // after the call. Callers take a result of 1 as failure.
    std::vector<Variant> argumentos = {Variant::arrayOf(Valores), Variant(), QString()};
    const int resultado = DCOMCnction->appServer().invoke(QStringLiteral("EjecutarSQL"), argumentos).toInt();
    Mensaje = argumentos[2].toString();
    return resultado;
}

// Gives an empty text when the master is not a ClientDataSet, so callers need no cast of their
// own.
QString TfrmFormaMaestro::ComandoMaestro() const
{
    const auto* maestro = qobject_cast<const ClientDataSet*>(DatasetMaestro());
    return maestro ? maestro->commandText() : QString();
}

// Builds the argument list for EjecutarSQL: the statement at index 0, then its values in the order
// ValoresEnOrden gives them. Values passed in win over the master's parameters of the same name.
// With P_A passed in and P_A and P_B on the master, P_A keeps the passed value and P_B is taken
// from the master.
std::vector<Variant> TfrmFormaMaestro::SentenciaConValores(const QString& Sentencia, const Params& Valores) const
{
    Params todos = Valores;
    if (const auto* maestro = qobject_cast<const ClientDataSet*>(DatasetMaestro()))
        for (int i = 0; i < maestro->params().count(); ++i)
            if (const Param& propio = maestro->params().at(i); !todos.findParam(propio.name()))
                todos.createParam(propio.name(), propio.dataType()).setValue(propio.value());
    std::vector<Variant> valores = {Sentencia};
    for (Variant& valor : TSentenciaGrupo::ValoresEnOrden(Sentencia, todos))
        valores.push_back(std::move(valor));
    return valores;
}

// Serves the datasets registered in ListaBeforePost and ignores others. It stamps the server time
// first, so the handler that was there before already sees ACT_HORA filled.
void TfrmFormaMaestro::BeforePostMaestro(::DataSet& DataSet)
{
    const auto entrada = std::find_if(ListaBeforePost.begin(), ListaBeforePost.end(),
                                      [&](const TEntradaBeforePost& e) { return e.DataSet == &DataSet; });
    if (entrada == ListaBeforePost.end())
        return;
    if (Field* hora = DataSet.findField(QStringLiteral("ACT_HORA")))
        hora->setAsDateTime(FechaServidor());
    if (entrada->BeforePostAnterior)
        entrada->BeforePostAnterior(DataSet);
}

void TfrmFormaMaestro::GenerarSqlBorrado(StringList& Lines)
{
    Lines.add(QStringLiteral(" DELETE "));
    if (!qobject_cast<SClientDataSet*>(DatasetMaestro()))
        return;
    const QString consulta = ComandoMaestro();
    // This check comes before the parsing, so that no DELETE is built from a query that joins
    // tables.
    TSentenciaGrupo::ExigirTablaUnica(consulta);
    const TSentenciaGrupo sentencia(consulta);
    Lines.add(sentencia.Tabla() + u' ' + sentencia.Condicion());
}

void TfrmFormaMaestro::RegistrarLogGrupo(const QString& Statement, const QString& Operation)
{
    // Closes the dataset on every way out, including the exception swallowed below.
    const ScopeExit cerrar([this] { CdsTemporal->close(); });
    try {
        CdsTemporal->close();
        CdsTemporal->setCommandText(QString());
        // The condition is never true, so the query brings the columns without rows and the append
        // works on an empty set.
        CdsTemporal->setCommandText(QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0"));
        CdsTemporal->open();
        CdsTemporal->append();
        const Fields& columnas = CdsTemporal->fields();
        // The columns are filled by position: operation, user, server time, table and statement. A
        // change in the column order of GN_LOGBO would put values in the wrong places.
        columnas[0].setAsString(Operation);
        columnas[1].setAsString(Modulo().gStUsuario);
        columnas[2].setAsDateTime(FechaServidor());
        columnas[3].setAsString(tablaDeSentencia(Statement, Operation));
        columnas[4].setAsString(Statement);
        CdsTemporal->post();
        CdsTemporal->applyUpdates(-1);
    } catch (const Exception&) {
        // The group change is done; a row the audit could not take does not undo it.
    }
}

// Every record gets its own question through BeforeDeleteMaestro; a Cancel there ends the loop
// silently and leaves the records already deleted.
void TfrmFormaMaestro::LogRegistro1Click(QObject* /*Sender*/)
{
    if (Modulo().gStPermBorrar == u"N") {
        Dialogs::messageDlg(SinPermisoBorrado, mtWarning, mbOK);
        return;
    }
    if (Dialogs::messageDlg(QStringLiteral("Realmente Desea Borrar Toda La Selección ?"), mtConfirmation, mbOK | mbNo)
        != mrOk)
        return;
    ::DataSet& maestro = *DatasetMaestro();
    // The loop has no next() because deleting a record leaves the cursor on the one that follows;
    // a next() would skip every second record.
    maestro.first();
    while (!maestro.eof())
        maestro.deleteRecord();
}

void TfrmFormaMaestro::LogGeneral1Click(QObject* /*Sender*/)
{
    if (Modulo().gStPermBorrar == u"N") {
        Dialogs::messageBox(SinPermisoBorrado, TituloForma(), MB_OK | MB_ICONWARNING);
        return;
    }
    // The statement and its values are prepared before the question, so a query that cannot be
    // turned into a DELETE fails before the user is asked. No extra values are passed; the
    // parameters come from the master alone.
    StringList lineas;
    GenerarSqlBorrado(lineas);
    const QString sentencia = Text::trim(lineas.text());
    const std::vector<Variant> valores = SentenciaConValores(sentencia, Params());
    if (Dialogs::messageBox(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), TituloForma(),
                            MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    QString mensaje;
    if (EjecutarSQL(valores, mensaje) == 1)
        throw Exception(QStringLiteral("Error al borrar los Registros seleccionados: \r") + mensaje);
    // Logged only once the server has accepted the delete. Closing the master afterwards keeps the
    // deleted rows from staying on screen.
    RegistrarLogGrupo(sentencia, QStringLiteral("D"));
    DatasetMaestro()->close();
}

// Answers instead of raising, so that LogRegistro2Click can show its own warning.
bool TfrmFormaMaestro::EsTablaUnica() const
{
    return TSentenciaGrupo::EsTablaUnica(ComandoMaestro());
}

void TfrmFormaMaestro::LogRegistro2Click(QObject* /*Sender*/)
{
    if (Modulo().gStPermEditar == u"N" || !EsTablaUnica()) {
        Dialogs::messageBox(SinPermisoActualizacion, TituloForma(), MB_OK | MB_ICONWARNING);
        return;
    }
    const TCursorAlTerminar cursor(this);
    TFrmGnUpdate dialogo(this);
    TCambiosGrupo cambios;
    // The conditions stop at the first that holds: a cancelled dialog asks no question, and an
    // empty list of changes leaves the dataset untouched even after the user accepts.
    if (!dialogo.FboGn_EstructurarCambios(Lista, cambios)
        || Dialogs::messageBox(PreguntaActualizacion, TituloForma(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK
        || cambios.isEmpty())
        return;
    // Lets pending events, such as repainting where the dialog was, be handled before the loop
    // occupies the thread.
    if (Application* application = Application::of(this))
        application->processMessages();
    ::DataSet& maestro = *DatasetMaestro();
    maestro.disableControls();
    {
        // Each disableControls needs its enableControls, also when a post raises; otherwise the
        // bound controls would stay frozen.
        const ScopeExit habilitar([&maestro] { maestro.enableControls(); });
        // Each record is edited and posted by itself, so an exception midway leaves the earlier
        // ones already posted.
        for (maestro.first(); !maestro.eof(); maestro.next()) {
            maestro.edit();
            for (const TCambioCampo& cambio : cambios)
                maestro.fieldByName(cambio.Campo).setAsString(cambio.Valor);
            maestro.post();
        }
    }
    maestro.close();
}

// The statement goes only for a query of one table; its parameters are checked before the
// question, so that nothing is asked that cannot be sent.
void TfrmFormaMaestro::LogGeneral2Click(QObject* /*Sender*/)
{
    if (Modulo().gStPermEditar == u"N") {
        Dialogs::messageBox(SinPermisoActualizacion, TituloForma(), MB_OK | MB_ICONWARNING);
        return;
    }
    TSentenciaGrupo::ExigirTablaUnica(ComandoMaestro());
    const TCursorAlTerminar cursor(this);
    TFrmGnUpdate dialogo(this);
    QString sentencia;
    Params valores;
    if (!dialogo.FboGn_EstructurarUpdate(Lista, *DatasetMaestro(), sentencia, valores))
        return;
    sentencia = Text::trim(sentencia);
    valores.createParam(QStringLiteral("PST_COD_USUA"), FieldType::String).setValue(Modulo().gStUsuario);
    // The time stays unset until the user has answered. The reference is used after another
    // createParam, so it relies on Params keeping its elements in place.
    Param& hora = valores.createParam(QStringLiteral("PDT_ACT_HORA"), FieldType::DateTime);
    valores.createParam(QStringLiteral("PST_ACT_ESTA"), FieldType::String).setValue(QStringLiteral("A"));
    // The result is dropped on purpose: this call only checks that the parameters can be resolved.
    // The real list is built again below, once the time is known.
    SentenciaConValores(sentencia, valores);
    if (Dialogs::messageBox(PreguntaActualizacion, TituloForma(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    QString mensaje;
    try {
        // Taken after the answer, so the time the question stayed open does not make the stamp
        // old.
        hora.setValue(FechaServidor());
        if (EjecutarSQL(SentenciaConValores(sentencia, valores), mensaje) == 1)
            throw Exception(QStringLiteral("Error al actualizar los Registros seleccionados: \r") + mensaje);
        RegistrarLogGrupo(sentencia, QStringLiteral("E"));
    } catch (const Exception& error) {
        // mensaje is still empty when the failure came before the server answered; the text of the
        // caught exception then carries the cause.
        throw Exception(QStringLiteral("No fue posible actualizar la selección: \r") + mensaje + u'\r' + error.message());
    }
    DatasetMaestro()->close();
}

void TfrmFormaMaestro::FormDestroy(QObject* /*Sender*/)
{
    // Deleting a null pointer does nothing, so this also holds when no workflow form exists.
    delete Modulo().gFrmWorkFlow.data();
    TFrmGnUpdate::PLsGn_LiberarEstructura(Lista);
    ListaBeforePost.clear();
}

void TfrmFormaMaestro::FormKeyPress(QObject* /*Sender*/, QChar& Key, Qt::KeyboardModifiers Shift)
{
    if (Key != u'\t')
        return;
    // The grid's cell editor is inside the grid: Tab there is the grid's too.
    for (const QWidget* control = QApplication::focusWidget(); control; control = control->parentWidget())
        if (qobject_cast<const DBGrid*>(control))
            return;
    // Shift+Tab goes backwards. Clearing Key afterwards marks the key as used, so that the control
    // does not receive it too.
    focusNextPrevChild(!Shift.testFlag(Qt::ShiftModifier));
    Key = QChar();
}

// The form sees the keys of its controls before they do, as a form that previews keys.
void TfrmFormaMaestro::InstalarVistaPreviaTeclas()
{
    // Reaches only the controls that exist at this moment, so it has to run after they are
    // created.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}
