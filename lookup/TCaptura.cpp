/*
 * Shows the rows of a query in a modal window and copies fields of the chosen row to a list of
 * values and, when one is given, to the fields of a dataset. PrepararCaptura sets up the query and
 * runs the window; FormShow then loads the rows or starts the query button, and accepting calls
 * Copiar for each requested variable. The lists and the target dataset are kept in members for the
 * handlers to use, so the form serves one capture at a time. The temporary dataset is closed again
 * when the capture ends.
 */
#include "lookup/TCaptura.h"

#include "ui_TCaptura.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDataSource.h"
#include "lookup/TVPField.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/packet/RecordFormat.h"
#include "platform/remote/Connection.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"

#include <QDate>
#include <QKeyEvent>
#include <QSignalBlocker>

// A QPointer turns null by itself when the form is destroyed.
QPointer<TCaptura> Captura;

TCaptura::TCaptura(QWidget* parent)
    : Form(parent), CdsTmp(new SClientDataSet(this)), Datos1(new SDataSource(this)), ui(std::make_unique<Ui::TCaptura>())
{
    ui->setupUi(this);
    Component::setClassName(this, QStringLiteral("TCaptura"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so no close button is requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(721, 409);

    CdsTmp->setObjectName(QStringLiteral("CdsTmp"));
    CdsTmp->setProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->setCompany(0);
    CdsTmp->setSAuditFields(false);
    CdsTmp->setAfterOpen([this](DataSet&) { CdsTmpAfterOpen(); });
    Datos1->setObjectName(QStringLiteral("Datos1"));
    Datos1->setDataSet(CdsTmp);
    // Both notices lead to the same check, since the accept button depends on whether the dataset
    // is open as well as on its rows.
    Datos1->setOnDataChange([this](DataSource&, Field*) { Datos1DataChange(); });
    Datos1->setOnStateChange([this](DataSource&) { Datos1DataChange(); });

    // A list to choose from: its rows are never edited here.
    ui->DBGrid1->setDataSource(Datos1);
    ui->DBGrid1->setReadOnly(true);
    connectGuarded(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    ui->VNavegador1->setDataSource(Datos1);
    ui->VNavegador1->setVisibleButtons(nbFirst | nbPrior | nbNext | nbLast);
    ui->VNavegador1->setFlat(true);

    ui->VXDBQbe1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->VXDBQbe1->setPermiteFiltro(false);
    ui->VXDBQbe1->setRefrescar(true);
    ui->VXDBQbe1->setSQLUpperCase(true);

    connectGuarded(ui->CmbCampos, &QComboBox::activated, this, [this] { CmbCamposClick(); });
    // The filter sees a key before the edit does, which is the moment to save the text as it was.
    ui->edtBusqueda->installEventFilter(this);
    connectGuarded(ui->edtBusqueda, &QLineEdit::textChanged, this, [this] { edtBusquedaChange(); });
    ui->SpeedButton1->setOnClick([this](QObject*) { SpeedButton1Click(); });

    // The button's result comes first, so that the window closes with OK whatever the handler does.
    bindModalResult(ui->BitBtnAceptar, mrOk);
    connectGuarded(ui->BitBtnAceptar, &QAbstractButton::clicked, this, [this] { BitBtnAceptarClick(); });
    setDefaultButton(ui->BitBtnAceptar);
    bindModalResult(ui->BitBtn2, mrCancel);
    setCancelButton(ui->BitBtn2);
    ui->BitBtnAceptar->setEnabled(false);

    setOnShow([this](QObject*) { FormShow(); });
}

TCaptura::~TCaptura() = default;

// A Tag of 0 loads the rows as soon as the window shows; any other value starts with the query
// button instead.
bool TCaptura::EjecutarLupa(TVPField* Boton)
{
    FBoAbrir = Boton->Tag() == 0;
    FBoton = Boton;
    // The button is remembered for this call only, and is forgotten even when an exception ends
    // it. A capture started through PrepararCaptura alone therefore finds no button and skips the
    // look-up value.
    const ScopeExit olvidar([this] { FBoton.clear(); });
    return PrepararCaptura(Boton->Servidor(), Boton->DataSet(), Boton->SQL(), Boton->Variables(), Boton->Destino(),
                           Boton->Valores(), Boton->Titulos(), Boton->Titulo());
}

bool TCaptura::PrepararCaptura(Connection* Servidor, DataSet* DataSet, const StringList& SQL,
                               const StringList& Variables, const StringList& Destino, StringList& Valores,
                               const StringList& Titulos, const QString& Titulo)
{
    FDobleClick = false;
    // Variables and destinations are copied because Copiar writes their trimmed, upper-case form
    // back into the lists.
    FVariables.assign(Variables);
    FValores.clear();
    FDestino.assign(Destino);
    FDataSet = DataSet;
    setWindowTitle(Titulo);
    // Declared before the query is first opened, so every way out, exceptions included, closes the
    // dataset.
    const ScopeExit cerrar([this] { CdsTmp->close(); });

    CdsTmp->setRemoteServer(Servidor ? &Servidor->appServer() : nullptr);
    CdsTmp->setCommandText(QString());
    CdsTmp->setCommandText(SQL.text());
    TVXDBQbe* qbe = ui->VXDBQbe1;
    qbe->setDataset(CdsTmp);
    // The titles must be in place before Vquery below, because opening the dataset runs
    // CdsTmpAfterOpen, which reads them.
    FTitulos.assign(Titulos);
    bool conWhere = false;
    // Decides whether the added condition continues an existing WHERE or starts one: a query with
    // WHERE gets " AND 1=0", one without gets " WHERE 1=0".
    for (const QString& linea : SQL.strings())
        conWhere = conWhere || Text::upperCase(linea).contains(u"WHERE");
    qbe->setTag(conWhere ? 1 : 0);
    // The first opening brings the columns and no row.
    qbe->setFormatoFecha(FormatSettings::instance().shortDateFormat);
    qbe->setRefrescar(true);
    qbe->Inicializar(false);
    qbe->Vquery(conWhere ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));

    ui->DBGrid1->setEnabled(true);
    // A double click leaves through close(), not through the accept button, so FDobleClick carries
    // its acceptance.
    const bool resultado = showModal() == mrOk || FDobleClick;
    // With nothing collected, as after a cancel, the caller's list keeps what it had.
    if (FValores.count() > 0)
        Valores.assign(FValores);
    return resultado;
}

void TCaptura::FormShow()
{
    centerOnScreen();
    ui->VXDBQbe1->setFlat(false);
    const int anio = QDate::currentDate().year();
    // The year is shown first in two digits, padded with a zero: 2009 gives "Versión 09.0 2009".
    ui->LblVersion->setText(QStringLiteral("Versión %1.0 %2").arg(anio % 100, 2, 10, QLatin1Char('0')).arg(anio));
    // An empty condition runs the query as it stands; the other path acts as if the user had
    // pressed the query button.
    if (FBoAbrir)
        ui->VXDBQbe1->Vquery(QString());
    else
        ui->VXDBQbe1->click();
    // Comes after the query because the columns offered are read from the dataset.
    LlenarCampos();
    ui->edtBusqueda->clear();
    ui->edtValor->clear();
}

// A column without a title of its own is offered by its field name.
void TCaptura::LlenarCampos()
{
    TVxCmbCodigo* campos = ui->CmbCampos;
    campos->clear();
    // Codigos runs parallel to the items: position i holds the field name behind the title shown
    // at i. Both must be cleared and filled together, or a search would use the wrong column.
    campos->Codigos().clear();
    for (int i = 0; i < CdsTmp->fieldCount(); ++i) {
        const QString nombre = CdsTmp->fields().at(i).fieldName();
        campos->Codigos().add(nombre);
        campos->addItem(i < FTitulos.count() ? FTitulos.at(i) : nombre);
    }
    if (campos->count() > 0)
        campos->setCurrentIndex(0);
}

void TCaptura::CdsTmpAfterOpen()
{
    if (FTitulos.count() == 0)
        return;
    // Titles are matched to fields by position, so with unequal counts none is applied and the
    // fields keep their labels.
    if (FTitulos.count() != CdsTmp->fieldCount()) {
        Dialogs::showMessage(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
        return;
    }
    for (int i = 0; i < FTitulos.count(); ++i)
        CdsTmp->fields().at(i).setDisplayLabel(FTitulos.at(i));
}

void TCaptura::Datos1DataChange()
{
    ui->BitBtnAceptar->setEnabled(CdsTmp->active() && !CdsTmp->isEmpty());
}

void TCaptura::DBGrid1DblClick()
{
    if (!CdsTmp->active() || CdsTmp->isEmpty())
        return;
    BitBtnAceptarClick();
    // Set after the copy, so an exception raised there leaves it false and the window open.
    FDobleClick = true;
    close();
}

void TCaptura::CmbCamposClick()
{
    ui->edtBusqueda->clear();
    ui->edtValor->clear();
}

bool TCaptura::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->edtBusqueda && event->type() == QEvent::KeyPress)
        FBusquedaAnterior = ui->edtBusqueda->text();
    return Form::eventFilter(watched, event);
}

// A text that is no value of the column's type is refused: the previous text comes back.
void TCaptura::edtBusquedaChange()
{
    const QString texto = ui->edtBusqueda->text();
    const int elegido = ui->CmbCampos->currentIndex();
    // Clearing the edit also lands here, so an empty text is no search. The remaining tests cover
    // a closed dataset and a list with no column chosen.
    if (texto.isEmpty() || !CdsTmp->active() || elegido < 0 || elegido >= ui->CmbCampos->Codigos().count())
        return;
    const Field& campo = CdsTmp->fieldByName(ui->CmbCampos->Codigos().at(elegido));
    Variant valor;
    try {
        // The search needs a value of the column's own type, so the text is converted first.
        valor = RecordFormat::coerce(Variant(texto), campo.dataType());
    } catch (const Exception&) {
        // Without the blocker, putting the old text back would emit textChanged and enter this
        // method again.
        const QSignalBlocker quieto(ui->edtBusqueda);
        ui->edtBusqueda->setText(FBusquedaAnterior);
        ui->edtValor->clear();
        return;
    }
    CdsTmp->locate(campo.fieldName(), valor, LocateOption::PartialKey | LocateOption::CaseInsensitive);
}

void TCaptura::SpeedButton1Click()
{
    // No key press comes before this change, so the text to return to is saved by hand in case the
    // new one is refused.
    FBusquedaAnterior = ui->edtBusqueda->text();
    // Setting the text starts the search through textChanged, which Qt emits only when the text
    // really differs.
    ui->edtBusqueda->setText(ui->edtValor->text());
}

// Variables are copied in order and the first failure stops the rest; what was copied before it is
// not undone.
void TCaptura::BitBtnAceptarClick()
{
    for (int i = 0; i < FVariables.count(); ++i)
        if (!Copiar(i))
            return;
}

// Handles one variable: its column text goes to FValores and, with a target dataset in edit or
// insert state, its value goes to the destination field at the same position. False means a
// message was shown and the copying should stop.
bool TCaptura::Copiar(int Posicion)
{
    // Positions count from 0, the lines named in messages from 1.
    const QString linea = QString::number(Posicion + 1);
    const QString variable = Text::upperCase(Text::trim(FVariables.at(Posicion)));
    FVariables.set(Posicion, variable);
    if (variable.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("[Error en VARIABLES][Linea (") + linea + QStringLiteral(") vacia ]"));
        return false;
    }
    if (FDataSet && !CdsTmp->findField(variable)) {
        Dialogs::showMessage(QStringLiteral("[Error en VARIABLES][no existe variable <") + variable +
                             QStringLiteral("> en Query ]"));
        return false;
    }
    const Field& columna = CdsTmp->fieldByName(variable);
    FValores.add(columna.text());
    // Without a target dataset the collected texts are the whole result.
    if (!FDataSet)
        return true;
    // A destination list shorter than the variables is treated like an empty line and gets the
    // same message.
    const QString destino =
        Posicion < FDestino.count() ? Text::upperCase(Text::trim(FDestino.at(Posicion))) : QString();
    if (Posicion < FDestino.count())
        FDestino.set(Posicion, destino);
    if (destino.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("[Error en DESTINO][Linea (") + linea + QStringLiteral(") vacia ]"));
        return false;
    }
    const DataSetState estado = FDataSet->state();
    // A dataset that is not being edited receives nothing, but the result stays true so that the
    // remaining texts are still collected.
    if (estado != DataSetState::Edit && estado != DataSetState::Insert)
        return true;
    // Three outcomes: no look-up field configured clears the value, a field found in the query
    // supplies its text, and one not found is reported by the button.
    if (FBoton) {
        const QString lookUp = Text::trim(FBoton->LookUpField());
        if (lookUp.isEmpty())
            FBoton->setLookUpValue(QString());
        else if (const Field* valor = CdsTmp->findField(lookUp))
            FBoton->setLookUpValue(valor->text());
        else
            FBoton->MostrarLookUpFieldFaltante();
    }
    // The raised tag tells the button's validation that the value comes from the list. The value
    // goes over as it is typed, never through its text.
    Field& campo = FDataSet->fieldByName(destino);
    const int tag = campo.tag();
    // The mark is added to the tag, not put in its place, so a tag of 3 reads as 3 plus
    // TagEscritura during the write.
    campo.setTag(tag + TVPField::TagEscritura);
    // Restores the old tag even when setValue raises; otherwise later edits of the field would
    // still carry the mark.
    const ScopeExit restaurar([&campo, tag] { campo.setTag(tag); });
    campo.setValue(columna.value());
    return true;
}
