/*
 * Gives the grid its tools: switching between grid and record panel, colours, a menu of columns,
 * the sum of a column, and copying, cutting and pasting whole records. EnlazarHerramientasGrilla
 * connects menu entries and buttons to the handlers, several of which pass straight on to a shared
 * method such as CustomColor or CopiarRegistro. The copied record and the mark that colours were
 * changed live in the module state, not in the form. Copy and paste match values by field
 * position, so they rely on both datasets having the same field order.
 */
#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SDCOMConnection.h"
#include "lookup/QbeStatement.h"
#include "lookup/TVXDBQbe.h"
#include "master/TEstadoModulo.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/StringList.h"
#include "platform/core/SuitePaths.h"
#include "platform/core/Text.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextEdit>

namespace {

using Comando = void (TfrmFormaMaestro::*)(QObject*);

// The columns a pasted record never takes from the copied one: the new record keeps its own
// company, key, workflow case and attachments.
bool esPropioDelRegistro(const Field& campo)
{
    const QString nombre = Text::upperCase(campo.fieldName());
    return (campo.providerFlags() & InKey) || nombre == u"COD_EMPR" || nombre == u"CAS_CONT" || nombre == u"ADJ_GUID";
}

bool esTipoSumable(FieldType tipo)
{
    return tipo == FieldType::Smallint || tipo == FieldType::Integer || tipo == FieldType::Float;
}

} // namespace

// Connects each control to its handler through tables of pairs. Copy and paste appear in both
// tables, so the menu entry and the button run the same method.
void TfrmFormaMaestro::EnlazarHerramientasGrilla()
{
    const std::pair<QAction*, Comando> items[] = {
        {Tabla1, &TfrmFormaMaestro::Tabla1Click},
        {QBE1, &TfrmFormaMaestro::QBE1Click},
        {spCopiar, &TfrmFormaMaestro::SpeedButton2Click},
        {SpbPegar, &TfrmFormaMaestro::SpeedButton4Click},
        {SpbCortar, &TfrmFormaMaestro::SpbCortarClick},
        {ColorFoco1, &TfrmFormaMaestro::ColorFoco1Click},
        {ColorFilaA1, &TfrmFormaMaestro::ColorFilaA1Click},
        {ColorFilaB1, &TfrmFormaMaestro::ColorFilaB1Click},
        {DesactivarColores1, &TfrmFormaMaestro::DesactivarColores1Click},
        {ColoresDefault1, &TfrmFormaMaestro::ColoresDefault1Click},
    };
    // The lambda copies the item and the method pointer, since the table is gone once this method
    // returns. The item is passed as sender, which CustomColor needs to tell the three colour
    // entries apart.
    for (const auto& [item, comando] : items)
        connectGuarded(item, &QAction::triggered, this, [this, item, comando] { (this->*comando)(item); });
    const std::pair<SpeedButton*, Comando> botones[] = {
        {SpeedButton1, &TfrmFormaMaestro::SpeedButton1Click},
        {SpeedButton2, &TfrmFormaMaestro::SpeedButton2Click},
        {SpeedButton4, &TfrmFormaMaestro::SpeedButton4Click},
    };
    for (const auto& [boton, comando] : botones)
        boton->setOnClick([this, comando](QObject* sender) { (this->*comando)(sender); });
    ApilarVistas();
    connectGuarded(DBGFrm, &QAbstractItemView::doubleClicked, this, [this] { DBGFrmDblClick(DBGFrm); });
    DBGFrm->setOnKeyPress([this](DBGrid& sender, QChar& key) { DBGFrmKeyPress(sender, key); });
    DBGFrm->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid Qt gives this position in viewport coordinates, so it is
    // mapped from the viewport and not from the grid.
    connectGuarded(DBGFrm, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& at) { PpMGrilla->exec(DBGFrm->viewport()->mapToGlobal(at)); });
}

// ---- views

// The grid and the record panel both fill the working area; the panel, when shown, covers the grid.
void TfrmFormaMaestro::ApilarVistas()
{
    auto* vistas = new QStackedLayout;
    // StackAll keeps both widgets visible at once; the default mode would hide the grid whenever
    // the panel is the current one.
    vistas->setStackingMode(QStackedLayout::StackAll);
    for (QWidget* vista : {static_cast<QWidget*>(DBGFrm), static_cast<QWidget*>(ScBFrm)}) {
        LayoutTrabajo->removeWidget(vista);
        vistas->addWidget(vista);
    }
    LayoutTrabajo->addLayout(vistas);
}

void TfrmFormaMaestro::SpeedButton1Click(QObject* /*Sender*/)
{
    // The exclusive or flips only the Tab bit: a grid that accepts Tab leaves the Tab order on one
    // press and returns to it on the next, while its other focus rules stay.
    DBGFrm->setFocusPolicy(Qt::FocusPolicy(DBGFrm->focusPolicy() ^ Qt::TabFocus));
    if (ScBFrm->isHidden()) {
        ScBFrm->show();
        ScBFrm->raise();
        ScBFrm->setFocus();
    } else {
        ScBFrm->hide();
        DBGFrm->setFocus();
    }
}

void TfrmFormaMaestro::DBGFrmDblClick(QObject* Sender)
{
    SpeedButton1Click(Sender);
}

void TfrmFormaMaestro::Tabla1Click(QObject* /*Sender*/)
{
    ScBFrm->setVisible(ScBFrm->isHidden());
    if (ScBFrm->isVisible())
        ScBFrm->raise();
}

void TfrmFormaMaestro::QBE1Click(QObject* /*Sender*/)
{
    DBQbe1->click();
}

void TfrmFormaMaestro::DBGFrmKeyPress(DBGrid& Sender, QChar& Key)
{
    const Field* campo = Sender.selectedField();
    // A tag of 1 marks a field typed in capitals. Only the letters a to z are converted.
    if (campo && campo->tag() == 1 && Key >= u'a' && Key <= u'z')
        Key = Key.toUpper();
}

// For a user whose insert permission is "N", keeps Down, or Tab in the last column, from going
// past the last record. It tries the move: on record 5 of 5 next reaches the end and the key is
// dropped; on record 4 prior undoes the step and the key goes on to the grid.
void TfrmFormaMaestro::DBGFrmKeyDown(DBGrid& Sender, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    const bool agrega = Key == Qt::Key_Down || (Key == Qt::Key_Tab && Sender.selectedIndex() == Sender.columnCount() - 1);
    ::DataSet* dataSet = Sender.dataSet();
    if (Modulo().gStPermInsertar != u"N" || !agrega || !dataSet)
        return;
    dataSet->disableControls();
    // Runs on each way out, exceptions included, so the controls cannot stay disabled after the
    // trial move.
    ScopeExit habilitar([dataSet] { dataSet->enableControls(); });
    dataSet->next();
    if (dataSet->eof())
        Key = 0;
    else
        dataSet->prior();
}

// ---- colours

void TfrmFormaMaestro::ColorFoco1Click(QObject* Sender)
{
    CustomColor(Sender);
}

void TfrmFormaMaestro::ColorFilaA1Click(QObject* Sender)
{
    CustomColor(Sender);
}

void TfrmFormaMaestro::ColorFilaB1Click(QObject* Sender)
{
    CustomColor(Sender);
}

// The sender decides which colour is edited, and any sender other than the first two entries means
// row colour B. The dialog starts from the current colour, and cancelling changes neither the grid
// nor the mark.
void TfrmFormaMaestro::CustomColor(QObject* Sender)
{
    const QChar item = Sender == ColorFoco1 ? u'F' : Sender == ColorFilaA1 ? u'A' : u'B';
    TColor color = item == u'F' ? DBGFrm->ColorFoco() : item == u'A' ? DBGFrm->ColorFilaA() : DBGFrm->ColorFilaB();
    if (!Dialogs::chooseColor(QStringLiteral("Color"), color))
        return;
    DBGFrm->EstablecerColores(false, item, color);
    Modulo().gBoColoresCambiados = true;
}

void TfrmFormaMaestro::DesactivarColores1Click(QObject* /*Sender*/)
{
    DBGFrm->EstablecerColores(true, u'G', Variant::null());
    Modulo().gBoColoresCambiados = true;
}

void TfrmFormaMaestro::ColoresDefault1Click(QObject* /*Sender*/)
{
    DBGFrm->EstablecerColores(false, u'G', Variant::null());
    Modulo().gBoColoresCambiados = true;
}

// Writes the three colours to the suite's settings file. The folder is created first, as the file
// may not have one yet.
void TfrmFormaMaestro::GuardarColoresGrilla()
{
    const QString archivo = SuitePaths::suiteFile(QStringLiteral("c:\\Vorlix\\Version\\textos.ini"));
    SuitePaths::ensureFolder(QFileInfo(archivo).path());
    IniFile colores(archivo);
    colores.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA"), Color::toString(DBGFrm->ColorFilaA()));
    colores.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB"), Color::toString(DBGFrm->ColorFilaB()));
    colores.writeString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"), Color::toString(DBGFrm->ColorFoco()));
}

// ---- columns

// A title with "&" is written "&&" so that the menu shows it as it is; taking the first "&" off
// the caption gives the title back.
void TfrmFormaMaestro::CrearMenuColumnas()
{
    // The titles are listed in sorted order, not in column order, so an entry's position says
    // nothing about its column and SetupColumnaGrilla searches by title. Nothing is cleared
    // beforehand: a second call would append the titles again.
    StringList titulos;
    titulos.setSorted(true);
    for (int columna = 0; columna < DBGFrm->columnCount(); ++columna)
        titulos.add(DBGFrm->columnTitle(columna));
    PpMGrilla->addSeparator();
    for (int i = 0; i < titulos.count(); ++i) {
        QAction* item = PpMGrilla->addAction(TextoLiteral(titulos.at(i)));
        connectGuarded(item, &QAction::triggered, this, [this, item] { SetupColumnaGrilla(item); });
    }
}

// Selects the column whose title matches the entry. Both sides are trimmed before the comparison,
// and of two equal titles the first column wins.
void TfrmFormaMaestro::SetupColumnaGrilla(QObject* Sender)
{
    const auto* item = qobject_cast<const QAction*>(Sender);
    if (!item)
        return;
    const QString titulo = SinAtajo(Text::trim(item->text()));
    for (int columna = 0; columna < DBGFrm->columnCount(); ++columna) {
        if (Text::trim(DBGFrm->columnTitle(columna)) == titulo) {
            DBGFrm->setSelectedIndex(columna);
            return;
        }
    }
}

// ---- the sum of a column

// The field of the focused control: a data-aware edit box, or the current column of a grid (its
// cell editor included). Only a field of the main dataset is summed over the main statement.
Field* TfrmFormaMaestro::CampoEnfocado() const
{
    // Climbs from the focused widget through its parents, which is how a cell editor leads to its
    // grid. The first grid or data-aware edit box decides, even if its field belongs to another
    // dataset and the result is null.
    for (QWidget* control = QApplication::focusWidget(); control; control = control->parentWidget()) {
        Field* campo = nullptr;
        if (const auto* grilla = qobject_cast<const DBGrid*>(control))
            campo = grilla->selectedField();
        else if (const auto* edicion = qobject_cast<const DBEdit*>(control))
            campo = edicion->field();
        else
            continue;
        return campo && campo->dataSet() == DatasetMaestro() ? campo : nullptr;
    }
    return nullptr;
}

// The server sums the column over the main statement as it stands, with the values of its
// parameters; its ordering is left out, which a sum cannot take.
void TfrmFormaMaestro::SumarColumna(QObject* /*Sender*/)
{
    const ::DataSet* maestro = DatasetMaestro();
    if (!maestro || !maestro->active() || maestro->isEmpty())
        return;
    const Field* campo = CampoEnfocado();
    if (!campo)
        return;
    if (!esTipoSumable(campo->dataType()))
        throw Exception(QStringLiteral("Funcionalidad No Aplica Para Este Tipo de Dato!!!"));
    // A calculated field has no column on the server to sum.
    if (campo->calculated())
        return;
    // Only the part from FROM on is reused. "SELECT COD, SALDO FROM CLIENTES WHERE COD_EMPR = 1
    // ORDER BY COD" becomes "SELECT sum(SALDO) FROM CLIENTES WHERE COD_EMPR = 1".
    const QbeStatement consulta(ComandoMaestro());
    const qsizetype from = QbeStatement::find(consulta.cuerpo(), QStringLiteral("FROM"));
    QString texto = from < 0 ? consulta.cuerpo() : consulta.cuerpo().mid(from);
    if (!consulta.condicion().isEmpty())
        texto += QStringLiteral(" WHERE ") + consulta.condicion();
    // Closes the helper dataset on each exit below, including the early return and a failed open.
    const ScopeExit cerrar([this] { CdsTemporal->close(); });
    CdsTemporal->close();
    CdsTemporal->setCommandText(QString());
    CdsTemporal->setCommandText(QStringLiteral(" SELECT sum(") + campo->fieldName() + QStringLiteral(") ") + texto);
    // Values are matched by parameter name, because dropping the select list and the ordering can
    // change how many there are and their positions.
    if (const auto* cliente = qobject_cast<const ClientDataSet*>(maestro))
        for (int i = 0; i < CdsTemporal->params().count(); ++i)
            if (const Param* propio = cliente->params().findParam(CdsTemporal->params().at(i).name()))
                CdsTemporal->params().at(i).setValue(propio->value());
    CdsTemporal->open();
    const Variant suma = CdsTemporal->fields().at(0).value();
    // SQL gives null for a sum with no values to add, and then no message appears.
    if (suma.isEmptyOrNull())
        return;
    Dialogs::messageDlg(campo->displayName() + QStringLiteral(" : ") + formatFloat(QStringLiteral("#,###.##"), suma.toDouble()),
                        mtInformation, mbOK);
}

// ---- the record clipboard

void TfrmFormaMaestro::SpeedButton2Click(QObject* /*Sender*/)
{
    CopiarRegistro();
}

// Stores the current record as an array indexed by field position: 12 fields fill indexes 0 to 11
// and replace the previous copy. Keys and company are copied too; the paste is what leaves them
// out. The main dataset must exist, as it is used without a test.
void TfrmFormaMaestro::CopiarRegistro()
{
    const ::DataSet& maestro = *DatasetMaestro();
    Variant& portapapeles = Modulo().PortapapelesRegistro;
    portapapeles = Variant::createArray(0, maestro.fieldCount() - 1);
    for (int i = 0; i < maestro.fieldCount(); ++i)
        portapapeles[i] = maestro.fields().at(i).value();
}

// Copies the record and then empties its fields without posting, so the user can still cancel.
// Editing starts first: if the dataset refuses it, the earlier copy is kept.
void TfrmFormaMaestro::SpbCortarClick(QObject* /*Sender*/)
{
    ::DataSet& maestro = *DatasetMaestro();
    maestro.edit();
    CopiarRegistro();
    for (int i = 0; i < maestro.fieldCount(); ++i) {
        try {
            maestro.fields().at(i).clear();
        } catch (const Exception&) {
            // A field that cannot be emptied keeps its value, as in the paste.
        }
    }
    // These three Qt editors share no base class with a cut method, so each is tried in turn; with
    // another control in focus nothing more happens.
    QWidget* foco = QApplication::focusWidget();
    if (auto* linea = qobject_cast<QLineEdit*>(foco))
        linea->cut();
    else if (auto* texto = qobject_cast<QPlainTextEdit*>(foco))
        texto->cut();
    else if (auto* rico = qobject_cast<QTextEdit*>(foco))
        rico->cut();
}

// The new record takes the copied values by position, fresh audit values and the current company;
// it stays in insert for the user to post. A field that cannot take its value is left as it is.
void TfrmFormaMaestro::SpeedButton4Click(QObject* /*Sender*/)
{
    ::DataSet& maestro = *DatasetMaestro();
    // Changes not yet posted are discarded before the new record starts.
    if (maestro.state() == DataSetState::Edit || maestro.state() == DataSetState::Insert)
        maestro.cancel();
    maestro.insert();
    const Variant& portapapeles = Modulo().PortapapelesRegistro;
    const Application* application = Application::of(this);
    for (int i = 0; i < maestro.fieldCount(); ++i) {
        Field& campo = maestro.fields().at(i);
        const QString nombre = Text::upperCase(campo.fieldName());
        // The audit columns come first, so copied ones are never used. With an application tag of
        // 0 the company falls to the last case, where esPropioDelRegistro keeps it out. The bound
        // check covers a shorter copy: with 10 values highBound is 9, and fields 10 and up stay as
        // the insert left them.
        try {
            if (nombre == u"ACT_USUA")
                campo.setAsString(Modulo().gStUsuario);
            else if (nombre == u"ACT_HORA")
                campo.setAsDateTime(FechaServidor());
            else if (nombre == u"ACT_ESTA")
                campo.setAsString(QStringLiteral("A"));
            else if (nombre == u"COD_EMPR" && application && application->tag() != 0)
                campo.setAsInteger(application->tag());
            else if (!esPropioDelRegistro(campo) && portapapeles.isArray() && i <= portapapeles.highBound()
                     && !portapapeles.at(i).isEmpty())
                campo.setValue(portapapeles.at(i));
        } catch (const Exception&) {
            // Read only, or of another type: skipped without a word.
        }
    }
}
