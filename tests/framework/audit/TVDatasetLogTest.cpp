/*
 * Checks the audit trail on client datasets that talk to a server filled with demo data. Each test
 * signs a user on, opens a dataset through a provider, attaches a trail and makes changes, then
 * reads the outcome from the database with SQL of its own. The trail writes its row before the
 * change it describes: a refused row stops the change, while a refused change leaves its row
 * behind. Sessions belong to the fixture because the datasets, which are locals of the tests,
 * point to them and must go first.
 */
#include "FailureOf.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/TVDatasetLog.h"
#include "platform/core/Exceptions.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/Timer.h"
#include "server/seed/Seeder.h"
#include "server/session/Credentials.h"
#include "server/session/Session.h"
#include "tests/server/support/EngineFixture.h"
#include "tests/server/support/TestSignOn.h"

#include <QTest>
#include <memory>

namespace {

// SetUp gives this to each demo user, so signOn needs only the user's name.
const QString Secret = QStringLiteral("clave de auditoría");
// WHERE and ORDER BY follow the table, so the plain dataset test also shows that the name taken
// after FROM ends at NM_PDDJE.
const QString Observations = QStringLiteral("SELECT * FROM NM_PDDJE WHERE COD_EMPR = 1 ORDER BY RMT_REGI, TIP_OBSE");

// The demo suite on the real server, one in-process session per signed-on user, and the audit
// trail attached the way the master form attaches it.
class TVDatasetLogTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Seeder(engine()).seed();
        Credentials credentials(engine());
        for (const QString& user : Seeder::demoUsers())
            credentials.setPassword(user, Secret, 1);
        // The machine name in the audit row comes from this variable; a fixed value lets a test
        // compare it exactly.
        qputenv("COMPUTERNAME", "ESTACION-07");
        log.setUsuarioLog(QStringLiteral("ADMIN"));
    }
    void TearDown() override
    {
        qunsetenv("COMPUTERNAME");
        EngineTest::TearDown();
    }

    Session& signOn(const QString& user = QStringLiteral("ADMIN"))
    {
        // The vector holds pointers, so when it grows the sessions stay where they are and
        // references returned earlier remain valid.
        sessions.push_back(std::make_unique<Session>(engine()));
        EXPECT_EQ(TestSignOn::signOn(*sessions.back(), user, Secret, 1), QString());
        return *sessions.back();
    }
    // A watched dataset of the given class on a server, open on statement.
    template <typename DataSetClass = SClientDataSet>
    std::unique_ptr<DataSetClass> watched(const QString& provider, const QString& statement, Session& server)
    {
        // The dataset keeps the address of server, so the session must outlive it. Provider and
        // statement are set before open, which needs both.
        auto dataSet = std::make_unique<DataSetClass>();
        dataSet->setRemoteServer(&server);
        dataSet->setProviderName(provider);
        dataSet->setCommandText(statement);
        dataSet->open();
        return dataSet;
    }
    std::unique_ptr<SClientDataSet> designations(Session& server)
    {
        auto dataSet = watched(QStringLiteral("DtsPZelvant"),
                               QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"), server);
        // The blanks around the name are deliberate input: the audit row is expected to hold
        // NM_ZLVNT without them.
        dataSet->setSMainTable(QStringLiteral(" NM_ZLVNT "));
        return dataSet;
    }
    std::unique_ptr<SClientDataSet> observations(Session& server)
    {
        auto dataSet = watched(QStringLiteral("DtsPTemporal"), Observations, server);
        dataSet->setSMainTable(QStringLiteral("NM_PDDJE"));
        return dataSet;
    }
    std::vector<std::vector<Variant>> logRows()
    {
        // The tests index by this column order: 0 operation, 1 user, 2 time, 3 table, 4 change
        // text, 5 addresses, 6 machine, 7 employee.
        return rows(QStringLiteral("SELECT TIP_OPER, COD_USUA, FEC_HORA, NOM_TABL, DES_CAMB, DIR_IPCL, NOM_EQUI, COD_EMPL "
                                   "FROM GN_LOGBO ORDER BY RMT_LOGB"));
    }
    // Also called from inside the before-handlers, where it shows how many rows exist at that
    // moment of a post or delete.
    int logCount() { return int(logRows().size()); }
    QString storedApproval(int record)
    {
        // The record must exist, since the first row is read without a check. A null approval
        // becomes an empty string, so a record never approved equals QString().
        return varToStr(rows(QStringLiteral("SELECT NRO_APRO FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = ?"), {record})[0][0]);
    }
    // Makes the database refuse every audit row, as a full or locked audit table would. The
    // server's remote SQL prepares its statements, which PostgreSQL allows for no DDL.
    void refuseAuditRows()
    {
        // The skip returns from this helper only, so the calling test has to check IsSkipped() and
        // return by itself.
        if (GetParam() != SqlEngine::Sqlite)
            GTEST_SKIP() << "the audit table is rebuilt through the server only on SQLite";
        exec(QStringLiteral("DROP TABLE GN_LOGBO"));
        // The trail writes E or D and the check admits only X, so each audit insert fails, with an
        // error that mentions TIP_OPER.
        exec(QStringLiteral("CREATE TABLE GN_LOGBO (TIP_OPER CHAR(1) NOT NULL CHECK (TIP_OPER = 'X'), COD_USUA CHAR(8), "
                            "FEC_HORA TIMESTAMP, NOM_TABL VARCHAR(30), DES_CAMB TEXT, DIR_IPCL VARCHAR(1000), "
                            "NOM_EQUI VARCHAR(64), COD_EMPL FLOAT, RMT_LOGB INTEGER)"));
    }

    std::vector<std::unique_ptr<Session>> sessions;
    TVDatasetLog log;
};
VX_ENGINE_TEST_SUITE(TVDatasetLogTest);

TEST_P(TVDatasetLogTest, AnEditedRecordLeavesOneRowWithItsEightColumns)
{
    Session& server = signOn();
    const auto dataSet = designations(server);
    log.setDataSet(dataSet.get());
    // The change text names a field by its label, so this wording, not NRO_APRO, appears in the
    // expected third line.
    dataSet->fieldByName(QStringLiteral("NRO_APRO")).setDisplayLabel(QStringLiteral("Número de aprobación"));
    // Taken from the server's clock, as is the later reading, so the logged time must fall between
    // the two.
    const DateTime before = engine().serverNow();

    dataSet->edit();
    dataSet->fieldByName(QStringLiteral("NRO_APRO")).setAsString(QStringLiteral("RES-900"));
    dataSet->post();

    const auto logged = logRows();
    ASSERT_EQ(logged.size(), 1u);
    const std::vector<Variant>& row = logged[0];
    EXPECT_EQ(row[0].toString(), QStringLiteral("E"));
    // Trimmed because a fixed-width column can return the user padded with blanks.
    EXPECT_EQ(row[1].toString().trimmed(), QStringLiteral("ADMIN"));
    EXPECT_GE(row[2].toDateTime(), before);
    EXPECT_LE(row[2].toDateTime(), engine().serverNow());
    EXPECT_EQ(row[3].toString(), QStringLiteral("NM_ZLVNT"));
    // The key fields always show; of the rest only what changed.
    EXPECT_EQ(row[4].toString(), QStringLiteral("COD_EMPR: Anterior = 1, Actual = 1\r\n"
                                                "RMT_REGI: Anterior = 1, Actual = 1\r\n"
                                                "Número de aprobación: Anterior = , Actual = RES-900\r\n"));
    EXPECT_EQ(row[5].toString(), SystemInfo::localIpv4Addresses().join(QStringLiteral("\r\n")).trimmed());
    // Without this, a machine with no address would pass the comparison above with two empty
    // texts.
    EXPECT_FALSE(row[5].toString().isEmpty());
    EXPECT_EQ(row[6].toString(), QStringLiteral("ESTACION-07"));
    EXPECT_EQ(row[7].toDouble(), 1001.0);
    // No ApplyUpdates was called: posting this kind of dataset already sent the change to the
    // server.
    EXPECT_EQ(storedApproval(1), QStringLiteral("RES-900"));
}

TEST_P(TVDatasetLogTest, AnUnchangedEditStillListsTheKeyAndTheReportedFields)
{
    Session& server = signOn();
    const auto dataSet = designations(server);
    log.setDataSet(dataSet.get());
    // The names are in lower case and in the reverse of the expected order: case does not matter,
    // and COD_JEDE is still listed before EST_DESI.
    log.setFieldsToReportOnEdit(QStringLiteral("est_desi,cod_jede"));

    dataSet->edit();
    dataSet->post();

    const auto logged = logRows();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][4].toString(), QStringLiteral("COD_EMPR: Anterior = 1, Actual = 1\r\n"
                                                      "RMT_REGI: Anterior = 1, Actual = 1\r\n"
                                                      "COD_JEDE: Anterior = 1, Actual = 1\r\n"
                                                      "EST_DESI: Anterior = S, Actual = S\r\n"));
}

TEST_P(TVDatasetLogTest, ADeletionListsEveryFieldAndAnInsertionLeavesNoRow)
{
    Session& server = signOn();
    const auto dataSet = observations(server);
    log.setDataSet(dataSet.get());

    dataSet->append();
    for (const auto& [name, value] : std::vector<std::pair<const char*, Variant>>{
             {"ACT_USUA", QStringLiteral("ADMIN")}, {"ACT_HORA", DateTime::encodeDate(2024, 5, 2)}, {"ACT_ESTA", QStringLiteral("A")},
             {"COD_EMPR", 1}, {"RMT_REGI", 2}, {"TIP_OBSE", QStringLiteral("A")}, {"OBS_ERVA", QStringLiteral("Nueva")}})
        dataSet->fieldByName(QString::fromLatin1(name)).setValue(value);
    dataSet->post();
    // The insertion reached the table, as the next check shows, yet it left no audit row.
    EXPECT_EQ(logCount(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE WHERE RMT_REGI = 2"))[0][0].toInt(), 1);

    // The cursor is still on the record just added, so the test moves to the demo record with
    // RMT_REGI 1 before deleting.
    ASSERT_TRUE(dataSet->locate(QStringLiteral("RMT_REGI;TIP_OBSE"), Variant::arrayOf({1, QStringLiteral("A")})));
    // The text of a date depends on the format settings, so the expected value is taken from the
    // field, while the record still exists.
    const QString changed = dataSet->fieldByName(QStringLiteral("ACT_HORA")).text();
    dataSet->deleteRecord();

    const auto logged = logRows();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0].toString(), QStringLiteral("D"));
    EXPECT_EQ(logged[0][3].toString(), QStringLiteral("NM_PDDJE"));
    EXPECT_EQ(logged[0][4].toString(), QStringLiteral("ACT_USUA = ADMIN\r\nACT_HORA = ") + changed +
                                           QStringLiteral("\r\nACT_ESTA = A\r\nCOD_EMPR = 1\r\nRMT_REGI = 1\r\nTIP_OBSE = A\r\n"
                                                          "OBS_ERVA = Solicitud por vacancia de la jefatura.\r\n"));
    // The observations carry no employee.
    EXPECT_EQ(logged[0][7].toDouble(), 0.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE WHERE RMT_REGI = 1"))[0][0].toInt(), 0);
}

TEST_P(TVDatasetLogTest, KeptHandlersRunOnceAndFirstWhetherOrNotTheTrailIsEnabled)
{
    Session& server = signOn();
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // Clears the two rows of the enabled round, which would otherwise be counted in the
        // disabled one.
        exec(QStringLiteral("DELETE FROM GN_LOGBO"));
        const auto dataSet = observations(server);
        int deletes = 0, edits = 0, posts = 0;
        std::vector<int> rowsSeen;
        // These handlers are set before the trail is attached, so the trail has to keep them and
        // call them along with its own work.
        dataSet->setBeforeDelete([&](DataSet&) { ++deletes; rowsSeen.push_back(logCount()); });
        dataSet->setBeforeEdit([&](DataSet&) { ++edits; });
        dataSet->setBeforePost([&](DataSet&) { ++posts; rowsSeen.push_back(logCount()); });
        TVDatasetLog trail;
        trail.setUsuarioLog(QStringLiteral("ADMIN"));
        trail.setDataSet(dataSet.get());
        // Attaching the same dataset again must not chain the handlers twice; if it did, the
        // counts below would be 2 instead of 1.
        trail.setDataSet(dataSet.get());
        trail.setEnabled(enabled);
        if (!enabled) {
            // None of the checks runs while the trail is off.
            dataSet->setSMainTable(QString());
            trail.setUsuarioLog(QString());
        }

        dataSet->edit();
        dataSet->fieldByName(QStringLiteral("OBS_ERVA")).setAsString(QStringLiteral("Revisada"));
        dataSet->post();
        dataSet->deleteRecord();

        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(posts, 1);
        // The post handler runs before its own audit row exists and sees 0. The delete handler
        // then sees the row of that post: 1 when enabled, 0 when not.
        EXPECT_EQ(rowsSeen, std::vector<int>({0, enabled ? 1 : 0}));
        EXPECT_EQ(logCount(), enabled ? 2 : 0);
    }
}

TEST_P(TVDatasetLogTest, AFailedCheckStopsThePostAndTheDelete)
{
    Session& server = signOn();
    const struct {
        const char* broken;
        const char* message;
    } cases[] = {
        {"main table", "La consulta no tiene asignada la tabla principal"},
        {"user", "No se ha asignado el campo usuario para las pistas de Auditoria"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        const auto dataSet = designations(server);
        TVDatasetLog trail;
        trail.setUsuarioLog(QStringLiteral("ADMIN"));
        trail.setDataSet(dataSet.get());
        // The setting is broken only after attaching, which shows that the trail checks it at the
        // moment of each change.
        if (QString::fromLatin1(c.broken) == u"user")
            trail.setUsuarioLog(QString());
        else
            dataSet->setSMainTable(QStringLiteral("   "));

        dataSet->edit();
        dataSet->fieldByName(QStringLiteral("NRO_APRO")).setAsString(QStringLiteral("RES-901"));
        EXPECT_EQ(failureOf([&] { dataSet->post(); }), QString::fromUtf8(c.message));
        // The refused post leaves the record in edit with its new value, so it has to be cancelled
        // before the deletion is tried.
        EXPECT_EQ(dataSet->state(), DataSetState::Edit);
        dataSet->cancel();
        EXPECT_EQ(failureOf([&] { dataSet->deleteRecord(); }), QString::fromUtf8(c.message));
        EXPECT_EQ(dataSet->recordCount(), 6);
    }
    // Two cases with a post and a deletion each make four refused changes, and none reached the
    // data or the audit table.
    EXPECT_EQ(storedApproval(1), QString());
    EXPECT_EQ(logCount(), 0);
}

TEST_P(TVDatasetLogTest, AReadOnlyDataSetCannotBeAudited)
{
    Session& server = signOn();
    const auto dataSet = designations(server);
    log.setDataSet(dataSet.get());
    dataSet->edit();
    // Set after edit() so that the dataset is already editing and the refusal comes from the
    // trail's check at post.
    dataSet->setReadOnly(true);
    EXPECT_EQ(failureOf([&] { dataSet->post(); }),
              QStringLiteral("La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla"));
    EXPECT_EQ(logCount(), 0);
}

TEST_P(TVDatasetLogTest, TheRowStaysWhenTheServerRefusesThePostItDescribes)
{
    Session& server = signOn(QStringLiteral("CONSULTA"));
    const auto dataSet = designations(server);
    // The handler captures a plain pointer because a unique_ptr cannot be copied. The dataset owns
    // the handler, so the pointer does not outlive it.
    dataSet->setOnReconcileError([raw = dataSet.get()](ClientDataSet& d, ReconcileError& e, UpdateKind k, ReconcileAction& a) {
        raw->VorlixReconcileError(d, e, k, a);
    });
    log.setDataSet(dataSet.get());

    dataSet->edit();
    dataSet->fieldByName(QStringLiteral("NRO_APRO")).setAsString(QStringLiteral("RES-902"));
    EXPECT_THROW(dataSet->post(), Exception);

    EXPECT_EQ(storedApproval(1), QString());
    const auto logged = logRows();
    // The audit row was sent by itself before the post, so the server's refusal does not take it
    // back.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0][4].toString().contains(u"Actual = RES-902"));
}

TEST_P(TVDatasetLogTest, ARefusedAuditRowStopsTheChangeItDescribes)
{
    refuseAuditRows();
    if (IsSkipped())
        return;
    Session& server = signOn();
    const auto suite = designations(server);
    const auto plain = watched<ClientDataSet>(QStringLiteral("DtsPZelvant"),
                                              QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1"), server);
    // The cast gives both list elements the same type. The round is run for the suite's dataset
    // and for the plain one, whose changes wait for ApplyUpdates.
    for (ClientDataSet* dataSet : {static_cast<ClientDataSet*>(suite.get()), plain.get()}) {
        SCOPED_TRACE(dataSet->metaObject()->className());
        TVDatasetLog trail;
        trail.setUsuarioLog(QStringLiteral("ADMIN"));
        trail.setDataSet(dataSet);

        dataSet->edit();
        dataSet->fieldByName(QStringLiteral("NRO_APRO")).setAsString(QStringLiteral("RES-903"));
        const QString refusal = failureOf([&] { dataSet->post(); });
        EXPECT_TRUE(refusal.contains(u"TIP_OPER", Qt::CaseInsensitive)) << refusal.toStdString();
        EXPECT_EQ(dataSet->state(), DataSetState::Edit);
        dataSet->cancel();
        // The same text as for the post shows that the deletion, too, was stopped by the audit
        // row.
        EXPECT_EQ(failureOf([&] { dataSet->deleteRecord(); }), refusal);
        EXPECT_EQ(dataSet->recordCount(), 6);
        // An empty change log means that no refused change is left waiting to be sent later.
        EXPECT_EQ(dataSet->changeCount(), 0);
    }
    EXPECT_EQ(storedApproval(1), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE COD_EMPR = 1"))[0][0].toInt(), 6);
}

TEST_P(TVDatasetLogTest, APlainClientDataSetNamesItsTableAfterFromAndSendsItsRowAtOnce)
{
    Session& server = signOn();
    // No main table is set here, so the trail has only the statement to take the name from.
    const auto dataSet = watched<ClientDataSet>(QStringLiteral("DtsPTemporal"), Observations, server);
    log.setDataSet(dataSet.get());

    dataSet->edit();
    dataSet->fieldByName(QStringLiteral("OBS_ERVA")).setAsString(QStringLiteral("Revisada"));
    dataSet->post();

    const auto logged = logRows();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][3].toString(), QStringLiteral("NM_PDDJE"));
    // The watched dataset's own change waits for its ApplyUpdates, as a plain client dataset does.
    EXPECT_EQ(dataSet->changeCount(), 1);
}

TEST_P(TVDatasetLogTest, TheTimerRunsAfterAWriteAndSwitchesItselfOffWhenIdle)
{
    Session& server = signOn();
    const auto dataSet = designations(server);
    log.setDataSet(dataSet.get());
    log.setCloseTime(40);
    // The timer is a child object of the trail, so it can be found by its type alone.
    auto* timer = log.findChild<Timer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 40);
    EXPECT_FALSE(timer->enabled());

    dataSet->edit();
    dataSet->post();
    EXPECT_TRUE(timer->enabled());
    // Waiting here processes events, without which the timer could not fire. The limit of 5000 ms
    // leaves ample room over the 40 ms interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->enabled(); }, 5000));

    // Going idle closed nothing: the next write goes through as the first did.
    dataSet->deleteRecord();
    // The deletion's audit row switches the timer on again after it had gone idle.
    EXPECT_TRUE(timer->enabled());
    EXPECT_EQ(logCount(), 2);
}

} // namespace
