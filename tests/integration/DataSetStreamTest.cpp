/*
 * Fills a log table with 3000 generated rows and reads them through a client dataset, so the reply
 * arrives in several blocks. The rows are compared with a direct read from the engine, watched by
 * a grid while they arrive, and cut off by the session's result limit. Each generated value
 * depends only on its row number, so a test can work out what any row must hold.
 */
#include "tests/integration/ClientServerFixture.h"

#include "platform/core/DateTime.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetModel.h"

#include <QEvent>
#include <QTest>
#include <QThread>

namespace {

constexpr int Rows = 3000;
// The fixed order lets the engine's rows and the client's be compared position by position.
const QString Log = QStringLiteral("SELECT * FROM GN_LOGBO ORDER BY RMT_LOGB");

// A memo of some length with what texts carry: accents, line breaks, a sign beyond Latin-1.
QString memo(int row)
{
    QString text = QStringLiteral("Cambio %1: año, peña, €\r\n").arg(row);
    // Whole lines are added until the text reaches a length that varies with the row. Row 7 aims
    // at 7 * 37 = 259 characters and may end somewhat past it; row 0 aims at 0 and keeps just its
    // first line.
    while (text.size() < (row * 37) % 1400)
        text += QStringLiteral("línea %1 del cambio\r\n").arg(text.size());
    return text;
}

// Rows of every kind of value the packed rows keep: nulls in every column that takes them, empty
// texts, dates with and without a time, memos of many lengths, numbers. Together they take several
// blocks of rows, and far more than one of the small frames the TCP server is given.
class DataSetStreamTest : public ClientServerTest {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, which starts the TCP server with these limits. The
        // in-process setting does not use them.
        serverLimits.frameLimit = 16 * 1024;
        ClientServerTest::SetUp();
        engine().transaction([&] {
            for (int row = 0; row < Rows; ++row) {
                // The value is computed even when null is chosen, so it must be valid for every
                // row.
                const auto nullOr = [](bool null, Variant value) { return null ? Variant::null() : value; };
                // The divisors differ per column, so nulls and empty texts fall in many
                // combinations. Days stay within 1 to 28, which every month has. The stored number
                // is row + 1.
                engine().execute(QStringLiteral("INSERT INTO GN_LOGBO (RMT_LOGB, TIP_OPER, COD_USUA, FEC_HORA, NOM_TABL, "
                                                "DES_CAMB, DIR_IPCL, NOM_EQUI, COD_EMPL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {Variant(row + 1), Variant(QString(row % 2 ? u'E' : u'D')),
                                  nullOr(row % 5 == 0, QStringLiteral("U%1").arg(row % 100)),
                                  nullOr(row % 3 == 0, DateTime::encodeDateTime(2024, 1 + row % 12, 1 + row % 28, row % 24, row % 60, 0)),
                                  Variant(row % 7 == 0 ? QStringLiteral("") : QStringLiteral("NM_ZLVNT")),
                                  nullOr(row % 4 == 0, memo(row)),
                                  Variant(row % 11 == 0 ? QStringLiteral("") : QStringLiteral("10.0.%1.%2").arg(row / 250).arg(row % 250)),
                                  nullOr(row % 2 == 0, QStringLiteral("EQUIPO-Ñ%1").arg(row)),
                                  nullOr(row % 6 == 0, Variant(row * 1.5))});
            }
        });
    }
};
VX_CLIENT_SERVER_TEST_SUITE(DataSetStreamTest, Transport::InProcess, Transport::Tcp);

TEST_P(DataSetStreamTest, RowsOfManyBlocksArriveEqualToWhatTheDatabaseHolds)
{
    const auto stored = engine().select(Log, {});
    ASSERT_EQ(stored.size(), size_t(Rows));
    const auto dataSet = openDataSet(signOn(), QStringLiteral("DtsPTemporal"), Log);
    ASSERT_EQ(dataSet->recordCount(), Rows);
    int row = 0;
    // The counter moves together with the dataset and picks the matching row of the direct read.
    for (dataSet->first(); !dataSet->eof(); dataSet->next(), ++row) {
        const std::vector<Variant> values = currentValues(*dataSet);
        ASSERT_EQ(values.size(), stored[size_t(row)].size());
        for (size_t column = 0; column < values.size(); ++column) {
            const Variant& expected = stored[size_t(row)][column];
            SCOPED_TRACE(testing::Message() << "row " << row << ", " << dataSet->fields().at(int(column)).fieldName().toStdString());
            // Nulls are compared apart from the values, so an empty text that arrives as null, or
            // the reverse, is reported as such.
            ASSERT_EQ(values[column].isNull(), expected.isNull());
            if (!expected.isNull())
                EXPECT_TRUE(values[column] == expected) << varToStr(values[column]).toStdString();
        }
    }
    // What was written, as the client reads it: nulls, empty texts, dates and memos kept apart.
    ASSERT_TRUE(dataSet->locate(QStringLiteral("RMT_LOGB"), Variant(8)));
    // Number 8 is row 7, and 7 % 7 == 0 gives it an empty table name. The next check tells that
    // empty text from a null, which would read the same as a string.
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("NOM_TABL")).asString(), QString());
    EXPECT_FALSE(dataSet->fieldByName(QStringLiteral("NOM_TABL")).isNull());
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("DES_CAMB")).asString(), memo(7));
    // For row 7 the month is 1 + 7 % 12 = 8, the day 1 + 7 % 28 = 8, and hour and minute are both
    // 7.
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("FEC_HORA")).asDateTime(), DateTime::encodeDateTime(2024, 8, 8, 7, 7, 0));
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("NOM_EQUI")).asString(), QStringLiteral("EQUIPO-Ñ7"));
    ASSERT_TRUE(dataSet->locate(QStringLiteral("RMT_LOGB"), Variant(1)));
    // Number 1 is row 0, which every divisor divides, so all five columns that can be null are
    // null in it.
    for (const char* name : {"COD_USUA", "FEC_HORA", "DES_CAMB", "NOM_EQUI", "COD_EMPL"})
        EXPECT_TRUE(dataSet->fieldByName(QString::fromLatin1(name)).isNull()) << name;
}

// What a grid showing the dataset had painted each time it painted while the dataset was opening:
// the rows then shown and the first row's RMT_LOGB.
class OpeningPaints : public QObject {
public:
    // Keeps references only, so the grid and the dataset must outlive it. The filter sits on the
    // viewport because that is the widget a Qt item view paints on.
    OpeningPaints(DBGrid& grid, const DataSet& dataSet) : grid_(grid), dataSet_(dataSet)
    {
        grid.viewport()->installEventFilter(this);
    }
    QStringList painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The dataset is not active until its opening ends, so paints after that are left out. The
        // filter runs before the grid handles the event and notes the rows about to be drawn.
        if (event->type() == QEvent::Paint && !dataSet_.active()) {
            const DataSetModel& model = grid_.dataSetModel();
            const QModelIndex first = model.index(0, model.fieldColumn(QStringLiteral("RMT_LOGB")));
            painted << QStringLiteral("%1 rows from %2").arg(model.rowCount()).arg(model.data(first, Qt::DisplayRole).toString());
        }
        // Returning true would swallow the event and the grid would never paint.
        return false;
    }

private:
    DBGrid& grid_;
    const DataSet& dataSet_;
};

// A link that takes its time over the first blocks of arriving rows, as a slow connection would.
class SlowReader : public DataLink {
protected:
    // Three waits of 60 ms add 180 ms to the opening, which gives the grid time to repaint in
    // between; later blocks are not delayed.
    void rowsArrived(int) override
    {
        if (++blocks_ <= 3)
            QThread::msleep(60);
    }

private:
    int blocks_ = 0;
};

TEST_P(DataSetStreamTest, AGridPaintsTheFirstRowsBeforeTheLastHaveArrived)
{
    // Built by hand because openDataSet returns a dataset that is already open, and here the grid
    // has to be connected before the first row arrives.
    SClientDataSet dataSet;
    dataSet.setRemoteServer(&signOn().appServer());
    dataSet.setProviderName(QStringLiteral("DtsPTemporal"));
    dataSet.setCommandText(Log);
    DataSource source;
    source.setDataSet(&dataSet);
    DBGrid grid;
    grid.setDataSource(&source);
    grid.resize(600, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Created once the window is exposed, so the grid's first painting without rows is not taken
    // for one during the opening.
    const OpeningPaints paints(grid, dataSet);
    SlowReader slow;
    slow.setDataSource(&source);
    // The paints of interest happen inside this call; when it returns, all rows are in.
    dataSet.open();
    ASSERT_FALSE(paints.painted.isEmpty());
    // The text reads like "N rows from 1": the first word is the row count and the last is the
    // number of the top row.
    const QStringList first = paints.painted.front().split(u' ');
    EXPECT_GT(first.front().toInt(), 0);
    EXPECT_LT(first.front().toInt(), Rows) << "painted before the last rows arrived";
    EXPECT_EQ(first.back(), QStringLiteral("1"));
    EXPECT_EQ(grid.dataSetModel().rowCount(), Rows);
}

TEST_P(DataSetStreamTest, AReplyPastTheSessionsResultLimitEndsWithTheRefusalAndTheSessionServesOn)
{
    // Set before signing on, so the new session starts with the limit. One megabyte is 1024 * 1024
    // = 1048576 bytes, the figure in the refusal.
    setServerSetting(QStringLiteral("LIMITE_RESULTADO_MB"), QStringLiteral("1"));
    SDCOMConnection& connection = signOn();
    EXPECT_EQ(failureOf([&] { openDataSet(connection, QStringLiteral("DtsPTemporal"), Log); }),
              QStringLiteral("El resultado de la consulta supera los 1048576 bytes que admite el servidor: acote la consulta"));
    // Uses the same connection again: the refusal ended that one reply, and a result of 100 rows
    // fits the limit.
    const auto first = openDataSet(connection, QStringLiteral("DtsPTemporal"),
                                   QStringLiteral("SELECT * FROM GN_LOGBO WHERE RMT_LOGB <= 100 ORDER BY RMT_LOGB"));
    EXPECT_EQ(first->recordCount(), 100);
}

} // namespace
