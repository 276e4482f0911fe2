#pragma once

#include "platform/ui/Color.h"

#include <QElapsedTimer>
#include <QFlags>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <functional>

class DBGridDelegate;
class DataSet;
class DataSetModel;
class DataSource;
class Field;
class QPainter;

// The data-aware grid: a table over a DataSetModel whose current row is the dataset's cursor.
// Moving in the grid moves the dataset; painting a row only points the data link at it. Down on
// the last row and Tab on the last cell append a record unless canAppend() says no. Rows have one
// fixed height and column widths come from a sample of the first rows, so a large dataset costs
// only the rows on screen. While its dataset opens, a reading that goes on for more than a moment
// has the rows that have arrived painted, a few times a second.
//
// Coordinates follow the original grid's numbering: the title row is row 0 and, with the
// indicator shown, the indicator is column 0, so data columns start at indicatorOffset().
class DBGrid : public QTableView {
    Q_OBJECT

public:
    // AlwaysShowEditor: the cell editor opens whenever a cell becomes current in a grid that has the
    // focus, without putting the record into Edit until something is typed in it.
    enum class Option { Editing = 0x1, RowSelect = 0x2, Indicator = 0x4, AlwaysShowEditor = 0x8 };
    Q_DECLARE_FLAGS(Options, Option)

    struct GridCoord {
        int x = -1;
        int y = -1;
    };

    // The canvas of one cell while it is drawn; its record is the painted row's.
    struct DrawCell {
        QPainter& painter;
        QRect rect;
        int row;
        int column;
        Field* field;
        QColor background;
        QColor textColor;
        QFont font;
    };

    // Setting key to 0 swallows it.
    using KeyEvent = std::function<void(DBGrid& sender, int& key, Qt::KeyboardModifiers shift)>;
    // A character typed into the cell editor; the handler may change it, or set it null to drop it.
    using KeyPressEvent = std::function<void(DBGrid& sender, QChar& key)>;
    using MouseMoveEvent = std::function<void(DBGrid& sender, Qt::KeyboardModifiers shift, QPoint position)>;
    using DrawColumnCellEvent = std::function<void(DBGrid& sender, DrawCell& cell)>;
    using GridEvent = std::function<void(DBGrid& sender)>;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    DataSetModel& dataSetModel() const { return *model_; }

    Options options() const { return options_; }
    void setOptions(Options options);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // Off: cells are drawn only by drawColumnCell and the host's OnDrawColumnCell.
    bool defaultDrawing() const { return defaultDrawing_; }
    void setDefaultDrawing(bool defaultDrawing) { defaultDrawing_ = defaultDrawing; }

    int columnCount() const;
    Field* columnField(int column) const;
    QString columnTitle(int column) const;
    // Appends a column for the field; the columns shown so far stay.
    void addColumn(const QString& fieldName);
    // A column's colour and title belong to its field, so they survive a reopening.
    TColor columnColor(int column) const;
    void setColumnColor(int column, TColor color);
    // The width the field's column keeps, instead of one sampled from its rows; by field name, so it
    // holds before the dataset opens. 0 samples again.
    void setFieldWidth(const QString& fieldName, int width);
    // The editor of the field's column carries an ellipsis button, whose click runs
    // OnEditButtonClick; kept by field name, so it holds before the dataset opens.
    void setEllipsisField(const QString& fieldName, bool ellipsis);
    bool hasEllipsis(int column) const;
    // What a click on the ellipsis button does.
    void editButtonClick();
    // The title of the field's column, in place of its display name; by field name, so it holds
    // before the dataset opens and across reopenings.
    void setFieldTitle(const QString& fieldName, const QString& title);
    QFont titleFont(int column) const;
    void setTitleFont(int column, const QFont& font);
    TColor titleColor(int column) const;
    void setTitleColor(int column, TColor color);

    // The current column, -1 without one.
    int selectedIndex() const;
    void setSelectedIndex(int column);
    Field* selectedField() const;
    // The cursor's row, -1 when there is none.
    int currentRow() const;

    int indicatorOffset() const;
    // The cell under a point of the grid, in the original numbering; -1 off the cells.
    GridCoord mouseCoord(QPoint position) const;

    const KeyEvent& onKeyDown() const { return onKeyDown_; }
    void setOnKeyDown(KeyEvent handler) { onKeyDown_ = std::move(handler); }
    const KeyPressEvent& onKeyPress() const { return onKeyPress_; }
    void setOnKeyPress(KeyPressEvent handler) { onKeyPress_ = std::move(handler); }
    const MouseMoveEvent& onMouseMove() const { return onMouseMove_; }
    void setOnMouseMove(MouseMoveEvent handler) { onMouseMove_ = std::move(handler); }
    const GridEvent& onEditButtonClick() const { return onEditButtonClick_; }
    void setOnEditButtonClick(GridEvent handler) { onEditButtonClick_ = std::move(handler); }
    const DrawColumnCellEvent& onDrawColumnCell() const { return onDrawColumnCell_; }
    void setOnDrawColumnCell(DrawColumnCellEvent handler) { onDrawColumnCell_ = std::move(handler); }

    // The standard drawing: background, then the field's display text in the text colour.
    void defaultDrawColumnCell(const DrawCell& cell) const;

protected:
    // Runs the host's OnDrawColumnCell.
    virtual void drawColumnCell(DrawCell& cell);
    // Whether Down on the last row or Tab on the last cell may append a record.
    virtual bool canAppend() const;
    // The cursor moved without the rows changing; the grid follows it.
    virtual void linkScrolled(int distance);
    // Mouse moves and presses anywhere on the grid, titles included, in grid coordinates; Qt's
    // own handling follows. The base move runs the host's OnMouseMove.
    virtual void gridMouseMove(Qt::KeyboardModifiers shift, QPoint position);
    virtual void gridMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift,
                               QPoint position);

    void keyPressEvent(QKeyEvent* event) override;
    // Tab in an open editor is the grid's Tab: the host sees it and on the last cell it appends.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // An editor opens only on a record the dataset lets the grid edit, and puts it into Edit.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DBGridDelegate;

    void paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index);
    bool handleKey(int key, Qt::KeyboardModifiers shift);
    bool editorEvent(QWidget& editor, QEvent& event);
    void editOnFirstChange();
    QWidget* activeEditor() const;
    void commitEditor();
    bool atAppendPoint(int key, Qt::KeyboardModifiers shift) const;
    void followCursor();
    void applyOptions();
    void drawCellText(const DrawCell& cell, const QString& shown) const;
    void fitColumns();
    int sampledWidth(int column) const;
    void paintArrivedRows();
    QString fieldKey(int column) const;

    DataSetModel* model_;
    DBGridDelegate* delegate_;
    Options options_ = {Option::Editing, Option::Indicator};
    bool readOnly_ = false;
    bool defaultDrawing_ = true;
    bool following_ = false;
    QStringList fittedColumns_;
    bool fittedOnArrival_ = false;
    // Since the rows began to arrive, or since they were last painted.
    QElapsedTimer arrivalClock_;
    QHash<QString, TColor> columnColors_;
    QSet<QString> ellipsisFields_;
    QHash<QString, int> fieldWidths_;
    GridEvent onEditButtonClick_;
    KeyEvent onKeyDown_;
    KeyPressEvent onKeyPress_;
    MouseMoveEvent onMouseMove_;
    DrawColumnCellEvent onDrawColumnCell_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::Options)
