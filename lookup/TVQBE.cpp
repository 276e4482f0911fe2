/*
 * Shows a modal query-by-example dialog over the caller's fields and turns the typed criteria and
 * the sort list into a condition. FboGn_LlamarQBE copies the caller's settings into members, and
 * LlenarGrillaCampos fills the grids and runs the dialog. The condition is built in the close
 * query, while the dialog is still open, so that a bad criterion keeps it there; results go back
 * to the caller only after acceptance. The grids themselves hold the working state, so an open
 * cell editor has to be committed before they are read for a query. Saved queries are written
 * from, and loaded into, the same field grid and sort list.
 */
#include "lookup/TVQBE.h"

#include "ui_TVQBE.h"

#include "framework/controls/TVorlixDate.h"
#include "lookup/QbeCellDelegate.h"
#include "lookup/QbeCondition.h"
#include "lookup/TConsultasGuardadas.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Columns of the field grid. The two filter grids have just the first two, so these numbers hold
// for all three.
enum Column { colDescripcion, colExpresion, colTipo, colCampo };

// The first two texts are captions for the lists; the third is what goes into the criterion, where
// its blanks and parentheses leave room for the operands.
struct Operador {
    const char* combo;
    const char* popup;
    const char* codigo;
};

// Item i of the combo and of the popup both stand for code i.
constexpr Operador kOperadores[] = {
    {"x=y                                  Igual", "x = y                                    Igual  ", "="},
    {"x<>y                                No Igual", "x <> y                                 No Igual ", "<>"},
    {"x >y                                 Mayor que", "x > y                                    Mayor que  ", ">"},
    {"x>= y                               Mayor o Igual que", "x >= y                                 Mayor o Igual que ",
     ">= "},
    {"x< y                                 Menor que", "x < y                                    Menor que  ", "< "},
    {"x<= y                               Menor o Igual que", "x <= y                                 Menor o Igual que ",
     "<= "},
    {"IS NULL                           Nulo", "IS NULL                              Nulo", "IS NULL"},
    {"IS NOT NULL                   No Nulo", "IS NOT NULL                     No Nulo", "IS NOT NULL"},
    {"x IN (a,b,c ... )                 Incluido en", "x IN (a,b,c ... )                    Incluido en", "IN ( ) "},
    {"x between a and b          Entre", "x between a and b            Entre ", "between    and"},
    {"x not between a and b    No este entre", "x not between a and b     No este Entre", "not between   and"},
    {"x=y or x=z                        o", "x = y or x = z                      o", " or "},
    {"expr()                               Expresion", "expr()                                 Expresión", "EXPR( )"},
    {"x=y AND x=z                    y", "x = y AND x = z                y", " and "},
};

// A picked caption becomes the dialog's date format as it stands, so each text must be a pattern
// that formatDateTime understands.
constexpr const char* kFormatosFecha[] = {"mm/dd/yyyy", "dd/mm/yyyy", "yyyy/mm/dd", "yyyy-mm-dd",
                                          "yyyy/mmm/dd", "yyyy-mmm-dd", "yyyymmdd", "yyyyddmm"};

// Title i labels row i of the contract grid, and that row is filter i of the caller's array.
// Reordering the titles would put a label on another filter's value.
constexpr const char* kTitulosContr[TVQBE::kFiltrosContr] = {
    "Cargo", "Centro de Costo", "Centro de Trabajo", "Area de Riesgo", "Grupo de Prototipos", "Clase de Nómina",
    "Tipo de Contrato", "Tipo de Salario", "Forma de Pago", "Arbol", "Identificador de Arbol", "Código Nivel 1",
    "Código Nivel 2", "Código Nivel 3", "Código Nivel 4", "Código Nivel 5", "Código Nivel 6", "Código Nivel 7",
    "Dependencia", "Fecha de Contrato"};

// These rows continue the same array: title i labels filter kFiltrosContr + i.
constexpr const char* kTitulosEmple[TVQBE::kFiltrosEmple] = {
    "Nombres", "Apellidos", "Tipo de Documento", "Código Interno", "Sexo", "Nacionalidad", "Fecha de Nacimiento",
    "Estado Civil"};

// The status letters in the order they are written back, with their boxes' names.
constexpr const char* kIndicadores = "AIPJB";

const QString kHintGrilla = QStringLiteral("Indique aquí las condiciones o filtros para realizar la consulta");
const QString kCreditos = QStringLiteral("Vorlix - Consulta por ejemplo");

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // A cell gets its item on the first write, and outside the criterion column that item is made
    // read-only. Later writes change just the text, so the flags stay.
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (column != colExpresion)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

void colorear(QTableWidget* grid, TColor color)
{
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, Color::toQColor(color, palette));
    grid->setPalette(palette);
}

// The employee code among the columns makes the dialog qualify its columns and offer the filters.
bool esCodigoEmpleado(const QString& campo)
{
    // Part of the name is enough and case does not matter, so E.cod_empl counts too.
    return Text::upperCase(campo).contains(u"COD_EMPL");
}

// The history's two images: a saved query, and the one last loaded.
QIcon iconoConsulta(bool cargada)
{
    QPixmap hoja(16, 16);
    // A new QPixmap has undefined contents, so it is filled before anything is drawn on it.
    hoja.fill(Qt::transparent);
    QPainter pintor(&hoja);
    pintor.setPen(QColor(60, 60, 60));
    pintor.setBrush(cargada ? QColor(255, 230, 120) : Qt::white);
    pintor.drawRect(2, 1, 11, 13);
    for (const int y : {4, 7, 10})
        pintor.drawLine(4, y, 11, y);
    if (cargada) {
        pintor.setPen(QPen(QColor(30, 130, 60), 2));
        pintor.drawPolyline(QPolygon({QPoint(6, 11), QPoint(9, 14), QPoint(15, 6)}));
    }
    return QIcon(hoja);
}

// The name of the stored query is kept apart from the visible text, so that after an edit in the
// list the old name is still known.
constexpr int kNombreArchivo = Qt::UserRole;

bool hayTexto(const QTableWidget* grid)
{
    // Nothing is trimmed, so a criterion of blanks alone counts as text.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!cellText(grid, row, colExpresion).isEmpty())
            return true;
    return false;
}

} // namespace

TVQBE::TVQBE(QWidget* owner) : Form(owner), ui(std::make_unique<Ui::TVQBE>())
{
    setWindowFlag(Qt::Dialog);
    ui->setupUi(this);
    setObjectName(QStringLiteral("VQBE"));
    Component::setOwner(this, owner);
    setFixedSize(636, 366);
    // The menu comes before the grids, because each cell delegate takes a pointer to it. The
    // handlers are connected last, so that nothing set up here fires them.
    crearPopup();
    prepararGrillas();
    for (const Operador& operador : kOperadores) {
        ui->VxCmbCodigo1->addItem(QString::fromUtf8(operador.combo));
        ui->VxCmbCodigo1->Codigos().add(QString::fromUtf8(operador.codigo));
    }
    conectar();
}

// Defined here, where Ui::TVQBE is a complete type, as the unique_ptr needs for deleting it.
TVQBE::~TVQBE() = default;

void TVQBE::crearPopup()
{
    PppMnExpresiones = new QMenu(this);
    PppMnExpresiones->setObjectName(QStringLiteral("PppMnExpresiones"));
    for (int i = 0; i < int(std::size(kOperadores)); ++i) {
        QAction* action = PppMnExpresiones->addAction(QString::fromUtf8(kOperadores[i].popup));
        connectGuarded(action, &QAction::triggered, this, [this, i] { PppMnExpresionesClick(i); });
    }
    QMenu* formatos = PppMnExpresiones->addMenu(QStringLiteral("Formato Fecha"));
    for (const char* formato : kFormatosFecha) {
        QAction* action = formatos->addAction(QString::fromLatin1(formato));
        connectGuarded(action, &QAction::triggered, this, [this, action] { FormatoFechaClick(action->text()); });
    }
}

void TVQBE::prepararGrillas()
{
    QFont bold(QStringLiteral("Arial"), 8);
    bold.setBold(true);
    ui->StringGrid1->setFont(bold);
    ui->StringGrid1->setColumnCount(4);
    ui->StringGrid1->setHorizontalHeaderLabels({"DESCRIPCION", "EXPRESION QBE", "TIPO", "CAMPO"});
    const int anchos[] = {180, 200, 29, 97};
    for (int column = 0; column < 4; ++column)
        ui->StringGrid1->setColumnWidth(column, anchos[column]);
    ui->StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    ui->LstVwConsulta->setIconSize(QSize(16, 16));
    ui->LstVwConsulta->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    colorear(ui->StringGrid1, clInfoBk);
    ui->SGAdicContr->setRowCount(kFiltrosContr);
    ui->SGAdicEmple->setRowCount(kFiltrosEmple);
    for (QTableWidget* grid : {ui->StringGrid1, ui->SGAdicContr, ui->SGAdicEmple}) {
        if (grid != ui->StringGrid1) {
            grid->setColumnCount(2);
            grid->setHorizontalHeaderLabels({"DESCRIPCION", "EXPRESION QBE"});
            grid->setColumnWidth(colDescripcion, 180);
            grid->setColumnWidth(colExpresion, 200);
            colorear(grid, clBtnFace);
            // The cells are created at once, so that CBAdicClick finds an item to edit in row 0.
            for (int row = 0; row < grid->rowCount(); ++row)
                for (const int column : {colDescripcion, colExpresion})
                    setCell(grid, row, column, QString());
        }
        // Moving rows or columns only changes what is shown: the criteria are read from the
        // model, so each stays with the field it was typed for.
        grid->horizontalHeader()->setSectionsMovable(true);
        grid->verticalHeader()->setSectionsMovable(true);
        // editorDe casts each grid's delegate back to this type without a test, so none of the
        // three may be given another kind.
        grid->setItemDelegate(new QbeCellDelegate(PppMnExpresiones, grid));
        grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // Without mouse tracking, cellEntered comes only while a button is held down, and the
        // tooltip would not follow the pointer.
        grid->setMouseTracking(true);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
    }
}

void TVQBE::conectar()
{
    setOnShow([this](QObject*) { FormShow(); });
    setOnCloseQuery([this](QObject*, bool& canClose) { FormCloseQuery(canClose); });
    ui->SpdBttnAceptar->setOnClick([this](QObject*) { SpdBttnAceptarClick(); });
    ui->SpeedButton1->setOnClick([this](QObject*) { SpdBttnAceptarClick(); });
    ui->SpdBttnCancelar->setOnClick([this](QObject*) { setModalResult(mrCancel); });
    ui->SpeedButton2->setOnClick([this](QObject*) { setModalResult(mrCancel); });
    ui->SpdBttnLimpiar->setOnClick([this](QObject*) { SpdBttnLimpiarClick(); });
    ui->SpdBtnCriterio->setOnClick([this](QObject*) { SpdBtnCriterioClick(); });
    ui->SpbArriba->setOnClick([this](QObject*) { moverOrden(-1); });
    ui->SpbAbajo->setOnClick([this](QObject*) { moverOrden(1); });
    ui->SpdBttnBorrado->setOnClick([this](QObject*) { SpdBttnBorradoClick(); });
    ui->VxFchQBE->setOnClick([this](QObject*) { VxFchQBEClick(); });
    ui->SpdBttnNueva->setOnClick([this](QObject*) { SpdBttnNuevaClick(); });
    ui->SpdBttnAnterior->setOnClick([this](QObject* sender) { SpdBttnAnteriorClick(sender); });
    ui->SpdBttnSiguiente->setOnClick([this](QObject* sender) { SpdBttnAnteriorClick(sender); });
    ui->SpdBttnBorraConsulta->setOnClick([this](QObject*) { SpdBttnBorraConsultaClick(); });
    connectGuarded(ui->LstVwConsulta, &QListWidget::itemClicked, this, [this] { LstVwConsultaClick(); });
    connectGuarded(ui->LstVwConsulta, &QListWidget::itemChanged, this,
                   [this](QListWidgetItem* item) { LstVwConsultaEdited(item); });
    // The activated signal comes only from a choice by the user, also when the same item is chosen
    // again, so one operator can be given to several rows in turn.
    connectGuarded(ui->VxCmbCodigo1, &QComboBox::activated, this, [this](int index) { VxCmbCodigo1Change(index); });
    connectGuarded(ui->Edit1, &QLineEdit::textChanged, this, [this](const QString& text) { Edit1Change(text); });
    connectGuarded(ui->StringGrid1, &QTableWidget::cellDoubleClicked, this,
                   [this](int row, int column) { StringGrid1DblClick(row, column); });
    for (QRadioButton* button : {ui->RdGrpOrdenAsc, ui->RdGrpOrdenDesc})
        connectGuarded(button, &QRadioButton::clicked, this, [this] { RdGrpOrdenClick(); });
    // The toggled signal also fires when code changes the box, so prepararFiltros and
    // SpdBttnLimpiarClick enable, colour or empty the grid through this same handler.
    connectGuarded(ui->CBAdicContr, &QCheckBox::toggled, this,
                   [this](bool checked) { CBAdicClick(ui->SGAdicContr, checked); });
    connectGuarded(ui->CBAdicEmple, &QCheckBox::toggled, this,
                   [this](bool checked) { CBAdicClick(ui->SGAdicEmple, checked); });
    for (QTableWidget* grid : {ui->StringGrid1, ui->SGAdicContr, ui->SGAdicEmple}) {
        connectGuarded(grid, &QTableWidget::cellEntered, this,
                       [this, grid](int row, int column) { mostrarHint(grid, row, column); });
        connectGuarded(grid, &QWidget::customContextMenuRequested, this,
                       [this, grid](const QPoint& at) { PppMnExpresiones->exec(grid->viewport()->mapToGlobal(at)); });
    }
    // Enter accepts from anywhere in the dialog, also from an open cell editor.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // This does not pass through SpdBttnAceptarClick, so preguntarTodo_ stays as it is; the
        // checks of the close query run all the same.
        connectGuarded(shortcut, &QShortcut::activated, this, [this] { setModalResult(mrOk); });
    }
}

// Returns false when the dialog is cancelled, with the caller's fields, filters, status letters
// and condition untouched. On acceptance the new condition is appended to condicion, which keeps
// what it held, while the other arguments are overwritten.
bool TVQBE::FboGn_LlamarQBE(bool boBiEmple, bool boNmContr, bool permiteFiltro, const QString& stTabla,
                            bool& boFiltroAdicionalContr, bool& boFiltroAdicionalEmple, TFiltrosQBE& filtros,
                            QString& stValorIndicador, QList<TArCampos>& arCampos, qint16 siCantCampos, qint16 w,
                            QString& condicion, bool restingir, bool pregTodo, const QString& formatoFecha)
{
    Q_UNUSED(pregTodo) // the dialog asks before an unfiltered query whatever the button says
    FBoNmContr = boNmContr;
    FBoBiEmple = boBiEmple;
    FNameOwner = Component::className(Component::owner(this));
    restringir_ = restingir;
    // Raised again for each call, since an earlier acceptance with filters may have lowered it.
    preguntarTodo_ = true;
    FStFormatoFecha = formatoFecha;
    // A reference into the process-wide settings: a given format that differs becomes the short
    // date format for the whole program and stays so after the dialog closes, accepted or not.
    QString& formatoProceso = FormatSettings::instance().shortDateFormat;
    if (!Text::trim(formatoFecha).isEmpty() && formatoFecha != formatoProceso)
        formatoProceso = formatoFecha;
    gBoPermiteFiltros = permiteFiltro;
    gStValorIndicador = stValorIndicador;
    gBoFiltroAdicionalContr = boFiltroAdicionalContr;
    gBoFiltroAdicionalEmple = boFiltroAdicionalEmple;
    gStFiltros = filtros;
    // Has to follow the setting of FNameOwner, which tells whose saved queries are listed.
    SetupConsultas();
    // The smaller of the two counts, so that the list is never read past its end: 12 announced
    // fields with 10 in the list give 10.
    const int count = std::min<int>(siCantCampos, arCampos.size());
    const bool conEmpleado = std::any_of(arCampos.begin(), arCampos.begin() + count,
                                         [](const TArCampos& campo) { return esCodigoEmpleado(campo.lStNombCampo); });
    // Only a single table with the employee code among its fields is used as a prefix: T gives
    // "T.", while "T,U", or T without that code, gives an empty text.
    gStTabla = stTabla.contains(u',') || !conEmpleado ? QString() : stTabla + u'.';
    if (!LlenarGrillaCampos(arCampos, count, w))
        return false;
    condicion += condicion_;
    stValorIndicador = gStValorIndicador;
    boFiltroAdicionalContr = gBoFiltroAdicionalContr;
    boFiltroAdicionalEmple = gBoFiltroAdicionalEmple;
    filtros = gStFiltros;
    return true;
}

bool TVQBE::LlenarGrillaCampos(QList<TArCampos>& arCampos, qint16 siCantCampos, qint16 w)
{
    condicion_.clear();
    w_ = w;
    // The opening format is kept apart, because the popup can change FStFormatoFecha while the
    // dialog is open. Date rows show this text as their placeholder, and it must still be
    // recognised afterwards.
    FStFormatoSesion = FStFormatoFecha;
    llenarFilas(arCampos, siCantCampos);
    if (gBoPermiteFiltros)
        prepararFiltros();
    else
        ui->PgCtrlQBE->setTabVisible(ui->PgCtrlQBE->indexOf(ui->TbShtConsultas), false);
    // The sort order has no place in arCampos: it starts empty at each call and reaches the caller
    // only inside the condition.
    ui->ListBoxO->clear();
    centerOnScreen();
    if (showModal() != mrOk)
        return false;
    leerFiltros();
    // The count is the one already capped in FboGn_LlamarQBE and equals the rows of the grid, so
    // both sides stay within range.
    for (int row = 0; row < siCantCampos; ++row)
        arCampos[row].lStValoCampo = criterio(row);
    return true;
}

void TVQBE::llenarFilas(const QList<TArCampos>& arCampos, int count)
{
    ui->StringGrid1->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TArCampos& campo = arCampos[row];
        setCell(ui->StringGrid1, row, colDescripcion, campo.lStDescCampo);
        setCell(ui->StringGrid1, row, colTipo, campo.lStTipoCampo);
        setCell(ui->StringGrid1, row, colCampo, campo.lStNombCampo);
        // An empty date criterion shows the format itself, such as dd/mm/yyyy. If the user leaves
        // it, that text is also what goes back to the caller as the field's value.
        const bool placeholder = campo.lStTipoCampo == u"D" && campo.lStValoCampo.isEmpty();
        setCell(ui->StringGrid1, row, colExpresion, placeholder ? FStFormatoSesion : campo.lStValoCampo);
    }
}

void TVQBE::prepararFiltros()
{
    const QList<QCheckBox*> indicadores = casillasIndicador();
    // Box i stands for letter i of kIndicadores: the value AP ticks A and P and clears I, J and B,
    // and a blank value clears all five.
    for (int i = 0; i < indicadores.size(); ++i)
        indicadores[i]->setChecked(!Text::trim(gStValorIndicador).isEmpty() &&
                                   gStValorIndicador.contains(QLatin1Char(kIndicadores[i])));
    // A change of state fires CBAdicClick, which enables the grid or empties it; the caller's
    // texts are written after that.
    ui->CBAdicContr->setChecked(gBoFiltroAdicionalContr);
    ui->CBAdicEmple->setChecked(gBoFiltroAdicionalEmple);
    for (int row = 0; row < kFiltrosContr && gBoFiltroAdicionalContr; ++row)
        setCell(ui->SGAdicContr, row, colExpresion, gStFiltros[row]);
    for (int row = 0; row < kFiltrosEmple && gBoFiltroAdicionalEmple; ++row)
        setCell(ui->SGAdicEmple, row, colExpresion, gStFiltros[kFiltrosContr + row]);
    // Takes off the dot FboGn_LlamarQBE added. Without filters this method is not run and the dot
    // stays, so QbeCondition::prefijo has to accept the table name in both forms.
    Text::remove(gStTabla, Text::pos(QStringLiteral("."), gStTabla), 1);

    QTabWidget* paginas = ui->PgCtrlQBE;
    QTabWidget* filtros = ui->PCFiltros;
    // Here only the employee filters are offered: the contract page and the status boxes
    // disappear, and the employee grid takes over their width. The page is shown without looking
    // for an employee code.
    if (FBoNmContr) {
        paginas->setTabVisible(paginas->indexOf(ui->TbShtConsultas), true);
        filtros->setTabVisible(filtros->indexOf(ui->TSContratos), false);
        ui->GBIndi->hide();
        filtros->setGeometry(7, filtros->y(), 578, filtros->height());
        ui->SGAdicEmple->resize(558, ui->SGAdicEmple->height());
        ui->SGAdicEmple->setColumnWidth(colExpresion, 400);
        return;
    }
    // The sizes are set in both branches, so that a dialog used again in the other mode does not
    // keep the wide layout.
    filtros->setGeometry(167, filtros->y(), 416, filtros->height());
    ui->SGAdicEmple->resize(400, ui->SGAdicEmple->height());
    ui->SGAdicEmple->setColumnWidth(colExpresion, 188);
    // ofreceEmpleado searches the field names in the grid, so llenarFilas must have run before.
    paginas->setTabVisible(paginas->indexOf(ui->TbShtConsultas), ofreceEmpleado());
    filtros->setTabVisible(filtros->indexOf(ui->TSContratos), true);
    filtros->setTabVisible(filtros->indexOf(ui->TbsEmpleado), !FBoBiEmple);
    ui->GBIndi->show();
}

bool TVQBE::ofreceEmpleado() const
{
    for (int row = 0; row < ui->StringGrid1->rowCount(); ++row)
        if (esCodigoEmpleado(cellText(ui->StringGrid1, row, colCampo)))
            return true;
    return false;
}

void TVQBE::leerFiltros()
{
    const QList<QCheckBox*> indicadores = casillasIndicador();
    // Rebuilt in the order of the boxes and not of the ticking: P ticked first and A second still
    // gives AP.
    gStValorIndicador.clear();
    for (int i = 0; i < indicadores.size(); ++i)
        if (indicadores[i]->isChecked())
            gStValorIndicador += QLatin1Char(kIndicadores[i]);
    // A ticked box over a grid without text is reported as no filter, so the caller never meets a
    // set flag with every text empty.
    gBoFiltroAdicionalContr = ui->CBAdicContr->isChecked() && hayTexto(ui->SGAdicContr);
    gBoFiltroAdicionalEmple = ui->CBAdicEmple->isChecked() && hayTexto(ui->SGAdicEmple);
    // All the texts are copied whatever the flags say; a grid whose box was cleared has been
    // emptied by CBAdicClick.
    for (int row = 0; row < kFiltrosContr; ++row)
        gStFiltros[row] = cellText(ui->SGAdicContr, row, colExpresion);
    for (int row = 0; row < kFiltrosEmple; ++row)
        gStFiltros[kFiltrosContr + row] = cellText(ui->SGAdicEmple, row, colExpresion);
}

QString TVQBE::AsignarSQL(qint16 w) const
{
    QList<QbeCondition::Row> rows;
    const QTableWidget* grid = ui->StringGrid1;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.append({cellText(grid, row, colDescripcion), cellText(grid, row, colExpresion),
                     cellText(grid, row, colTipo), cellText(grid, row, colCampo)});
    QStringList orden;
    for (int i = 0; i < ui->ListBoxO->count(); ++i)
        orden.append(ui->ListBoxO->item(i)->text());
    // Every row goes over, those with an empty criterion too. Both date formats are passed: the
    // one the placeholders were filled with and the one now chosen, which differ once the user has
    // picked another in the popup.
    return QbeCondition(QbeCondition::prefijo(gStTabla), FStFormatoSesion, FStFormatoFecha).build(rows, w, orden);
}

void TVQBE::FormShow()
{
    ui->PgCtrlQBE->setCurrentIndex(0);
    for (int row = 0; row < kFiltrosContr; ++row)
        setCell(ui->SGAdicContr, row, colDescripcion, QString::fromUtf8(kTitulosContr[row]));
    for (int row = 0; row < kFiltrosEmple; ++row)
        setCell(ui->SGAdicEmple, row, colDescripcion, QString::fromUtf8(kTitulosEmple[row]));
    ui->LblNada->setText(kCreditos);
    ui->Edit1->setFocus();
}

void TVQBE::FormCloseQuery(bool& canClose)
{
    // Only an accepted dialog is checked, so cancelling never runs into a message about the
    // criteria. A refusal leaves the dialog open with everything that was typed.
    if (modalResult() == mrOk)
        canClose = consultaPermitida();
}

// The checks of an accepted dialog, in order: a restricted button needs a criterion, an unfiltered
// query is confirmed, and every criterion must pass before the condition is taken.
bool TVQBE::consultaPermitida()
{
    // An open editor holds its text apart from the grid; without this the criterion being typed
    // when Enter is pressed would be missed.
    confirmarEdicion();
    QStringList criterios;
    for (int row = 0; row < ui->StringGrid1->rowCount(); ++row)
        criterios.append(criterio(row));
    const auto vacios = [&](auto&& vacio) { return std::all_of(criterios.begin(), criterios.end(), vacio); };
    if (restringir_ && vacios([](const QString& text) { return text.isEmpty(); })) {
        Dialogs::messageBox(QStringLiteral("Query Restringido a Filtrar Siempre"), QString(),
                            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A date row that still shows its placeholder filters nothing, so it counts as empty for this
    // question.
    const bool sinFiltro =
        vacios([this](const QString& text) { return text.isEmpty() || Text::sameText(text, FStFormatoSesion); });
    if (preguntarTodo_ && sinFiltro &&
        Dialogs::messageBox(QStringLiteral("Consulta Todos los Registros ?"), QString(), MB_YESNO | MB_ICONQUESTION) ==
            IDNO)
        return false;
    // A criterion that cannot be translated arrives as an exception. Its message is shown and the
    // dialog stays open for a correction; condicion_ is not assigned in that case.
    try {
        condicion_ = AsignarSQL(w_);
    } catch (const Exception& error) {
        Dialogs::messageBox(error.message(), QString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void TVQBE::SpdBttnAceptarClick()
{
    const QList<QCheckBox*> indicadores = casillasIndicador();
    const bool indicador =
        std::any_of(indicadores.begin(), indicadores.end(), [](const QCheckBox* box) { return box->isChecked(); });
    // A ticked filter or status box already narrows the query, so there is no need to ask about
    // reading all records. If the close is then refused, the flag stays down until the next call
    // of FboGn_LlamarQBE.
    if (ui->CBAdicContr->isChecked() || ui->CBAdicEmple->isChecked() || indicador)
        preguntarTodo_ = false;
    setModalResult(mrOk);
}

void TVQBE::SpdBttnLimpiarClick()
{
    // Date rows go back to the placeholder and not to an empty text, as llenarFilas first showed
    // them. The sort list is left alone.
    for (int row = 0; row < ui->StringGrid1->rowCount(); ++row)
        setCriterio(row, cellText(ui->StringGrid1, row, colTipo) == u"D" ? FStFormatoSesion : QString());
    for (QCheckBox* box : casillasIndicador())
        box->setChecked(false);
    ui->CBAdicContr->setChecked(false);
    ui->CBAdicEmple->setChecked(false);
    // Emptied here as well, because clearing a box that was already clear fires no signal.
    vaciarColumna(ui->SGAdicContr);
    vaciarColumna(ui->SGAdicEmple);
}

void TVQBE::VxCmbCodigo1Change(int index)
{
    const int row = ui->StringGrid1->currentRow();
    // The code replaces the whole criterion, unlike the popup, which appends: choosing the first
    // operator over 100 leaves just the equals sign.
    if (row >= 0 && index >= 0 && index < ui->VxCmbCodigo1->Codigos().count())
        setCriterio(row, ui->VxCmbCodigo1->Codigos().at(index));
}

void TVQBE::PppMnExpresionesClick(int index)
{
    // One popup serves the three grids, so the one to change is found from the keyboard focus.
    QTableWidget* grid = grillaConFoco();
    const int row = grid->currentRow();
    if (row < 0)
        return;
    QbeCellDelegate* delegate = editorDe(grid);
    // The typed text is taken into the cell first, so that the code is added to it: an editor
    // holding 100 gives "100 or " for the operator o.
    delegate->commit();
    setCell(grid, row, colExpresion, cellText(grid, row, colExpresion) + QString::fromUtf8(kOperadores[index].codigo));
    // An editor that is still open would keep the old text and write it over the cell later, so it
    // is given the new one, with the cursor at the end for the operand.
    if (QLineEdit* editor = delegate->openEditor()) {
        editor->setText(cellText(grid, row, colExpresion));
        editor->end(false);
    }
}

void TVQBE::FormatoFechaClick(const QString& caption)
{
    // In the text of an action an ampersand marks the shortcut letter, so it must not reach the
    // format.
    FStFormatoFecha = QString(caption).remove(u'&');
}

void TVQBE::StringGrid1DblClick(int row, int column)
{
    // A double click on the criterion appends the row's own field name to it, for an expression
    // that names its column; on the type of a date row it opens the calendar.
    if (column == colExpresion)
        setCriterio(row, criterio(row) + cellText(ui->StringGrid1, row, colCampo));
    else if (column == colTipo && cellText(ui->StringGrid1, row, colTipo) == u"D")
        ui->VxFchQBE->click();
}

// The calendar answers in the process format; the criterion takes the dialog's.
void TVQBE::VxFchQBEClick()
{
    const int row = ui->StringGrid1->currentRow();
    if (row < 0 || ui->VxFchQBE->Fecha() == TVorlixDate::unknownDate)
        return;
    const QString fecha = formatDateTime(FStFormatoFecha, strToDate(ui->VxFchQBE->Fecha()));
    QString actual = criterio(row);
    // The placeholder is no criterion, so the date takes its place and is not added to it.
    if (actual == FStFormatoSesion)
        actual.clear();
    // An empty criterion takes the date bare. One that already has text, such as >, gets a blank
    // and the date in quotes, since it then stands inside an expression.
    setCriterio(row, Text::trim(actual).isEmpty() ? fecha : actual + u' ' + Text::quotedStr(fecha));
}

void TVQBE::Edit1Change(const QString& text)
{
    const QString buscado = Text::lowerCase(text);
    QTableWidget* grid = ui->StringGrid1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        // Any part of the description matches, without regard to case, and the first match wins.
        // An empty search text matches row 0, so clearing the box leads back to the top.
        if (Text::lowerCase(cellText(grid, row, colDescripcion)).contains(buscado)) {
            grid->setCurrentCell(row, colExpresion);
            grid->scrollToItem(grid->item(row, colExpresion), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void TVQBE::mostrarHint(QTableWidget* grid, int row, int column)
{
    grid->setToolTip(column == colDescripcion ? cellText(grid, row, colDescripcion) : kHintGrilla);
}

void TVQBE::SpdBtnCriterioClick()
{
    const int row = ui->StringGrid1->currentRow();
    if (row < 0)
        return;
    const QString campo = cellText(ui->StringGrid1, row, colCampo);
    // An entry reads like COD_CARG - ASC. Only the part before the dash is compared, so a field
    // enters the order once, whatever its direction.
    for (int i = 0; i < ui->ListBoxO->count(); ++i)
        if (ui->ListBoxO->item(i)->text().section(QStringLiteral(" - "), 0, 0) == campo)
            return;
    ui->ListBoxO->addItem(campo + direccion());
}

void TVQBE::RdGrpOrdenClick()
{
    QListWidgetItem* item = ui->ListBoxO->currentItem();
    // The entry is rebuilt from its field part, so COD_CARG - ASC becomes COD_CARG - DESC and
    // directions never pile up.
    if (item)
        item->setText(item->text().section(QStringLiteral(" - "), 0, 0) + direccion());
}

void TVQBE::moverOrden(int step)
{
    QListWidget* list = ui->ListBoxO;
    const int from = list->currentRow();
    const int to = from + step;
    // Covers no selection and both ends: with three entries, moving entry 2 down gives 3, which is
    // not below the count.
    if (from < 0 || to < 0 || to >= list->count())
        return;
    // The entry is taken out before it is put back, so the target is its final position in both
    // directions: entry 1 of three leaves, the old entry 2 becomes 1, and inserting at 2 puts the
    // moved one behind it.
    list->insertItem(to, list->takeItem(from));
    list->setCurrentRow(to);
}

void TVQBE::SpdBttnBorradoClick()
{
    const int row = ui->ListBoxO->currentRow();
    // takeItem hands the item over to its caller, which has to delete it.
    if (row >= 0)
        delete ui->ListBoxO->takeItem(row);
}

void TVQBE::CBAdicClick(QTableWidget* grid, bool checked)
{
    grid->setEnabled(checked);
    colorear(grid, checked ? clInfoBk : clBtnFace);
    // Switching a filter grid off discards its criteria, so ticking the box again starts from
    // empty rows.
    if (!checked) {
        vaciarColumna(grid);
        return;
    }
    grid->setCurrentCell(0, colExpresion);
    grid->editItem(grid->item(0, colExpresion));
}

QTableWidget* TVQBE::grillaConFoco() const
{
    const QWidget* focus = QApplication::focusWidget();
    // While a cell is edited the focus is in the editor and not in the grid, so the grid's
    // descendants count too. With the focus anywhere else the field grid is meant.
    for (QTableWidget* grid : {ui->SGAdicContr, ui->SGAdicEmple})
        if (focus && (focus == grid || grid->isAncestorOf(focus)))
            return grid;
    return ui->StringGrid1;
}

QbeCellDelegate* TVQBE::editorDe(QTableWidget* grid) const
{
    return static_cast<QbeCellDelegate*>(grid->itemDelegate());
}

void TVQBE::confirmarEdicion() const
{
    for (QTableWidget* grid : {ui->StringGrid1, ui->SGAdicContr, ui->SGAdicEmple})
        editorDe(grid)->commit();
}

QList<QCheckBox*> TVQBE::casillasIndicador() const
{
    // The order must follow the letters of kIndicadores, because prepararFiltros and leerFiltros
    // pair box i with letter i.
    return {ui->CBIndActiA, ui->CBIndActiI, ui->CBIndActiP, ui->CBIndActiJ, ui->CBIndActiB};
}

QString TVQBE::criterio(int row) const
{
    return cellText(ui->StringGrid1, row, colExpresion);
}

void TVQBE::setCriterio(int row, const QString& text)
{
    setCell(ui->StringGrid1, row, colExpresion, text);
}

QString TVQBE::direccion() const
{
    // The leading " - " is the mark at which the field name is later cut off again, so both must
    // change together.
    return ui->RdGrpOrdenDesc->isChecked() ? QStringLiteral(" - DESC") : QStringLiteral(" - ASC");
}

void TVQBE::vaciarColumna(QTableWidget* grid) const
{
    for (int row = 0; row < grid->rowCount(); ++row)
        setCell(grid, row, colExpresion, QString());
}

// ---- saved queries

TConsultasGuardadas TVQBE::consultasGuardadas() const
{
    // Made anew for each use from the class name of the dialog's owner, so windows of one class
    // work on the same saved queries. FNameOwner must be set before.
    return TConsultasGuardadas(FNameOwner);
}

void TVQBE::SetupConsultas()
{
    const QSignalBlocker quieto(ui->LstVwConsulta);
    ui->LstVwConsulta->clear();
    const QStringList nombres = consultasGuardadas().Nombres();
    for (const QString& nombre : nombres)
        agregarConsulta(nombre);
    // SpdBttnNuevaClick and SpdBttnBorraConsultaClick keep this count in step with the list from
    // here on.
    FConsultas = qint16(nombres.size());
}

void TVQBE::agregarConsulta(const QString& nombre)
{
    // Setting the data and flags fires itemChanged, the signal that LstVwConsultaEdited treats as
    // a possible rename. The blocker restores the state it found, so it can be nested in that of
    // SetupConsultas.
    const QSignalBlocker quieto(ui->LstVwConsulta);
    auto* entrada = new QListWidgetItem(iconoConsulta(false), nombre, ui->LstVwConsulta);
    entrada->setData(kNombreArchivo, nombre);
    entrada->setFlags(entrada->flags() | Qt::ItemIsEditable);
}

// The query is written before it is listed, so that no entry stands for a file that is not there;
// its name is the first one free from the count on, so no saved query is ever overwritten.
void TVQBE::SpdBttnNuevaClick()
{
    // A criterion still in its editor belongs to the saved query as well.
    confirmarEdicion();
    // With 3 saved queries the search for a free name starts at 4.
    const QString nombre = consultasGuardadas().NombreLibre(FConsultas + 1);
    GuardarExpresion(nombre);
    GuardarOrdenamiento(nombre);
    ++FConsultas;
    agregarConsulta(nombre);
}

void TVQBE::GuardarExpresion(const QString& nombre)
{
    const TConsultasGuardadas consultas = consultasGuardadas();
    // Empty criteria are not stored. A date row that still shows its placeholder is, which is why
    // VisualizaConsulta has to deal with placeholders of another format.
    for (int row = 0; row < ui->StringGrid1->rowCount(); ++row)
        if (const QString valor = criterio(row); !valor.isEmpty())
            consultas.GuardarCriterio(nombre, cellText(ui->StringGrid1, row, colCampo), valor);
}

void TVQBE::GuardarOrdenamiento(const QString& nombre)
{
    QStringList orden;
    for (int i = 0; i < ui->ListBoxO->count(); ++i)
        orden.append(ui->ListBoxO->item(i)->text());
    // Each entry is stored as shown, field and direction in one text, so that loading can put it
    // back into the list unchanged.
    consultasGuardadas().GuardarOrden(nombre, orden);
}

// A date criterion saved in another date format comes back, and stays in the file, in the
// dialog's own; a criterion that holds line breaks is kept on one line.
void TVQBE::VisualizaConsulta(const QString& nombre)
{
    ui->ListBoxO->clear();
    const TConsultasGuardadas consultas = consultasGuardadas();
    const TConsultasGuardadas::TConsulta consulta = consultas.Leer(nombre);
    for (int row = 0; row < ui->StringGrid1->rowCount(); ++row) {
        const QString campo = cellText(ui->StringGrid1, row, colCampo);
        QString valor = consulta.Criterio(campo);
        // A value that esMarcadorFecha accepts is replaced whole: a stored mm/dd/yyyy comes back
        // as dd/mm/yyyy when that is the dialog's format.
        const bool otroFormato = cellText(ui->StringGrid1, row, colTipo) == u"D" && QbeCondition::esMarcadorFecha(valor)
                                 && Text::trim(valor) != Text::trim(FStFormatoFecha);
        if (otroFormato)
            valor = FStFormatoFecha;
        if (otroFormato || valor.contains(u'\r') || valor.contains(u'\n')) {
            valor = TConsultasGuardadas::ValorGuardado(valor);
            consultas.GuardarCriterio(nombre, campo, valor);
        }
        // Every row is overwritten, so criteria typed before the load do not mix with those of the
        // saved query.
        setCriterio(row, valor);
    }
    ui->ListBoxO->addItems(consulta.Orden);
}

bool TVQBE::BorraConsulta(const QString& nombre)
{
    return consultasGuardadas().Borrar(nombre);
}

void TVQBE::marcarCargada(QListWidgetItem* cargada)
{
    const QSignalBlocker quieto(ui->LstVwConsulta);
    // All the icons are set anew, so at most one entry bears the mark; a null argument takes it
    // from all of them.
    for (int i = 0; i < ui->LstVwConsulta->count(); ++i) {
        QListWidgetItem* entrada = ui->LstVwConsulta->item(i);
        entrada->setIcon(iconoConsulta(entrada == cargada));
    }
}

void TVQBE::LstVwConsultaClick()
{
    QListWidgetItem* enfocada = ui->LstVwConsulta->currentItem();
    marcarCargada(enfocada);
    if (enfocada)
        VisualizaConsulta(enfocada->data(kNombreArchivo).toString());
}

// Both buttons move from the focused entry; past either end nothing happens.
void TVQBE::SpdBttnAnteriorClick(QObject* Sender)
{
    QListWidget* lista = ui->LstVwConsulta;
    lista->setFocus();
    // With no entry focused, both buttons go to the first one.
    int destino = 0;
    if (QListWidgetItem* enfocada = lista->currentItem()) {
        destino = lista->row(enfocada) + (Sender == ui->SpdBttnAnterior ? -1 : 1);
        // With three entries, going on from entry 2 gives 3 and going back from entry 0 gives -1;
        // both stop here, and the loaded query stays.
        if (destino == -1 || destino == FConsultas || destino >= lista->count())
            return;
    } else if (lista->count() == 0) {
        return;
    }
    lista->setCurrentRow(destino);
    // Setting the row in code fires no itemClicked, so the query is loaded by a direct call.
    LstVwConsultaClick();
}

void TVQBE::SpdBttnBorraConsultaClick()
{
    QListWidgetItem* enfocada = ui->LstVwConsulta->currentItem();
    // The entry goes only when the stored query was deleted, so a failed delete leaves the list
    // and the count as they were.
    if (!enfocada || !BorraConsulta(enfocada->data(kNombreArchivo).toString()))
        return;
    --FConsultas;
    // Deleting a QListWidgetItem also takes it out of its list.
    delete enfocada;
}

// The entry shows the trimmed name its file took; a refused name leaves both as they were.
void TVQBE::LstVwConsultaEdited(QListWidgetItem* item)
{
    const QString anterior = item->data(kNombreArchivo).toString();
    // The itemChanged signal also reports changes other than the text, and an unchanged text means
    // there is nothing to rename.
    if (item->text() == anterior)
        return;
    const QString nuevo = Text::trim(item->text());
    marcarCargada(nullptr);
    // The setText calls below would otherwise fire itemChanged and enter this method again.
    const QSignalBlocker quieto(ui->LstVwConsulta);
    try {
        consultasGuardadas().Renombrar(anterior, nuevo);
    } catch (...) {
        // The old name is shown again before the exception goes on, so the entry still matches its
        // stored query.
        item->setText(anterior);
        throw;
    }
    // From here on, loading, deleting and renaming look for the query under its new name.
    item->setData(kNombreArchivo, nuevo);
    item->setText(nuevo);
}
