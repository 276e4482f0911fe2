/*
 * Checks what a dataset tells the controls attached to it through a data source. The recording
 * link writes each notification into a log, and take() returns that log as one string and empties
 * it, so each comparison covers only the steps since the previous one. The tests follow opening,
 * scrolling, editing and posting, then blocks of arriving rows, disabled controls and the
 * destruction of either side.
 */
#include "MemoryServer.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"

#include <gtest/gtest.h>

namespace {

// A control's link that writes its text into NOM_EMPL when asked and logs what it hears.
class RecordingLink : public DataLink {
public:
    QStringList log;
    // Holds the name in the last row of each block that arrived, read while the dataset was still
    // opening.
    QStringList firstArrived;
    QString editorText;

protected:
    void activeChanged() override { log << QStringLiteral("active:%1").arg(active()); }
    void editingChanged() override { log << QStringLiteral("editing:%1").arg(editing()); }
    void dataSetChanged() override { log << QStringLiteral("dataset"); }
    void dataSetScrolled(int distance) override { log << QStringLiteral("scroll:%1").arg(distance); }
    void recordChanged(Field* field) override { log << QStringLiteral("record:%1").arg(field ? field->fieldName() : QStringLiteral("-")); }
    void rowsArrived(int count) override
    {
        log << QStringLiteral("arrived:%1").arg(count);
        // A failed open reports 0 rows, and then there is no last row to read.
        if (count > 0)
            firstArrived << dataSet()->arrivedValue(count - 1, 2).toString();
    }
    // Called during post while the dataset is still in edit mode, so the assignment is accepted.
    // An empty editorText leaves the record alone.
    void updateData() override
    {
        log << QStringLiteral("update");
        if (!editorText.isEmpty())
            dataSet()->fieldByName(QStringLiteral("NOM_EMPL")).setAsString(editorText);
    }
};

class DataLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.addProvider(QStringLiteral("Empleados"), MemoryServer::employees());
        employees.setProviderName(QStringLiteral("Empleados"));
        employees.setRemoteServer(&server);
        source.setDataSet(&employees);
        link.setDataSource(&source);
    }
    QString take()
    {
        const QString text = link.log.join(u',');
        link.log.clear();
        return text;
    }

    // Destroyed in reverse order: the link goes first, then the source, the dataset and the
    // server, so each one goes before what it points to.
    MemoryServer server;
    ClientDataSet employees;
    DataSource source;
    RecordingLink link;
};

// Shows that post first asks the link for its text and only then leaves edit mode. The name
// written in updateData is stored but not echoed as a record change, whereas SUE_BASI assigned
// from outside is.
TEST_F(DataLinkTest, LinksFollowStateRecordAndFieldChanges)
{
    employees.open();
    EXPECT_EQ(take(), QStringLiteral("arrived:3,active:1"));
    employees.next();
    EXPECT_EQ(take(), QStringLiteral("scroll:1"));
    employees.edit();
    EXPECT_EQ(take(), QStringLiteral("editing:1,record:-"));
    employees.fieldByName(QStringLiteral("SUE_BASI")).setAsFloat(1);
    EXPECT_EQ(take(), QStringLiteral("record:SUE_BASI"));
    link.editorText = QStringLiteral("Escrito");
    employees.post();
    EXPECT_EQ(take(), QStringLiteral("update,editing:0,dataset"));
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QStringLiteral("Escrito"));
    employees.close();
    EXPECT_EQ(take(), QStringLiteral("active:0"));
}

// The rows of an opening dataset reach the links block by block, before the dataset is open and
// before any of its events, and only while they come in the order they will be shown.
TEST_F(DataLinkTest, LinksHearTheRowsOfAnOpeningDataSetAsTheyArrive)
{
    QStringList events;
    employees.setBeforeOpen([&](DataSet&) { link.log << QStringLiteral("BeforeOpen"); });
    employees.setAfterOpen([&](DataSet& set) { link.log << QStringLiteral("AfterOpen:%1").arg(set.recordCount()); });
    source.setOnDataChange([&](DataSource&, Field*) { events << QStringLiteral("data"); });
    // Three rows in blocks of two arrive as 2 and then 3, because the count is the running total.
    // The last rows of the two blocks are therefore ANDRÉS and Beatriz.
    server.rowsPerBlock = 2;
    server.afterBlock = [&](int sent) { link.log << QStringLiteral("sent:%1").arg(sent); };
    employees.open();
    EXPECT_EQ(take(), QStringLiteral("BeforeOpen,arrived:2,sent:2,arrived:3,sent:3,active:1,AfterOpen:3"));
    EXPECT_EQ(link.firstArrived, (QStringList{QStringLiteral("ANDRÉS"), QStringLiteral("Beatriz")}));
    EXPECT_EQ(employees.arrivedRowCount(), 0) << "once open, the rows are the dataset's";
    EXPECT_EQ(events, QStringList()) << "the data source's own events are not told";

    // A reading that fails half-way takes the rows it brought away again.
    employees.close();
    take();
    // Throws after the first block, so the link hears 2 rows and then 0, and neither active nor
    // AfterOpen follows.
    server.afterBlock = [&](int) { throw EOleError(QStringLiteral("La conexión se cortó")); };
    EXPECT_THROW(employees.open(), EOleError);
    EXPECT_EQ(take(), QStringLiteral("BeforeOpen,arrived:2,arrived:0"));
    EXPECT_EQ(employees.arrivedRowCount(), 0);

    // Rows a filter or an index will reorder are shown once the open has placed them.
    server.afterBlock = nullptr;
    employees.setFilter(QStringLiteral("COD_EMPR = 1"));
    employees.setFiltered(true);
    employees.open();
    EXPECT_EQ(take(), QStringLiteral("BeforeOpen,active:1,AfterOpen:2"));
    employees.close();
    employees.setFiltered(false);
    employees.setIndexFieldNames(QStringLiteral("NOM_EMPL"));
    // Discards what the close logged, so the next comparison starts at BeforeOpen.
    take();
    employees.open();
    EXPECT_EQ(take(), QStringLiteral("BeforeOpen,active:1,AfterOpen:3"));

    // Controls the program has disabled hear nothing of it either.
    employees.close();
    employees.setIndexFieldNames(QString());
    take();
    employees.disableControls();
    employees.open();
    EXPECT_EQ(take(), QStringLiteral("BeforeOpen,AfterOpen:3"));
}

// Opening reports a state change only, while entering edit mode also reports a data change with no
// field, as the whole record may differ. An assignment names its field.
TEST_F(DataLinkTest, DataSourceReportsStateAndDataChanges)
{
    QStringList events;
    source.setOnStateChange([&](DataSource& s) { events << QStringLiteral("state:%1").arg(int(s.state())); });
    source.setOnDataChange([&](DataSource&, Field* f) { events << QStringLiteral("data:%1").arg(f ? f->fieldName() : QStringLiteral("-")); });
    employees.open();
    source.edit();
    employees.fieldByName(QStringLiteral("SUE_BASI")).setAsFloat(2);
    EXPECT_EQ(events, (QStringList{QStringLiteral("state:1"), QStringLiteral("state:2"), QStringLiteral("data:-"),
                                   QStringLiteral("data:SUE_BASI")}));
    // The dataset must be back in browse mode here, or the last check could not show that edit()
    // does nothing with autoEdit off.
    employees.cancel();
    source.setAutoEdit(false);
    source.edit();
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

// Moves and edits made while disabled are not replayed one by one; enabling sends a single dataset
// notification.
TEST_F(DataLinkTest, DisabledControlsHearOneChangeWhenEnabledAgain)
{
    employees.open();
    take();
    employees.disableControls();
    employees.next();
    employees.next();
    employees.edit();
    employees.cancel();
    EXPECT_EQ(take(), QString());
    employees.enableControls();
    EXPECT_EQ(take(), QStringLiteral("dataset"));
}

// Active records count from 0, so 2 makes the fields read Beatriz. Setting -1 returns them to the
// cursor's row, here 0, and the link hears nothing of either step.
TEST_F(DataLinkTest, ActiveRecordReadsARowWithoutMovingTheCursor)
{
    employees.open();
    take();
    EXPECT_EQ(link.recordCount(), 3);
    link.setActiveRecord(2);
    EXPECT_EQ(link.activeRecord(), 2);
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QStringLiteral("Beatriz"));
    link.setActiveRecord(-1);
    EXPECT_EQ(link.activeRecord(), 0);
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QStringLiteral("Ana Peña"));
    EXPECT_EQ(take(), QString());
}

// In the inner block the link dies before its source, and the next() that follows must reach
// neither. Then a dataset dies while the source still points to it, which leaves the source with
// no dataset and inactive.
TEST_F(DataLinkTest, DestroyingEitherSideDetachesTheOther)
{
    employees.open();
    {
        DataSource shortLived;
        shortLived.setDataSet(&employees);
        RecordingLink other;
        other.setDataSource(&shortLived);
    }
    employees.next();
    auto dying = std::make_unique<ClientDataSet>();
    source.setDataSet(dying.get());
    dying.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_EQ(source.state(), DataSetState::Inactive);
}

} // namespace
