/*
 * Checks the data grid against a real window: keys, mouse, in-place editors, painting, column
 * settings and the rows shown during a long open. The grid's current row and the dataset's record
 * follow each other, and the inherited counters show how many scrolls and calculations that costs.
 * Tests begin with show(), which fills the dataset, binds a grid and gives it the focus that keys
 * and highlighting need. The streaming tests then call streamEmployees() to swap the local rows
 * for a provider whose callback runs after each block, in the middle of the open.
 */
#include "platform/ui/DBGrid.h"

#include "platform/ui/DataSetModel.h"
#include "tests/platform/db/MemoryServer.h"
#include "tests/platform/ui/GridFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <map>

namespace {

// A grid whose owner forbids new rows, as a descendant may.
class ClosedGrid : public DBGrid {
public:
    using DBGrid::DBGrid;

protected:
    // Blocks both ways of appending from the keyboard, Down on the last row and Tab on the last
    // cell.
    bool canAppend() const override { return false; }
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets the event go on, so the widget still paints as usual while being
    // counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class DBGridTest : public GridFixture {
protected:
    // The grid type is a parameter so that a descendant can be shown by the same steps; the
    // default is the plain grid.
    template <typename Grid = DBGrid>
    Grid* show(int rows)
    {
        fill(rows);
        // The window is the grid's parent and deletes it, so tests never do.
        auto* grid = new Grid(&window);
        grid->setDataSource(&source);
        window.resize(500, 300);
        grid->resize(500, 300);
        window.show();
        // Focus needs an active window, so the window is activated and exposed before setFocus().
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid->setFocus();
        return grid;
    }

    // The result is in viewport coordinates. Mouse events sent to the viewport take it as it is,
    // while mouseCoord() needs it mapped to the grid.
    static QPoint cellCenter(const DBGrid& grid, int row, int column)
    {
        return grid.visualRect(grid.model()->index(row, column)).center();
    }

    // The shown grid's dataset, closed, opens next from a provider that streams 1000 employees in
    // blocks of 100.
    void streamEmployees()
    {
        employees.close();
        MemoryServer::Table list{QStringLiteral("EMPLEADOS"),
                                 {{QStringLiteral("COD_EMPL"), FieldType::Integer},
                                  {QStringLiteral("NOM_EMPL"), FieldType::String, 20},
                                  {QStringLiteral("COD_EMPR"), FieldType::Smallint}},
                                 {}};
        // The Variants match the declared field types, hence the qint16 for the Smallint column.
        for (int code = 1; code <= 1000; ++code)
            list.rows.push_back({Variant(code), Variant(QStringLiteral("Empleado %1").arg(code)), Variant(qint16(7))});
        server.addProvider(QStringLiteral("Lista"), list);
        // 1000 rows at 100 a block make ten blocks, so ten calls of afterBlock.
        server.rowsPerBlock = 100;
        employees.setRemoteServer(&server);
        employees.setProviderName(QStringLiteral("Lista"));
        // Filling and showing the first rows may already have counted calculations; the streaming
        // tests start from zero.
        calculations = 0;
    }

    // Asks the model for the display text, so it can check rows that are off screen.
    QString shown(const DBGrid& grid, int row, int column) const
    {
        return grid.model()->data(grid.model()->index(row, column), Qt::DisplayRole).toString();
    }

    // As a member of the derived fixture it is destroyed, with the grids it owns, before anything
    // inherited from GridFixture.
    QWidget window;
    MemoryServer server;
};

TEST_F(DBGridTest, DownOnTheLastRowAndTabOnTheLastCellAppend)
{
    DBGrid* grid = show(2);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(employees.recNo(), 2);
    EXPECT_EQ(employees.state(), DataSetState::Browse);
    // The first Down only moved from record 1 to 2. This one starts on the last record, so it
    // appends, and the new row has index 2.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(employees.state(), DataSetState::Insert);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 3) << "an untouched new row is not appended again";

    // Cancelling removes the empty row, so Tab can be tried from the last existing row; it opens a
    // new one and continues in column 0.
    employees.cancel();
    grid->setSelectedIndex(grid->columnCount() - 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(employees.state(), DataSetState::Insert);
    EXPECT_EQ(grid->selectedIndex(), 0);
}

TEST_F(DBGridTest, NoRowIsAppendedWhenTheDescendantOrTheHostRefuses)
{
    ClosedGrid* grid = show<ClosedGrid>(2);
    employees.last();
    QTest::keyClick(grid, Qt::Key_Down);
    grid->setSelectedIndex(grid->columnCount() - 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(employees.state(), DataSetState::Browse);
    EXPECT_EQ(grid->dataSetModel().rowCount(), 2);

    // A second grid on the same source does allow appending, which leaves the host's handler as
    // the only thing in the way.
    auto* open = new DBGrid(&window);
    open->setDataSource(&source);
    std::vector<int> keys;
    open->setOnKeyDown([&](DBGrid&, int& key, Qt::KeyboardModifiers) {
        keys.push_back(key);
        // Setting the key to 0 consumes it. The cursor is on the last record, so a Down that got
        // through would append.
        key = 0;
    });
    QTest::keyClick(open, Qt::Key_Down);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Down});
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

TEST_F(DBGridTest, TheOpenEditorHandsItsTextToThePostAndItsTabToTheGrid)
{
    DBGrid* grid = show(2);
    std::vector<int> keys;
    grid->setOnKeyDown([&](DBGrid&, int& key, Qt::KeyboardModifiers) { keys.push_back(key); });
    grid->setSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    QTest::keyClicks(editor, QStringLiteral("X"));
    // The post comes from outside while the editor is still open, so the grid has to hand over the
    // unsaved "X" first.
    employees.post();
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Empleado 1X"));

    // With two columns left, column 1 is the last one, and Tab can be tried both before it and on
    // it.
    grid->dataSetModel().setFieldNames({QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL")});
    employees.last();
    grid->setSelectedIndex(0);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(employees.state(), DataSetState::Edit) << "the last column is not yet reached";
    QTest::keyClick(grid, Qt::Key_F2);
    // End puts the caret after the text, so "Y" is added to it and does not replace a selection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(employees.state(), DataSetState::Insert);
    // The pending new row is not counted yet. Tab has posted record 2, which is why it is read by
    // its key below: the cursor has already moved on.
    EXPECT_EQ(employees.recordCount(), 2);
    EXPECT_EQ(employees.lookup(QStringLiteral("COD_EMPL"), 2, QStringLiteral("NOM_EMPL")).toString(),
              QStringLiteral("Empleado 2Y"));
    // Both Tabs were pressed inside an editor, and each reaches the grid's handler exactly once.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), int(Qt::Key_Tab)), 2);
}

TEST_F(DBGridTest, TheGridAndTheCursorFollowEachOther)
{
    DBGrid* grid = show(20);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(*grid, 3, 1));
    // Rows count from 0 and records from 1, so row 3 is record 4.
    EXPECT_EQ(employees.recNo(), 4);
    // The click goes straight to its record, as one scroll and not one for each row passed.
    EXPECT_EQ(scrolls, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(employees.recNo(), 5);
    employees.last();
    EXPECT_EQ(grid->currentIndex().row(), 19);
    // Moving the record from the dataset side changes the row and leaves the column alone.
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_EQ(grid->selectedField(), &field("NOM_EMPL"));
}

TEST_F(DBGridTest, PaintingRowsNeitherScrollsNorComputesRowsOffScreen)
{
    DBGrid* grid = show(1000);
    int paintedRows = 0;
    grid->setOnDrawColumnCell([&](DBGrid&, DBGrid::DrawCell& cell) {
        // Looking at a single column counts each painted row once.
        if (cell.column == 2) {
            ++paintedRows;
            // During the paint the field gives the value of the painted row, "E1" for row 0,
            // although the cursor stays on record 1.
            EXPECT_EQ(cell.field->asString(), QStringLiteral("E%1").arg(cell.row + 1));
        }
    });
    grid->grab();
    EXPECT_GT(paintedRows, 3);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(employees.recNo(), 1);
    // Computing every row would take at least 1000 calls; only the rows painted may be computed.
    EXPECT_LT(calculations, 100);
    // Fixed heights let the header place 1000 rows without measuring their contents.
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(DBGridTest, TheFocusedGridHighlightsTheCurrentCellOnly)
{
    DBGrid* grid = show(3);
    employees.setRecNo(2);
    grid->setSelectedIndex(1);
    std::map<std::pair<int, int>, QColor> backgrounds;
    grid->setOnDrawColumnCell([&](DBGrid&, DBGrid::DrawCell& cell) { backgrounds[{cell.row, cell.column}] = cell.background; });
    // The highlight depends on the focus, which can arrive late, so painting waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    grid->viewport()->grab();
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    const QColor window = Color::toQColor(clWindow, grid->palette());
    // Record 2 is row 1. The neighbour in the same row and the one in the same column must both
    // stay plain, which rules out highlighting a whole row or column.
    const std::map<std::pair<int, int>, QColor> expected = {{{1, 1}, highlight}, {{1, 0}, window}, {{0, 1}, window}};
    for (const auto& [cell, color] : expected)
        EXPECT_EQ(backgrounds[cell], color) << cell.first << "," << cell.second;
}

TEST_F(DBGridTest, CoordinatesNumberTheTitleRowAndTheIndicatorFromZero)
{
    DBGrid* grid = show(5);
    // The title row and the indicator column take number 0, so the cell at row 1, column 1 becomes
    // (2, 2).
    const QPoint cell = grid->viewport()->mapTo(grid, cellCenter(*grid, 1, 1));
    const QPoint title(cell.x(), grid->horizontalHeader()->geometry().center().y());
    const QPoint indicator(grid->verticalHeader()->geometry().center().x(), cell.y());
    const struct {
        QPoint position;
        int x;
        // A point outside the grid gives -1 for both coordinates.
        int y;
    } cases[] = {{cell, 2, 2}, {title, 2, 0}, {indicator, 0, 2}, {QPoint(-5, -5), -1, -1}};
    for (const auto& c : cases) {
        const DBGrid::GridCoord coord = grid->mouseCoord(c.position);
        EXPECT_EQ(coord.x, c.x) << c.position.x() << "," << c.position.y();
        EXPECT_EQ(coord.y, c.y) << c.position.x() << "," << c.position.y();
    }
    // The new set replaces the old one, so the indicator is gone and column 1 is now numbered 1.
    // The cell's position is worked out again because the columns have shifted.
    grid->setOptions(DBGrid::Option::Editing);
    EXPECT_EQ(grid->mouseCoord(grid->viewport()->mapTo(grid, cellCenter(*grid, 1, 1))).x, 1);
}

// A field's own width holds over the sampled one, also across a reopening; the editor of a field
// with an ellipsis carries the button, whose click reaches the host.
TEST_F(DBGridTest, FieldWidthsAndTheEllipsisButtonFollowTheField)
{
    DBGrid* grid = show(2);
    // Both settings are made by field name before the reopening, so they have to survive the
    // columns being rebuilt.
    grid->setFieldWidth(QStringLiteral("NOM_EMPL"), 213);
    grid->setEllipsisField(QStringLiteral("NOM_EMPL"), true);
    int clicks = 0;
    grid->setOnEditButtonClick([&](DBGrid&) { ++clicks; });
    reopen();
    EXPECT_EQ(grid->columnWidth(1), 213);
    EXPECT_TRUE(grid->hasEllipsis(1));
    EXPECT_FALSE(grid->hasEllipsis(0));

    grid->setSelectedIndex(0);
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(QApplication::focusWidget()->findChildren<QAction*>().isEmpty());
    // Escape closes this editor, so the next F2 opens one on the other column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    grid->setSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_F2);
    const QList<QAction*> buttons = QApplication::focusWidget()->findChildren<QAction*>();
    // The button is an action of the editor. Asserting that there is exactly one also protects the
    // front() call that follows.
    ASSERT_EQ(buttons.size(), 1);
    buttons.front()->trigger();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DBGridTest, AnAddedColumnComesAfterTheColumnsShown)
{
    DBGrid* grid = show(2);
    grid->addColumn(QStringLiteral("COD_EMPR"));
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->columnTitle(0), QStringLiteral("COD_EMPL"));
    // The three columns already shown keep their places 0 to 2, so the added one is found at index
    // 3.
    EXPECT_EQ(grid->columnField(3), &field("COD_EMPR"));
}

// An editor always shown opens on each cell the user moves to, and the record goes into Edit
// only with what is typed: moving through the cells changes nothing. A cursor moved from outside
// the grid opens no editor.
TEST_F(DBGridTest, TheAlwaysShownEditorEditsTheRecordOnlyWhenTyped)
{
    DBGrid* grid = show(3);
    // Adds the option to those already set; passing it alone would clear the others.
    grid->setOptions(grid->options() | DBGrid::Option::AlwaysShowEditor);
    grid->setSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_Down);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Empleado 2"));
    EXPECT_EQ(employees.state(), DataSetState::Browse);
    // The editor has the focus, yet Down moves the grid to the next record.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(employees.recNo(), 3);
    EXPECT_EQ(employees.state(), DataSetState::Browse);
    EXPECT_EQ(employees.changeCount(), 0) << "an editor left as it came writes nothing";

    // Each move opens an editor on the new cell, so the earlier pointer is not used again.
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("Z"));
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    // Moving up leaves record 3 and must store its text first. The check reads it by key because
    // the cursor is now on another record.
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(employees.lookup(QStringLiteral("COD_EMPL"), 3, QStringLiteral("NOM_EMPL")).toString(),
              QStringLiteral("Empleado 3Z"));

    QPushButton elsewhere(&window);
    elsewhere.show();
    elsewhere.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.hasFocus(); }));
    // The focus would jump to an editor if this move opened one, so it is parked on another widget
    // first.
    employees.first();
    EXPECT_EQ(QApplication::focusWidget(), &elsewhere);

    // Without AutoEdit the editor still opens after the Down from record 1 to 2, but the first
    // character typed is refused.
    source.setAutoEdit(false);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Q"));
    EXPECT_EQ(employees.state(), DataSetState::Browse) << "a dataset that does not edit closes the editor";
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Empleado 2"));
}

// What the host's OnKeyPress makes of a character is what the editor takes; a double click on
// the editor is the grid's.
TEST_F(DBGridTest, KeysTypedInTheEditorPassTheHostFirst)
{
    DBGrid* grid = show(2);
    // The key is passed by reference: a null character drops it and any other value replaces it.
    // Typing "axb" therefore leaves "Ab".
    grid->setOnKeyPress([](DBGrid&, QChar& key) {
        if (key == u'x')
            key = QChar();
        else if (key == u'a')
            key = u'A';
    });
    int doubleClicks = 0;
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid, [&] { ++doubleClicks; });
    grid->setSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("axb"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), QStringLiteral("Empleado 1Ab"));
    // The click lands on the editor lying over the cell, and the grid must still emit its own
    // signal.
    QTest::mouseDClick(editor, Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 1);
}

// A reading that goes on shows its first rows: the grid paints the rows that have arrived while the
// open still reads, with their stored values and no handler of the dataset run before it opens. A
// short one paints only the open dataset.
TEST_F(DBGridTest, TheRowsOfALongOpenArePaintedBeforeTheOpenEnds)
{
    DBGrid* grid = show(1);
    streamEmployees();
    // The viewport is the widget that receives a table's paint events, not the grid itself.
    const PaintCounter counter(grid->viewport());
    int paintsWhileArriving = 0;
    // Copies the count after each block, so the last copy excludes the paints that follow the
    // open.
    server.afterBlock = [&](int) { paintsWhileArriving = counter.paints; };
    employees.open();
    EXPECT_EQ(paintsWhileArriving, 0) << "a short open";

    employees.close();
    calculations = 0;
    QStringList arrivals;
    std::map<int, int> paintsAt;
    // Starts at -1 so that the final check for 0 also proves the callback ran.
    int calculationsWhileArriving = -1;
    server.afterBlock = [&](int sent) {
        // Pairs the rows sent with the rows in the model: "300:300" means the grid already has all
        // that has arrived.
        arrivals << QStringLiteral("%1:%2").arg(sent).arg(grid->dataSetModel().rowCount());
        paintsAt[sent] = counter.paints;
        calculationsWhileArriving = calculations;
        EXPECT_EQ(employees.state(), DataSetState::Inactive);
        EXPECT_TRUE(grid->dataSetModel().showsArrivingRows());
        if (sent == 100) {
            EXPECT_EQ(grid->columnCount(), 3) << "the visible persistent fields";
            EXPECT_EQ(grid->columnTitle(1), QStringLiteral("NOM_EMPL"));
            EXPECT_EQ(shown(*grid, 0, 1), QStringLiteral("Empleado 1"));
            EXPECT_EQ(shown(*grid, 99, 0), QStringLiteral("100"));
            EXPECT_EQ(shown(*grid, 0, 2), QString()) << "a calculated field waits for the open";
            EXPECT_FALSE(grid->dataSetModel().flags(grid->model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
        }
        // A slow connection.
        QThread::msleep(30);
    };
    // Logged in the same list as the blocks, so the joined text proves that the handler ran after
    // the last one.
    employees.setAfterOpen([&](DataSet&) { arrivals << QStringLiteral("AfterOpen"); });
    QElapsedTimer opening;
    opening.start();
    const int paintsBefore = counter.paints;
    employees.open();
    const qint64 openMs = opening.elapsed();

    EXPECT_EQ(paintsAt[100], paintsBefore) << "the first block alone is no long reading";
    // By the callback for row 900 the eight earlier pauses of 30 ms add up to at least 240 ms,
    // long enough for the grid to have painted.
    EXPECT_GT(paintsAt[900], paintsBefore) << "painted before the last rows arrived";
    // At most one paint per 100 ms of reading: each one holds the reading up.
    EXPECT_LE(paintsAt[1000] - paintsBefore, openMs / 100 + 1);
    EXPECT_EQ(arrivals.join(u','), QStringLiteral("100:100,200:200,300:300,400:400,500:500,600:600,700:700,800:800,"
                                                  "900:900,1000:1000,AfterOpen"));
    EXPECT_EQ(calculationsWhileArriving, 0);
    EXPECT_FALSE(grid->dataSetModel().showsArrivingRows());
    EXPECT_EQ(grid->dataSetModel().rowCount(), 1000);
    // The calculated column was empty while rows were arriving; it is filled once the dataset is
    // open.
    EXPECT_EQ(shown(*grid, 0, 2), QStringLiteral("E1"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(DBGridTest, AnOpenThatFailsHalfWayLeavesTheGridEmpty)
{
    DBGrid* grid = show(1);
    streamEmployees();
    // Fails inside the third block's callback, when 300 rows have already reached the model.
    server.afterBlock = [&](int sent) {
        if (sent == 300)
            throw EOleError(QStringLiteral("La conexión con el servidor se cortó"));
    };
    EXPECT_THROW(employees.open(), EOleError);
    EXPECT_FALSE(grid->dataSetModel().showsArrivingRows());
    // The rows that arrived must be dropped along with the failed open.
    EXPECT_EQ(grid->dataSetModel().rowCount(), 0);
    // Painting afterwards shows that the grid no longer reaches for the dropped rows; a failure
    // there would be listed in errors.
    grid->grab();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
