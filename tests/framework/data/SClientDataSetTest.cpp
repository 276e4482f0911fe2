/*
 * Checks a client data set that keeps its statement both as command text and as a line list, and
 * sends a change to the server as soon as it is posted or deleted. With automatic apply on, a post
 * stores the record, applies it, and then runs AfterPost. A refused row goes to the reconcile
 * handler, and an exception then stops the caller before AfterPost or AfterDelete. The fixture
 * supplies an in-memory server and a log in which the order of events can be read.
 */
#include "framework/data/SClientDataSet.h"

#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"
#include "tests/platform/db/MemoryServer.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString Refusal = QStringLiteral("Violación de clave en EMPLEADOS");

class SClientDataSetTest : public testing::Test {
protected:
    // The data set is opened here, so a test starts in Browse on the first of three records. The
    // handlers append to log, which lets a test compare the event order as one text.
    SClientDataSetTest()
    {
        server.addProvider(QStringLiteral("Empleados"), MemoryServer::employees());
        employees.setObjectName(QStringLiteral("QryEmpleados"));
        employees.setProviderName(QStringLiteral("Empleados"));
        employees.setRemoteServer(&server);
        employees.setCommandText(QStringLiteral("SELECT * FROM EMPLEADOS"));
        employees.setAfterPost([this](DataSet&) { log << QStringLiteral("AfterPost"); });
        employees.setAfterDelete([this](DataSet&) { log << QStringLiteral("AfterDelete"); });
        employees.setBeforeEdit([this](DataSet&) { log << QStringLiteral("BeforeEdit"); });
        employees.setAfterApplyUpdates([this](ClientDataSet&) { log << QStringLiteral("AfterApplyUpdates"); });
        employees.open();
    }
    // The handler is installed outside the fixture but captures it, so it must be gone before the
    // fixture is.
    ~SClientDataSetTest() override { ReconcileErrorHandler::install({}); }

    // The standard dialog as the user interface installs it, answering every refusal with answer.
    void installDialog(ReconcileAction answer)
    {
        ReconcileErrorHandler::install([this, answer](ClientDataSet& dataSet, ReconcileError& error, UpdateKind) {
            log << QStringLiteral("Dialog:") + error.message();
            stateInDialog = dataSet.state();
            return answer;
        });
    }
    void rename(const QString& name)
    {
        employees.edit();
        employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(name);
        employees.post();
    }
    // Reads the server's table, not the client's copy, so it shows what was really applied.
    QString storedName(size_t row) { return server.table(QStringLiteral("Empleados")).rows[row][2].toString(); }
    // Empties the log while reading it, so the next call covers later events alone.
    std::string takeLog() { return std::exchange(log, {}).join(u',').toStdString(); }

    MemoryServer server;
    SClientDataSet employees;
    QStringList log;
    DataSetState stateInDialog = DataSetState::Inactive;
};

// Turns the outcome into text, so one comparison tells a silent stop, an error with its message
// and a normal return apart. Other exceptions pass through and fail the test.
QString databaseErrorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EAbort&) {
        return QStringLiteral("<EAbort>");
    } catch (const EDatabaseError& error) {
        return error.message();
    }
    return QStringLiteral("<nada>");
}

// ---- statement text

TEST_F(SClientDataSetTest, CommandTextAndSqlListStayEqual)
{
    employees.setCommandText(QStringLiteral("SELECT * FROM EMPLEADOS"));
    // The list ends each line with CR LF, so the statement reads back longer than it was set.
    EXPECT_EQ(employees.SQL().text(), QStringLiteral("SELECT * FROM EMPLEADOS\r\n"));
    EXPECT_EQ(employees.commandText(), employees.SQL().text());

    employees.SQL().clear();
    employees.SQL().add(QStringLiteral("SELECT COD_EMPL"));
    employees.SQL().add(QStringLiteral("FROM EMPLEADOS WHERE COD_EMPR = :EMPR"));
    EXPECT_EQ(employees.commandText(), QStringLiteral("SELECT COD_EMPL\r\nFROM EMPLEADOS WHERE COD_EMPR = :EMPR\r\n"));
    // The :EMPR marker in the text is enough to create the parameter, even when the text arrives
    // through the list.
    EXPECT_EQ(employees.params().count(), 1);

    StringList other;
    other.add(QStringLiteral("SELECT NOM_EMPL FROM EMPLEADOS"));
    employees.setSQL(other);
    EXPECT_EQ(employees.commandText(), QStringLiteral("SELECT NOM_EMPL FROM EMPLEADOS\r\n"));
    EXPECT_EQ(employees.SQL().text(), employees.commandText());
}

TEST_F(SClientDataSetTest, OnlyADifferentSqlTextClosesButAnyCommandTextDoes)
{
    StringList same;
    // Equal text is no change for setSQL(), while setCommandText() below closes the data set even
    // when given its own text.
    same.setText(employees.SQL().text());
    employees.setSQL(same);
    EXPECT_TRUE(employees.active());

    StringList different;
    different.add(QStringLiteral("SELECT * FROM EMPLEADOS WHERE 1 = 0"));
    employees.setSQL(different);
    EXPECT_FALSE(employees.active());

    employees.open();
    employees.setCommandText(employees.commandText());
    EXPECT_FALSE(employees.active());
}

TEST_F(SClientDataSetTest, LoadedTakesTheCommandTextIntoTheSqlList)
{
    SClientDataSet loading;
    // A form definition sets the platform's statement without passing through the list.
    loading.ClientDataSet::setCommandText(QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0"));
    loading.loaded();
    EXPECT_EQ(loading.SQL().text(), QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0\r\n"));
    EXPECT_EQ(loading.commandText(), loading.SQL().text());

    SClientDataSet empty;
    empty.SQL().add(QStringLiteral("SELECT 1"));
    // An empty statement must not wipe a list that already has text.
    empty.ClientDataSet::setCommandText(QString());
    empty.loaded();
    EXPECT_EQ(empty.SQL().text(), QStringLiteral("SELECT 1\r\n"));
}

TEST_F(SClientDataSetTest, DeadPropertiesIgnoreWritesAndDefaultsHold)
{
    SClientDataSet fresh;
    EXPECT_TRUE(fresh.AutoApply());
    EXPECT_FALSE(fresh.DebugMode());
    // A handler is bound from construction, so a host that sets none still has its refusals
    // handled.
    EXPECT_TRUE(bool(fresh.onReconcileError()));
    fresh.setCompany(5);
    fresh.setCriteria(QStringLiteral("COD_EMPR = 1"));
    fresh.setSortCriteria(QStringLiteral("NOM_EMPL"));
    EXPECT_EQ(fresh.Company(), 0);
    EXPECT_EQ(fresh.Criteria(), QString());
    EXPECT_EQ(fresh.SortCriteria(), QString());
}

// ---- automatic apply

TEST_F(SClientDataSetTest, PostAppliesBeforeAfterPostRuns)
{
    // Applying happens inside post(), between storing the record and AfterPost, so a host's
    // AfterPost already finds the change on the server.
    rename(QStringLiteral("Ana María"));
    EXPECT_EQ(takeLog(), "BeforeEdit,AfterApplyUpdates,AfterPost");
    EXPECT_EQ(server.applyCalls, 1);
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_EQ(storedName(0), QStringLiteral("Ana María"));
    EXPECT_EQ(server.lastDelta.rows.size(), 1u);
}

TEST_F(SClientDataSetTest, AfterPostThatAppliesItselfFindsNothingPending)
{
    // Starts at -1 so that a 0 proves the handler ran. By then the change log is empty, and
    // applyUpdates() returns 0 without a second server call.
    int appliedInAfterPost = -1;
    employees.setAfterPost([&](DataSet&) { appliedInAfterPost = employees.applyUpdates(0); });
    rename(QStringLiteral("Ana María"));
    EXPECT_EQ(appliedInAfterPost, 0);
    EXPECT_EQ(server.applyCalls, 1);
    EXPECT_EQ(takeLog(), "BeforeEdit,AfterApplyUpdates");
}

TEST_F(SClientDataSetTest, WithoutAutoApplyThePostStaysPending)
{
    employees.setAutoApply(false);
    rename(QStringLiteral("Ana María"));
    EXPECT_EQ(employees.changeCount(), 1);
    EXPECT_EQ(server.applyCalls, 0);
}

TEST_F(SClientDataSetTest, DeleteAppliesBeforeAfterDeleteRuns)
{
    employees.setRecNo(3);
    employees.deleteRecord();
    EXPECT_EQ(takeLog(), "AfterApplyUpdates,AfterDelete");
    EXPECT_EQ(server.table(QStringLiteral("Empleados")).rows.size(), 2u);
    EXPECT_EQ(employees.changeCount(), 0);
}

TEST_F(SClientDataSetTest, DeleteOfAnUnsentInsertAppliesNothing)
{
    employees.setAutoApply(false);
    employees.append();
    employees.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(1);
    employees.fieldByName(QStringLiteral("COD_EMPL")).setAsInteger(30);
    employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Nuevo"));
    employees.post();
    // Turned on again before the delete: the unsent insert and its deletion cancel out, so nothing
    // is sent although automatic apply is on.
    employees.setAutoApply(true);
    employees.deleteRecord();
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_EQ(server.applyCalls, 0);
}

// ---- a refused change stops the caller

TEST_F(SClientDataSetTest, StandardDialogAnswerDecidesTheRecordAndTheStopIsSilent)
{
    // Skip, Merge and Correct keep the change pending and reopen the record with the typed name.
    // Cancel drops the change and stays in Browse. Refresh takes the stored name back, leaving
    // nothing pending, yet still reopens the record.
    const struct {
        ReconcileAction answer;
        DataSetState stateAfter;
        int pending;
        const char* name;
    } cases[] = {
        {ReconcileAction::Skip, DataSetState::Edit, 1, "Ana María"},
        {ReconcileAction::Merge, DataSetState::Edit, 1, "Ana María"},
        {ReconcileAction::Correct, DataSetState::Edit, 1, "Ana María"},
        {ReconcileAction::Cancel, DataSetState::Browse, 0, "Ana Peña"},
        {ReconcileAction::Refresh, DataSetState::Edit, 0, "Ana Peña"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Drops the change that the previous answer may have left pending, so each round sends one
        // row.
        employees.cancelUpdates();
        installDialog(c.answer);
        server.refuseRows({0}, Refusal);
        EXPECT_THROW(rename(QStringLiteral("Ana María")), EAbort);
        // The second BeforeEdit is the data set reopening the record; AfterPost is missing because
        // the stop comes first.
        EXPECT_EQ(takeLog(), (QStringLiteral("BeforeEdit,AfterApplyUpdates,Dialog:") + Refusal +
                              (c.stateAfter == DataSetState::Edit ? QStringLiteral(",BeforeEdit") : QString()))
                                 .toStdString());
        // The dialog ran with the record stored; the edit it asked for came after the apply.
        EXPECT_EQ(stateInDialog, DataSetState::Browse);
        EXPECT_EQ(employees.state(), c.stateAfter);
        EXPECT_EQ(employees.changeCount(), c.pending);
        EXPECT_EQ(employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QString::fromUtf8(c.name));
        EXPECT_EQ(storedName(0), QStringLiteral("Ana Peña"));
        employees.cancel();
    }
}

TEST_F(SClientDataSetTest, ReeditedRecordPostsAgainOnceTheServerAccepts)
{
    installDialog(ReconcileAction::Skip);
    server.refuseRows({0}, Refusal);
    EXPECT_THROW(rename(QStringLiteral("Ana María")), EAbort);
    ASSERT_EQ(employees.state(), DataSetState::Edit);
    employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Ana Luisa"));
    takeLog();
    // No edit() is needed, as the refusal left the record in Edit, hence no BeforeEdit in the log.
    // The refusal set on the server held for one apply, so this one is accepted.
    employees.post();
    EXPECT_EQ(takeLog(), "AfterApplyUpdates,AfterPost");
    EXPECT_EQ(storedName(0), QStringLiteral("Ana Luisa"));
    EXPECT_EQ(employees.changeCount(), 0);
}

TEST_F(SClientDataSetTest, WithoutTheDialogTheStopCarriesTheServersText)
{
    // Bindings carry over from round to round, so the case that relies on the default handler must
    // come first. In each case the exception carries the server's text, and the record stays in
    // Browse with its change pending instead of being reopened.
    const struct {
        const char* binding;
        std::function<void()> bind;
    } cases[] = {
        {"Mordal sin diálogo instalado", [] {}},
        {"Vorlix", [this] {
             employees.setOnReconcileError([this](ClientDataSet& d, ReconcileError& e, UpdateKind k, ReconcileAction& a) {
                 employees.VorlixReconcileError(d, e, k, a);
             });
         }},
        {"manejador propio que omite", [this] {
             employees.setOnReconcileError([](ClientDataSet&, ReconcileError&, UpdateKind, ReconcileAction& a) {
                 a = ReconcileAction::Skip;
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        employees.cancelUpdates();
        c.bind();
        server.refuseRows({0}, Refusal);
        EXPECT_EQ(databaseErrorOf([this] { rename(QStringLiteral("Ana María")); }), Refusal);
        EXPECT_FALSE(log.contains(QStringLiteral("AfterPost")));
        EXPECT_EQ(employees.state(), DataSetState::Browse);
        EXPECT_EQ(employees.changeCount(), 1);
        takeLog();
    }
}

TEST_F(SClientDataSetTest, RefusedRowStopsTheMoveThatPostedIt)
{
    server.refuseRows({0}, Refusal);
    employees.edit();
    employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Ana María"));
    // next() posts the edited record before moving; the exception leaves the move undone, so the
    // cursor stays on record 1.
    EXPECT_EQ(databaseErrorOf([this] { employees.next(); }), Refusal);
    EXPECT_EQ(employees.recNo(), 1);
}

TEST_F(SClientDataSetTest, RefusedDeleteStopsBeforeAfterDeleteAndIsNotEdited)
{
    installDialog(ReconcileAction::Skip);
    employees.setRecNo(2);
    // Index 0 is a row of the delta, not of the table: record 2 is deleted, but it is the one row
    // sent.
    server.refuseRows({0}, Refusal);
    EXPECT_THROW(employees.deleteRecord(), EAbort);
    EXPECT_EQ(takeLog(), (QStringLiteral("AfterApplyUpdates,Dialog:") + Refusal).toStdString());
    // A Skip answer reopens a refused edit but not a refused deletion, which stays pending while
    // the server keeps its three rows.
    EXPECT_EQ(employees.state(), DataSetState::Browse);
    EXPECT_EQ(employees.changeCount(), 1);
    EXPECT_EQ(server.table(QStringLiteral("Empleados")).rows.size(), 3u);
}

} // namespace
