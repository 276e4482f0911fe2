/*
 * Checks a code typed into a dataset field by running the button's own query with one more
 * condition and refusing the value when no row comes back. Conectar_Eventos fills a static
 * registry shared by the application's buttons, and Conectar swaps the field's handlers for one
 * that leads through ValidarValor to Validar. The former handlers are kept, run once a value is
 * accepted or needs no check, and put back by Desconectar. ValidarParametros must pass before
 * Conectar, which uses the dataset and the first destination without testing them.
 */
#include "lookup/TVPField.h"

#include "framework/data/SClientDataSet.h"
#include "lookup/QbeStatement.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/ScopeExit.h"
#include "platform/remote/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Glyphs.h"

#include <array>

namespace {

// The typed value always travels as a parameter of the validation query, never inside its text.
const QString ParametroValor = QStringLiteral("PVX_VALOR_LUPA");

// The validating buttons of the library, at positions 1 to MaxBotones, as the last
// Conectar_Eventos left them.
struct Registro {
    // Position 0 stays empty, so that a position can serve as the field's tag; a guarded pointer
    // turns null by itself when its button is destroyed.
    std::array<QPointer<TVPField>, TVPField::MaxBotones + 1> botones;
    quint16 cantidad = 0;
};

Registro& registro()
{
    static Registro botones;
    return botones;
}

void mostrarError(const QString& mensaje)
{
    Dialogs::messageDlg(mensaje, mtError, mbOK);
}

// String, date and time fields are compared on their text, numbers on their value.
bool comparaTexto(const Field& campo)
{
    switch (campo.dataType()) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return true;
    default:
        return campo.isString();
    }
}

} // namespace

TVPField::TVPField(QWidget* parent) : SpeedButton(parent), FQryValidar(new SClientDataSet(this))
{
    Component::setClassName(this, QStringLiteral("TVPField"));
    setToolTip(QStringLiteral(" Lista de Valores "));
    setGlyph(Glyphs::bitmap(QStringLiteral("VPFIELD")));
    setNumGlyphs(2);
    resize(24, 21);
    FQryValidar->setObjectName(QStringLiteral("QryValidar"));
    FQryValidar->setProviderName(QStringLiteral("DtsPTemporal"));
}

TVPField::~TVPField()
{
    // A field that outlives the button gets its own handlers and tag back; otherwise it would keep
    // a handler that does nothing, and the former ones would stay silent.
    Desconectar();
}

void TVPField::setDataSet(::DataSet* Value)
{
    if (FDataSet != Value)
        FDataSet = Value;
}

void TVPField::setServidor(Connection* Value)
{
    if (FServidor != Value)
        FServidor = Value;
}

int TVPField::Tag() const
{
    return Component::tag(this);
}

void TVPField::setTag(int Value)
{
    Component::setTag(this, Value);
}

void TVPField::Inicializar()
{
    FSQL.clear();
    FValores.clear();
    FVariables.clear();
    FDestino.clear();
    FTitulos.clear();
}

bool TVPField::ValidarParametros()
{
    const QString componente = QStringLiteral(" Error en parametrización de componente [") + objectName() + u']';
    if (Text::trim(FDataBaseName).isEmpty()) {
        mostrarError(QStringLiteral(" Error pendiente definir nombre de base de datos en [") + objectName() + u']');
        return false;
    }
    if (!FDataSet) {
        mostrarError(QStringLiteral(" Error pendiente definir query destino en [") + objectName() + u']');
        return false;
    }
    if (FVariables.count() != FDestino.count()) {
        mostrarError(componente + QStringLiteral(" número de campos en variables y destino deben ser iguales "));
        return false;
    }
    // Validation reads entry 0 of both lists, so two empty lists, though equal in length, must
    // stop here.
    if (FVariables.count() == 0) {
        mostrarError(componente + QStringLiteral(" campos en variables y destino no definidos "));
        return false;
    }
    for (int i = 0; i < FDestino.count(); ++i) {
        const QString campo = Text::trim(FDestino.at(i));
        if (!FDataSet->findField(campo)) {
            mostrarError(componente + QStringLiteral(" \r el campo [") + campo + QStringLiteral("] no fue encontrado en query [") +
                         FDataSet->objectName() + u']');
            return false;
        }
    }
    const QString alias = Text::trim(FAliasField);
    // SentenciaValidacion joins alias and column with a dot, so an alias A.B over COD would give
    // the three-part name A.B.COD.
    if (!alias.isEmpty() && alias.contains(u'.')) {
        mostrarError(componente + QStringLiteral(" \r caracter [.] no valido en propiedad [AliasName] "));
        return false;
    }
    return true;
}

void TVPField::Conectar_Eventos()
{
    Registro& conectados = registro();
    for (QPointer<TVPField>& boton : conectados.botones) {
        if (boton)
            boton->Desconectar();
        boton.clear();
    }
    conectados.cantidad = 0;
    Application* application = Application::of(this);
    if (!application)
        return;
    for (QWidget* forma : application->forms()) {
        for (QObject* componente : Component::components(forma)) {
            auto* boton = qobject_cast<TVPField*>(componente);
            // ValidarParametros shows its own message, so a badly set button is reported and
            // passed over while the others are still connected.
            if (!boton || !boton->Validate() || !boton->ValidarParametros())
                continue;
            // Counted before the test, so the first button takes position 1. The thirty-first
            // finds 31 above 30: it is reported, asks the application to end and stays
            // unconnected.
            ++conectados.cantidad;
            if (conectados.cantidad > MaxBotones) {
                mostrarError(QStringLiteral(" Error se ha superado el máximo número \r de componentes lupa por aplicación [") +
                             QString::number(MaxBotones) + u']');
                application->terminate();
                continue;
            }
            boton->Conectar(conectados.cantidad);
            conectados.botones[conectados.cantidad] = boton;
        }
    }
}

// The field's handler is bound to this very button, so each button validates with its own
// settings whatever button the connection was started from. ValidarParametros has made sure the
// field exists.
void TVPField::Conectar(int Posicion)
{
    Field* campo = &FDataSet->fieldByName(Text::upperCase(Text::trim(FDestino.at(0))));
    FCampoDataSet = FDataSet;
    FCampoNombre = campo->fieldName();
    FTagAnterior = campo->tag();
    FOnValidate = campo->onValidate();
    FOnChange = campo->onChange();
    // Positions end at 30, which leaves tags from TagEscritura up free to mean that the lookup
    // window is writing.
    campo->setTag(Posicion);
    // EncadenarEventos runs the former change handler after the validation, so it must not fire on
    // its own as well.
    campo->setOnChange({});
    campo->setOnValidate([boton = QPointer<TVPField>(this)](Field& Sender) {
        if (boton)
            boton->ValidarValor(Sender);
    });
}

// Gives the field back what it had, so that a new connection never chains this button's own
// handler to itself.
void TVPField::Desconectar()
{
    // Null both when nothing was connected and when the dataset has been destroyed since, so
    // calling this twice does no harm.
    if (!FCampoDataSet)
        return;
    // The field is looked up by name again and not through a kept pointer, so one that is gone is
    // simply passed over.
    if (Field* campo = FCampoDataSet->findField(FCampoNombre)) {
        campo->setOnValidate(FOnValidate);
        campo->setOnChange(FOnChange);
        campo->setTag(FTagAnterior);
    }
    FCampoDataSet.clear();
    FOnValidate = {};
    FOnChange = {};
}

void TVPField::EncadenarEventos(Field& Sender)
{
    if (FOnValidate)
        FOnValidate(Sender);
    if (FOnChange)
        FOnChange(Sender);
}

void TVPField::ValidarValor(Field& Sender)
{
    // A field at position 5 carries tag 5 for a typed value and 1005 while the lookup window
    // writes, and the second runs no query.
    if (Sender.tag() >= TagEscritura) {
        EncadenarEventos(Sender);
        return;
    }
    // An emptied field has nothing to look up: it passes, and the text found for the previous code
    // is dropped.
    if (Sender.isNull()) {
        FLookUpValue.clear();
        EncadenarEventos(Sender);
        return;
    }
    Validar(Sender);
}

void TVPField::Validar(Field& Sender)
{
    // The host may rewrite SQL in this event, so the statement is built only after it.
    if (FAssignSQL)
        FAssignSQL(this);
    FQryValidar->close();
    FQryValidar->setRemoteServer(FServidor ? &FServidor->appServer() : nullptr);
    FQryValidar->setCommandText(SentenciaValidacion());
    Param& valor = FQryValidar->params().paramByName(ParametroValor);
    if (comparaTexto(Sender))
        valor.setAsString(Sender.text());
    else
        valor.setValue(Sender.value());
    // Closes the query on every way out, also when an exception leaves the method.
    const ScopeExit cerrar([this] { FQryValidar->close(); });
    FQryValidar->open();
    FQryValidar->first();
    if (FQryValidar->isEmpty()) {
        mostrarError(QStringLiteral(" Valor para campo [") + Sender.displayName() + QStringLiteral("] no valido "));
        if (!FAbortOnError)
            Sender.clear();
        abortSilently();
    }
    // An empty LookUpField empties LookUpValue. A column the query lacks is only reported: the
    // typed value still counts as valid and the former handlers run.
    if (Text::trim(FLookUpField).isEmpty())
        FLookUpValue.clear();
    else if (const Field* columna = FQryValidar->findField(Text::trim(FLookUpField)))
        FLookUpValue = columna->text();
    else
        MostrarLookUpFieldFaltante();
    EncadenarEventos(Sender);
}

// The condition goes right after the statement's own WHERE (not one inside quotes, parentheses or
// a quoted name), or on a new last line when it has none. It is built on a copy: SQL stays as the
// host wrote it.
QString TVPField::SentenciaValidacion() const
{
    QString columna = Text::trim(FVariables.at(0));
    if (const QString alias = Text::trim(FAliasField); !alias.isEmpty())
        columna = alias + u'.' + columna;
    const QString condicion = columna + QStringLiteral(" = :") + ParametroValor;
    const QString sentencia = FSQL.text();
    const qsizetype where = QbeStatement::find(sentencia, QStringLiteral("WHERE"));
    if (where < 0)
        return sentencia + QStringLiteral("WHERE ") + condicion;
    // The 5 is the length of WHERE. With alias C and variable COD, WHERE X = 1 becomes WHERE C.COD
    // = :PVX_VALOR_LUPA and X = 1.
    const qsizetype despues = where + 5;
    return sentencia.left(despues) + u' ' + condicion + QStringLiteral(" and ") + sentencia.mid(despues);
}

void TVPField::MostrarLookUpFieldFaltante() const
{
    mostrarError(QStringLiteral(" Error de parametrización de componente [") + objectName() +
                 QStringLiteral("] campo LookUpField [") + FLookUpField +
                 QStringLiteral("] no encontrado en query de consulta "));
}
