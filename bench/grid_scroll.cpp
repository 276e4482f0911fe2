// Shows a 100 000-row dataset with a calculated column in the suite's grid, pages down 100 times
// painting each page, and compares with the same pages of a plain table view over a standard item
// model holding the same texts, measured in the same run.

#include "framework/controls/TVorlixDBgrid.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>

namespace {

// Row numbers run from 0 to 99999, so they fit the six digits that name() pads to and every name
// has the same length.
constexpr int Rows = 100000;
constexpr int Pages = 100;
constexpr int Width = 800;
constexpr int Height = 600;

// Row 42 gives "Designación 000042". Both the dataset and the reference model take their names
// from here, so the two views paint equal texts.
QString name(int row)
{
    return QStringLiteral("Designación %1").arg(row, 6, 10, QLatin1Char('0'));
}

// The values of each row follow the order of the field list: row 3 carries 3, "Designación 000003"
// and 4.5. NOM_CALC is left out, because the dataset works it out through its handler.
DataPacket packet()
{
    DataPacket rows({{QStringLiteral("COD_DESI"), FieldType::Integer, 0, false, InUpdate | InWhere | InKey},
                     {QStringLiteral("NOM_DESI"), FieldType::String, 40, false, InUpdate | InWhere},
                     {QStringLiteral("SUE_BASI"), FieldType::Float, 0, false, InUpdate | InWhere}});
    rows.reserve(Rows);
    for (int row = 0; row < Rows; ++row)
        rows.appendRow({Variant(row), Variant(name(row)), Variant(row * 1.5)});
    return rows;
}

// The fourth column holds ready-made the text that the handler in main calculates for the grid.
// setItem hands each item over to the model, which deletes it.
void fillReference(QStandardItemModel& model)
{
    model.setColumnCount(4);
    model.setRowCount(Rows);
    for (int row = 0; row < Rows; ++row) {
        model.setItem(row, 0, new QStandardItem(QString::number(row)));
        model.setItem(row, 1, new QStandardItem(name(row)));
        model.setItem(row, 2, new QStandardItem(QString::number(row * 1.5)));
        model.setItem(row, 3, new QStandardItem(QStringLiteral("C") + QString::number(row)));
    }
}

// sendEvent delivers the key before it returns and grab() paints at once, so no event loop is
// needed and each page is really drawn inside the timed loop.
double pageDown(QTableView& view)
{
    view.resize(Width, Height);
    view.show();
    view.setFocus();
    // A first paint before the timer starts keeps the layout and first drawing of the view out of
    // the measured pages.
    view.viewport()->grab();
    QElapsedTimer timer;
    timer.start();
    for (int page = 0; page < Pages; ++page) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&view, &key);
        view.viewport()->grab();
    }
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    view.hide();
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is read when QApplication is constructed, so it has to be set before that. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    ClientDataSet designations;
    designations.addField(QStringLiteral("COD_DESI"), FieldType::Integer);
    designations.addField(QStringLiteral("NOM_DESI"), FieldType::String, 40);
    designations.addField(QStringLiteral("SUE_BASI"), FieldType::Float);
    designations.addField(QStringLiteral("NOM_CALC"), FieldType::String, 20, FieldKind::Calculated);
    int calculations = 0;
    designations.setOnCalcFields([&calculations](DataSet& set) {
        ++calculations;
        set.fieldByName(QStringLiteral("NOM_CALC")).setAsString(QStringLiteral("C") + set.fieldByName(QStringLiteral("COD_DESI")).asString());
    });
    designations.setData(packet());
    DataSource source;
    source.setDataSet(&designations);
    TVorlixDBgrid grid;
    grid.setDataSource(&source);
    // Drops the calculations made while loading and binding; the count printed later still
    // includes the untimed first paint in pageDown.
    calculations = 0;
    const double gridMs = pageDown(grid);

    QStandardItemModel items;
    fillReference(items);
    QTableView plain;
    plain.setModel(&items);
    // Fixed rows of the grid's own height make a page of the plain view cover about as many rows
    // as a page of the grid.
    plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plain.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    const double plainMs = pageDown(plain);

    std::printf("grid_scroll: %d rows, %d pages: grid %.1f ms (record %d, %d calculations), plain table view %.1f ms, "
                "ratio %.2f\n",
                Rows, Pages, gridMs, designations.recNo(), calculations, plainMs, gridMs / plainMs);
    return 0;
}
