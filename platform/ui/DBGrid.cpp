/*
 * Shows a dataset's records as table cells and keeps Qt's current index in step with the dataset's
 * cursor. followCursor() carries the cursor's row into the view, and currentChanged() carries a
 * user's move to the dataset; following_ keeps the first from setting off the second. Cells are
 * painted and sampled through the model's readRow(), so a field gives the value of the row being
 * drawn. Colours, widths and ellipsis marks are stored by field key, not by position, and so stay
 * with a field when columns move.
 */
#include "platform/ui/DBGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/Component.h"
#include "platform/ui/DBGridDelegate.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EventGuard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <memory>

namespace {

// Enough rows to see how wide a column's values run, few enough that opening a large dataset
// never reads more than a screenful.
constexpr int widthSampleRows = 50;
// Pixels left free on either side of a cell's text, and above and below it in the row height.
constexpr int cellMargin = 3;
// Limits sampled widths; a width given through setFieldWidth() is not capped.
constexpr int widestColumn = 400;
// How long a dataset's reading goes on before the grid paints the rows that have arrived, and then
// between two such paints: a short open shows only the open dataset, and each paint holds a long
// reading up.
constexpr int arrivalPaintMs = 100;

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)), delegate_(new DBGridDelegate(*this))
{
    Component::setClassName(this, QStringLiteral("TDBGrid"));
    setModel(model_);
    setItemDelegate(delegate_);
    setWordWrap(false);
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A font 16 pixels high gives rows of 16 + 2 * 3 = 22 pixels.
    rows->setDefaultSectionSize(fontMetrics().height() + 2 * cellMargin);
    rows->setFixedWidth(fontMetrics().height());
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Mouse events go to these viewports and not to the grid itself, so eventFilter() has to watch
    // each one. Tracking makes moves arrive with no button held.
    for (QWidget* area : {viewport(), horizontalHeader()->viewport(), rows->viewport()}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
    connect(model_, &DataSetModel::scrolled, this, [this](int distance) { linkScrolled(distance); });
    connect(model_, &DataSetModel::currentRowChanged, this, [this] { followCursor(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The clock starts at the reset, so the first paint of arriving rows waits its full
        // interval from here.
        arrivalClock_.start();
        fitColumns();
    });
    connect(model_, &DataSetModel::rowsArrived, this, [this] { paintArrivedRows(); });
    // Text still in an open editor goes to the model before the record's data is collected.
    connect(model_, &DataSetModel::updatingData, this, [this] { commitEditor(); });
    // Qt hides the editors of a reset model while they hold the focus, and the focus then moves on
    // as if Tab had been pressed; closed first, the editor hands the focus back to the grid.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (QWidget* editor = activeEditor())
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    });
    applyOptions();
}

DBGrid::~DBGrid()
{
    // The model is a child object, which the QObject base destroys after the grid's own members.
    // It lets go of the source here, while slots that use those members can still run.
    model_->setDataSource(nullptr);
}

DataSource* DBGrid::dataSource() const
{
    return model_->dataSource();
}

void DBGrid::setDataSource(DataSource* source)
{
    model_->setDataSource(source);
}

DataSet* DBGrid::dataSet() const
{
    return model_->dataSet();
}

void DBGrid::setOptions(Options options)
{
    options_ = options;
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyOptions();
}

void DBGrid::applyOptions()
{
    // The read-only setting overrides the Editing option, and AlwaysShowEditor has no effect
    // unless both allow editing.
    const bool editing = options_.testFlag(Option::Editing) && !readOnly_;
    EditTriggers triggers = AnyKeyPressed | EditKeyPressed | SelectedClicked;
    if (options_.testFlag(Option::AlwaysShowEditor))
        triggers |= CurrentChanged;
    setEditTriggers(editing ? triggers : NoEditTriggers);
    setSelectionBehavior(options_.testFlag(Option::RowSelect) ? SelectRows : SelectItems);
    setSelectionMode(SingleSelection);
    verticalHeader()->setVisible(options_.testFlag(Option::Indicator));
}

// ---- columns

int DBGrid::columnCount() const
{
    return model_->columnCount();
}

Field* DBGrid::columnField(int column) const
{
    return model_->field(column);
}

QString DBGrid::columnTitle(int column) const
{
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DBGrid::addColumn(const QString& fieldName)
{
    QStringList names = model_->fieldNames();
    // With no names set, the model still shows columns of its own. Their keys are written out
    // first, since a list holding just the new name would replace them: columns A and B plus C
    // must become A, B, C.
    if (names.isEmpty())
        for (int column = 0; column < columnCount(); ++column)
            names.append(fieldKey(column));
    names.append(fieldName);
    model_->setFieldNames(names);
}

QString DBGrid::fieldKey(int column) const
{
    return model_->columnKey(column);
}

TColor DBGrid::columnColor(int column) const
{
    return columnColors_.value(fieldKey(column), clWindow);
}

void DBGrid::setColumnColor(int column, TColor color)
{
    if (const QString key = fieldKey(column); !key.isEmpty()) {
        columnColors_[key] = color;
        viewport()->update();
    }
}

void DBGrid::setFieldWidth(const QString& fieldName, int width)
{
    if (width > 0)
        fieldWidths_.insert(fieldName.toUpper(), width);
    else
        fieldWidths_.remove(fieldName.toUpper());
    // Forgetting the fitted columns forces a new fit; fitColumns() would otherwise see the same
    // column list and return without applying the width.
    fittedColumns_.clear();
    fitColumns();
}

void DBGrid::setEllipsisField(const QString& fieldName, bool ellipsis)
{
    if (ellipsis)
        ellipsisFields_.insert(fieldName.toUpper());
    else
        ellipsisFields_.remove(fieldName.toUpper());
}

bool DBGrid::hasEllipsis(int column) const
{
    return ellipsisFields_.contains(fieldKey(column));
}

void DBGrid::editButtonClick()
{
    if (onEditButtonClick_)
        onEditButtonClick_(*this);
}

void DBGrid::setFieldTitle(const QString& fieldName, const QString& title)
{
    model_->setFieldHeaderData(fieldName, title, Qt::DisplayRole);
}

QFont DBGrid::titleFont(int column) const
{
    const QVariant font = model_->headerData(column, Qt::Horizontal, Qt::FontRole);
    return font.isValid() ? font.value<QFont>() : horizontalHeader()->font();
}

void DBGrid::setTitleFont(int column, const QFont& font)
{
    model_->setHeaderData(column, Qt::Horizontal, font, Qt::FontRole);
}

TColor DBGrid::titleColor(int column) const
{
    const QVariant color = model_->headerData(column, Qt::Horizontal, Qt::ForegroundRole);
    return color.isValid() ? Color::fromQColor(color.value<QColor>()) : clWindowText;
}

void DBGrid::setTitleColor(int column, TColor color)
{
    model_->setHeaderData(column, Qt::Horizontal, Color::toQColor(color), Qt::ForegroundRole);
}

int DBGrid::selectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void DBGrid::setSelectedIndex(int column)
{
    // With no current row, -1 becomes row 0. A column out of range leaves the selection as it is.
    const int row = std::max(currentRow(), 0);
    if (column >= 0 && column < columnCount())
        setCurrentIndex(model_->index(row, column));
}

Field* DBGrid::selectedField() const
{
    return columnField(selectedIndex());
}

int DBGrid::currentRow() const
{
    return model_->currentRow();
}

// ---- coordinates

int DBGrid::indicatorOffset() const
{
    return options_.testFlag(Option::Indicator) ? 1 : 0;
}

// Turns a point in grid coordinates into a cell counted with the title row and the indicator
// column. With the indicator shown, the first data cell is (1, 1), its title (1, 0) and the
// indicator beside it (0, 1); without the indicator, the first column is x = 0. A point outside
// all these areas gives a default GridCoord, and a part that hits no row or column keeps its
// default.
DBGrid::GridCoord DBGrid::mouseCoord(QPoint position) const
{
    // The geometry is in grid coordinates while columnAt() and rowAt() expect viewport ones, hence
    // the subtractions below.
    const QRect cells = viewport()->geometry();
    const bool onTitles = horizontalHeader()->isVisible() && horizontalHeader()->geometry().contains(position);
    const bool onIndicator = verticalHeader()->isVisible() && position.x() < cells.left();
    if (!onTitles && !cells.contains(position) && !verticalHeader()->geometry().contains(position))
        return {};
    GridCoord coord;
    if (onIndicator)
        coord.x = 0;
    else if (const int column = columnAt(position.x() - cells.left()); column >= 0)
        coord.x = column + indicatorOffset();
    if (onTitles)
        coord.y = 0;
    else if (const int row = rowAt(position.y() - cells.top()); row >= 0)
        coord.y = row + 1;
    return coord;
}

// ---- painting

void DBGrid::paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index)
{
    EventGuard::run(this, [&] {
        // The highlight needs the focus. With RowSelect it covers every cell of the current row,
        // otherwise the selected column's cell.
        const bool current = index.row() == currentRow()
            && (options_.testFlag(Option::RowSelect) || index.column() == selectedIndex()) && hasFocus();
        DrawCell cell{painter,
                      rect,
                      index.row(),
                      index.column(),
                      columnField(index.column()),
                      current ? palette().color(QPalette::Highlight) : Color::toQColor(columnColor(index.column())),
                      palette().color(current ? QPalette::HighlightedText : QPalette::Text),
                      font()};
        painter.save();
        // Runs on each way out, including the early return below and an exception from a handler,
        // so the next cell does not inherit this one's pen, font or clipping.
        const ScopeExit restore([&] { painter.restore(); });
        if (model_->showsArrivingRows()) {
            // Before the dataset is open no handler may run: the standard drawing of the stored value.
            cell.painter.fillRect(cell.rect, cell.background);
            drawCellText(cell, model_->data(index, Qt::DisplayRole).toString());
            return;
        }
        // The field yields this row's value only inside the callback. The standard drawing comes
        // first so that a handler paints over it; with defaultDrawing_ off, the handler has the
        // cell to itself.
        model_->readRow(index.row(), [&] {
            if (defaultDrawing_)
                defaultDrawColumnCell(cell);
            drawColumnCell(cell);
        });
    });
}

void DBGrid::drawColumnCell(DrawCell& cell)
{
    if (onDrawColumnCell_)
        onDrawColumnCell_(*this, cell);
}

void DBGrid::defaultDrawColumnCell(const DrawCell& cell) const
{
    // The background is filled even for a column without a field, which then stays blank.
    cell.painter.fillRect(cell.rect, cell.background);
    if (cell.field)
        drawCellText(cell, cell.field->displayText());
}

void DBGrid::drawCellText(const DrawCell& cell, const QString& shown) const
{
    const QRect text = cell.rect.adjusted(cellMargin, 0, -cellMargin, 0);
    const auto alignment = Qt::Alignment(model_->data(model_->index(cell.row, cell.column), Qt::TextAlignmentRole).toInt());
    cell.painter.setPen(cell.textColor);
    cell.painter.setFont(cell.font);
    const QFontMetrics metrics(cell.font);
    // A cell 100 pixels wide leaves 94 for the text; anything longer ends in an ellipsis.
    cell.painter.drawText(text, int(alignment), metrics.elidedText(shown, Qt::ElideRight, text.width()));
}

// Sizes the columns when the list of keys has changed since the last fit. A reset with the same
// columns returns early, so widths the user dragged survive it. The exception is a fit made on
// arriving rows, which is repeated once the dataset is open.
void DBGrid::fitColumns()
{
    QStringList shown;
    for (int column = 0; column < columnCount(); ++column)
        shown.append(fieldKey(column));
    if (shown == fittedColumns_ && !fittedOnArrival_)
        return;
    fittedColumns_ = shown;
    // Widths sampled from arriving rows are sampled again from what the open dataset shows.
    fittedOnArrival_ = model_->showsArrivingRows();
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, sampledWidth(column));
}

int DBGrid::sampledWidth(int column) const
{
    if (const int fixed = fieldWidths_.value(fieldKey(column)); fixed > 0)
        return fixed;
    const Field* field = columnField(column);
    // While rows are still arriving a column may have no field yet, but the model already holds
    // its text, so sampling goes on.
    if (!field && !model_->showsArrivingRows())
        return horizontalHeader()->defaultSectionSize();
    int widest = QFontMetrics(titleFont(column)).horizontalAdvance(columnTitle(column));
    const auto widen = [&](const QString& text) { widest = std::max(widest, fontMetrics().horizontalAdvance(text)); };
    const int rows = std::min(model_->rowCount(), widthSampleRows);
    for (int row = 0; row < rows; ++row) {
        if (field)
            model_->readRow(row, [&] { widen(field->displayText()); });
        else
            widen(model_->data(model_->index(row, column), Qt::DisplayRole).toString());
    }
    // Adds 4 * 3 = 12 pixels: a widest text of 120 gives 132, while 395 gives 407 and is cut to
    // 400.
    return std::min(widest + 4 * cellMargin, widestColumn);
}

void DBGrid::paintArrivedRows()
{
    // The open reads on without returning to the event loop: the grid paints now or not at all.
    if (!isVisible() || arrivalClock_.elapsed() < arrivalPaintMs)
        return;
    // Restarted before the painting, so the time the paint takes counts towards the next interval.
    arrivalClock_.start();
    // Both calls act at once. A scheduled layout or an update() would wait for the event loop,
    // which does not run during the open.
    doItemsLayout();
    repaint();
}

// ---- following the cursor

void DBGrid::linkScrolled(int)
{
    followCursor();
}

void DBGrid::followCursor()
{
    const int row = currentRow();
    if (row < 0 || columnCount() == 0)
        return;
    // Keeps the user's column where it still exists. No selection (-1) becomes column 0, and
    // column 5 of a grid reduced to three becomes column 2.
    const int column = std::clamp(selectedIndex(), 0, columnCount() - 1);
    const QModelIndex target = model_->index(row, column);
    if (target != currentIndex()) {
        following_ = true;
        // While the flag is set, currentChanged() does not send the move back to the dataset that
        // caused it. It is cleared even if a slot throws.
        const ScopeExit done([this] { following_ = false; });
        const auto rows = options_.testFlag(Option::RowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | rows);
    }
    scrollTo(target);
    // The current row's mark sits in the vertical header, which a change of cells does not repaint
    // by itself.
    verticalHeader()->viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    // The distance is measured from the dataset's row, not from the previous index: going from row
    // 4 to row 7 calls moveBy(3). A change of column alone moves nothing.
    const int from = currentRow();
    if (from >= 0 && current.row() != from)
        EventGuard::run(this, [&] { dataSet()->moveBy(current.row() - from); });
    // A move the dataset refused, or a cancelled insert, leaves the cursor elsewhere.
    followCursor();
}

// ---- keys and mouse

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // The grid's own handling comes first, and a key it reports as handled never reaches
    // QTableView.
    EventGuard::run(this, [&] { handled = handleKey(event->key(), event->modifiers()); });
    if (handled)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // This is the hint an editor gives on Tab. Qt would open the next cell's editor by itself;
    // sent through keyPressEvent() as a plain Tab, the key reaches the host's handler and can
    // append a record from the last cell.
    if (hint != QAbstractItemDelegate::EditNextItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    keyPressEvent(&tab);
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The editor always shown follows the cell the user works in, not a cursor moved from elsewhere.
    const bool shown = trigger == CurrentChanged;
    if (shown && !hasFocus())
        return false;
    // The base class also answers true when the delegate consumed the event without opening an
    // editor, so the state is checked as well.
    if (!QTableView::edit(index, trigger, event) || state() != EditingState)
        return false;
    // An editor opened because the current cell changed is merely shown. The record stays out of
    // Edit until something is typed.
    if (shown) {
        editOnFirstChange();
        return true;
    }
    // For the other triggers the editor is already open when the record is asked to go into Edit.
    // On refusal it closes again and the caller gets false.
    bool editing = false;
    EventGuard::run(this, [&] { editing = model_->editCurrent(); });
    if (!editing)
        if (QWidget* editor = activeEditor())
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    return editing;
}

// The record goes into Edit with the first change typed into an editor that was only shown; when
// the dataset refuses, the editor closes with the field's value. Going into Edit refreshes the
// row, which puts the field's value back into the editor: what was typed is given back to it.
void DBGrid::editOnFirstChange()
{
    auto* line = qobject_cast<QLineEdit*>(activeEditor());
    if (!line)
        return;
    // The slot has to disconnect itself, but its connection is not known until connect returns;
    // the shared pointer lets the slot read it later.
    auto first = std::make_shared<QMetaObject::Connection>();
    *first = connectGuarded(line, &QLineEdit::textEdited, this, [this, first, line = QPointer<QLineEdit>(line)] {
        QObject::disconnect(*first);
        if (!line)
            return;
        // Saved before editCurrent(), which may overwrite the editor's text by refreshing the row.
        const QString typed = line->text();
        const int cursor = line->cursorPosition();
        if (!model_->editCurrent()) {
            QTableView::closeEditor(line, QAbstractItemDelegate::RevertModelCache);
            return;
        }
        if (line->text() != typed) {
            line->setText(typed);
            line->setCursorPosition(cursor);
        }
        // setText() clears the line edit's modified flag, so it is set again to mark the text as
        // typed.
        line->setModified(true);
    });
}

QWidget* DBGrid::activeEditor() const
{
    return state() == EditingState ? delegate_->openEditor() : nullptr;
}

void DBGrid::commitEditor()
{
    if (QWidget* editor = activeEditor())
        commitData(editor);
}

bool DBGrid::handleKey(int key, Qt::KeyboardModifiers shift)
{
    if (onKeyDown_)
        onKeyDown_(*this, key, shift);
    // A key of 0 after the handler has run means it is used up, and the grid does nothing more
    // with it.
    if (key == 0)
        return true;
    if (!atAppendPoint(key, shift))
        return false;
    DataSet* set = dataSet();
    // The appended record is already there while nothing was typed into it.
    const bool appended = set->state() == DataSetState::Insert && !set->modified();
    // Even when no record is appended the key counts as handled, so Tab or Down at the end stays
    // in place.
    if (!appended && canAppend()) {
        set->append();
        setSelectedIndex(0);
    }
    return true;
}

// Down counts in any column of the last row, Tab just in its last column. With no rows, a current
// row of -1 equals rowCount() - 1, so Down can also append the first record.
bool DBGrid::atAppendPoint(int key, Qt::KeyboardModifiers shift) const
{
    const DataSet* set = dataSet();
    if (!set || shift != Qt::NoModifier || currentRow() != model_->rowCount() - 1)
        return false;
    return key == Qt::Key_Down || (key == Qt::Key_Tab && selectedIndex() == columnCount() - 1);
}

bool DBGrid::canAppend() const
{
    const DataSet* set = dataSet();
    return set && options_.testFlag(Option::Editing) && !readOnly_ && !set->readOnly();
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (QWidget* editor = delegate_->openEditor(); editor && watched == editor)
        return editorEvent(*editor, *event) || QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // The position is relative to the watched viewport; mapped to the grid, it suits
        // mouseCoord() whichever area it came from.
        const QPoint position = static_cast<QWidget*>(watched)->mapTo(this, mouse.position().toPoint());
        EventGuard::run(this, [&] {
            if (event->type() == QEvent::MouseMove)
                gridMouseMove(mouse.modifiers(), position);
            else
                gridMouseDown(mouse.button(), mouse.buttons(), mouse.modifiers(), position);
        });
    }
    // The event goes on to Qt after the handlers, so they can observe the mouse but not swallow
    // it.
    return QTableView::eventFilter(watched, event);
}

// Characters typed into the editor pass the host's OnKeyPress first; a double click on it is one on
// the grid, which it covers.
bool DBGrid::editorEvent(QWidget& editor, QEvent& event)
{
    if (event.type() == QEvent::MouseButtonDblClick) {
        Q_EMIT doubleClicked(currentIndex());
        return true;
    }
    const auto* key = event.type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(&event) : nullptr;
    // Keys without text, such as the arrows, bypass the handler. Delete is excluded by name
    // because it can carry a control character as its text.
    if (!key || key->text().size() != 1 || !onKeyPress_ || key->key() == Qt::Key_Delete)
        return false;
    const QChar typed = key->text().front();
    QChar changed = typed;
    EventGuard::run(this, [&] { onKeyPress_(*this, changed); });
    if (changed == typed)
        return false;
    // A null character swallows the key. Any other replacement is inserted in its place: if the
    // handler turns "a" into "A", "A" goes in and the original event stops here.
    if (auto* line = qobject_cast<QLineEdit*>(&editor); line && !changed.isNull())
        line->insert(QString(changed));
    return true;
}

void DBGrid::gridMouseMove(Qt::KeyboardModifiers shift, QPoint position)
{
    if (onMouseMove_)
        onMouseMove_(*this, shift, position);
}

void DBGrid::gridMouseDown(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) {}
