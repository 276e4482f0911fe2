/*
 * Checks the item model that presents a dataset as rows and columns for a grid. Rows count from 0
 * and records from 1, and the current record decides which row can be edited. The tests change the
 * dataset and read the model, or write through the model and read the field. They also watch that
 * reading has no side effects on the cursor and that Qt's own model tester finds nothing wrong.
 */
#include "platform/ui/DataSetModel.h"

#include "tests/platform/ui/GridFixture.h"

#include <QAbstractItemModelTester>

namespace {

// At namespace scope because a Qt message handler is a plain function and cannot carry a capture.
QStringList modelFailures;

void keepModelFailures(QtMsgType, const QMessageLogContext&, const QString& message)
{
    modelFailures << message;
}

class DataSetModelTest : public GridFixture {
protected:
    DataSetModelTest()
    {
        // The data source is attached after the rows exist, so the model starts from an open
        // dataset.
        fill(3);
        model.setDataSource(&source);
    }

    QString text(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }

    DataSetModel model;
};

TEST_F(DataSetModelTest, KeepsQtsModelRulesThroughEveryChangeOfTheDataset)
{
    modelFailures.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepModelFailures);
    {
        // In Warning mode the tester reports a broken rule as a Qt message instead of stopping the
        // program. The inner block destroys it before the previous handler returns, so its
        // messages all reach the list.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        employees.last();
        employees.append();
        field("COD_EMPL").setAsInteger(4);
        employees.post();
        employees.edit();
        field("NOM_EMPL").setAsString(QStringLiteral("Otro"));
        employees.post();
        employees.deleteRecord();
        employees.setFilter(QStringLiteral("COD_EMPL = 2"));
        employees.setFiltered(true);
        reopen();
        model.setFieldNames({QStringLiteral("NOM_EMPL")});
    }
    qInstallMessageHandler(previous);
    // The handler receives every Qt message, so only those marked FAIL count; the whole list is
    // printed if one is found.
    EXPECT_TRUE(modelFailures.filter(QStringLiteral("FAIL")).isEmpty()) << modelFailures.join(u'\n').toStdString();
}

TEST_F(DataSetModelTest, ShowsTheVisibleFieldsOrTheNamedOnes)
{
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("NOM_CALC"));
    EXPECT_EQ(text(1, 1), QStringLiteral("Empleado 2"));
    EXPECT_EQ(text(2, 2), QStringLiteral("E3"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    // Names match whatever their case, and a field outside the default columns can be named. An
    // unknown name keeps its column, with a null field and no item flags, so the later columns
    // would not shift.
    model.setFieldNames({QStringLiteral("cod_empr"), QStringLiteral("NO_EXISTE")});
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(text(0, 0), QStringLiteral("7"));
    EXPECT_EQ(model.field(1), nullptr);
    EXPECT_EQ(model.flags(model.index(0, 1)), Qt::NoItemFlags);
}

TEST_F(DataSetModelTest, ReadingARowNeitherMovesTheCursorNorScrollsAndComputesOnlyThatRow)
{
    fill(1000);
    employees.setRecNo(10);
    // Cleared after the move to record 10, which may itself scroll and calculate; from here on,
    // just the reads are counted.
    scrolls = 0;
    calculations = 0;
    EXPECT_EQ(text(600, 2), QStringLiteral("E601"));
    EXPECT_EQ(text(601, 1), QStringLiteral("Empleado 602"));
    EXPECT_EQ(employees.recNo(), 10);
    EXPECT_EQ(field("COD_EMPL").asInteger(), 10);
    EXPECT_EQ(scrolls, 0);
    // Two rows were read, so two calculations, although the second read asked for a plain column.
    // The other 998 rows cost nothing.
    EXPECT_EQ(calculations, 2);
    EXPECT_EQ(model.currentRow(), 9);
}

TEST_F(DataSetModelTest, TheInsertedRecordHasItsOwnRowAndTheOthersKeepTheirNumbers)
{
    employees.setRecNo(2);
    employees.insert();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 1);
    EXPECT_EQ(text(1, 1), QString());
    EXPECT_EQ(text(2, 1), QStringLiteral("Empleado 2"));
    // The new row takes the number of the record it was inserted before, so the numbers read 1, 2,
    // 2, 3 and Empleado 2 keeps its 2 while moving down to row 2.
    const int numbers[] = {model.recordNumber(0), model.recordNumber(1), model.recordNumber(2), model.recordNumber(3)};
    EXPECT_EQ(std::vector<int>(std::begin(numbers), std::end(numbers)), (std::vector<int>{1, 2, 2, 3}));
    employees.cancel();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSetModelTest, EditingGoesThroughTheFieldOfTheCurrentRecord)
{
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));
    // Row 1 is not the current record, and writing to it must not move the cursor there.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("Otra fila"), Qt::EditRole));

    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("Marta"), Qt::EditRole));
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Marta"));
    EXPECT_EQ(text(0, 1, Qt::EditRole), QStringLiteral("Marta"));

    // Text that is no integer is refused with a false result and one reported error; no exception
    // reaches the caller, and the field keeps its 1.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("doce"), Qt::EditRole));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(field("COD_EMPL").asInteger(), 1);
}

TEST_F(DataSetModelTest, TitlesAndTitleFontsStayWithTheirFieldAcrossAReopening)
{
    QFont bold;
    bold.setBold(true);
    const QString before = model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, bold, Qt::FontRole));
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Título propio"), Qt::DisplayRole));
    EXPECT_FALSE(model.setHeaderData(1, Qt::Vertical, QStringLiteral("X"), Qt::DisplayRole));
    // A named copy, since the same rows are loaded twice below.
    const DataPacket rows = employees.data();
    employees.close();
    // Closing removes the columns, so the title and font must be remembered by field, not by
    // column.
    EXPECT_EQ(model.columnCount(), 0);
    employees.setData(rows);
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Título propio"));
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), before) << "the field's own label";

    employees.close();
    // No column exists at this moment, so the title is given by field name and shows up once the
    // dataset opens.
    model.setFieldHeaderData(QStringLiteral("cod_empl"), QStringLiteral("Código"), Qt::DisplayRole);
    employees.setData(rows);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Código"))
        << "a title given while the dataset is closed";
}

} // namespace
