/*
 * Pins down the order in which dataset events fire and what a handler may do to the operation
 * under way. The parameterized cases attach a recorder to an already open dataset, run one
 * operation and compare the logged names with an expected string. The remaining tests raise or
 * assign values inside handlers and check the state, the messages and the pending changes left
 * behind. Forms of refusal differ: a silent abort raises EAbort, while errors raise EDatabaseError
 * with a text.
 */
#include "EventRecorder.h"
#include "MemoryServer.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/ReconcileError.h"

#include <gtest/gtest.h>

namespace {

// Members are public because the case lambdas receive the fixture from outside and use its server
// and fillNewEmployee. The dataset is open before a test attaches a recorder, so that opening is
// never logged.
class DataSetEventsTest : public testing::Test {
public:
    void SetUp() override
    {
        server.addProvider(QStringLiteral("Empleados"), MemoryServer::employees());
        employees.setObjectName(QStringLiteral("QryEmpleados"));
        employees.setProviderName(QStringLiteral("Empleados"));
        employees.setRemoteServer(&server);
        employees.open();
    }

    // Supplies the key and the name, enough for a post to pass the required checks. The dataset
    // must already be in insert mode.
    void fillNewEmployee()
    {
        employees.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(3);
        employees.fieldByName(QStringLiteral("COD_EMPL")).setAsInteger(99);
        employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Carmen"));
    }

    MemoryServer server;
    ClientDataSet employees;
};

struct EventCase {
    // Becomes the suffix of the test's name, so gtest needs it to be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::function<void(DataSetEventsTest&, ClientDataSet&)> action;
    const char* expected;
};

class EventOrderTest : public DataSetEventsTest, public testing::WithParamInterface<EventCase> {};

TEST_P(EventOrderTest, OperationFiresItsEventsInOrder)
{
    EventRecorder recorder(employees);
    // The recorder binds only the events of DataSet, so the ones that belong to ClientDataSet are
    // added to the same log by hand.
    employees.setBeforeApplyUpdates([&](ClientDataSet&) { recorder.add(QStringLiteral("BeforeApplyUpdates")); });
    employees.setAfterApplyUpdates([&](ClientDataSet&) { recorder.add(QStringLiteral("AfterApplyUpdates")); });
    employees.setOnReconcileError([&](ClientDataSet&, ReconcileError&, UpdateKind, ReconcileAction& action) {
        recorder.add(QStringLiteral("OnReconcileError"));
        action = ReconcileAction::Cancel;
    });
    GetParam().action(*this, employees);
    EXPECT_EQ(recorder.take(), QLatin1String(GetParam().expected));
}

// Leaves the record in edit mode with a changed value, for the caller to post, cancel or move away
// from.
void editName(ClientDataSet& d)
{
    d.edit();
    d.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Otro"));
}

// Moving off a record posts a changed edit but cancels an unchanged one, and either way the scroll
// events come after. next() on the last record still fires both scroll events, while a locate that
// finds nothing fires BeforeScroll alone. Deleting during an insert is a cancel, with no delete
// events. An apply with nothing pending fires nothing at all.
INSTANTIATE_TEST_SUITE_P(
    DataSet, EventOrderTest,
    testing::Values(
        EventCase{"close_open", [](auto&, ClientDataSet& d) { d.close(); d.open(); },
                  "BeforeClose,AfterClose,BeforeOpen,AfterOpen,AfterScroll"},
        EventCase{"insert_post", [](auto& t, ClientDataSet& d) { d.insert(); t.fillNewEmployee(); d.post(); },
                  "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll,BeforePost,AfterPost"},
        EventCase{"append_cancel", [](auto&, ClientDataSet& d) { d.append(); d.cancel(); },
                  "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll,BeforeCancel,AfterCancel"},
        EventCase{"edit_post", [](auto&, ClientDataSet& d) { editName(d); d.post(); },
                  "BeforeEdit,AfterEdit,BeforePost,AfterPost"},
        EventCase{"edit_cancel", [](auto&, ClientDataSet& d) { editName(d); d.cancel(); },
                  "BeforeEdit,AfterEdit,BeforeCancel,AfterCancel"},
        EventCase{"delete", [](auto&, ClientDataSet& d) { d.deleteRecord(); },
                  "BeforeDelete,BeforeScroll,AfterDelete,AfterScroll"},
        EventCase{"delete_while_inserting_cancels", [](auto&, ClientDataSet& d) { d.insert(); d.deleteRecord(); },
                  "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll,BeforeCancel,AfterCancel"},
        EventCase{"move_while_editing_posts_first", [](auto&, ClientDataSet& d) { editName(d); d.next(); },
                  "BeforeEdit,AfterEdit,BeforePost,AfterPost,BeforeScroll,AfterScroll"},
        EventCase{"move_after_unchanged_edit_cancels", [](auto&, ClientDataSet& d) { d.edit(); d.next(); },
                  "BeforeEdit,AfterEdit,BeforeCancel,AfterCancel,BeforeScroll,AfterScroll"},
        EventCase{"next_past_the_end_still_scrolls", [](auto&, ClientDataSet& d) { d.last(); d.next(); },
                  "BeforeScroll,AfterScroll,BeforeScroll,AfterScroll"},
        EventCase{"locate_not_found", [](auto&, ClientDataSet& d) { d.locate(QStringLiteral("COD_EMPL"), 555); },
                  "BeforeScroll"},
        EventCase{"edit_post_apply", [](auto&, ClientDataSet& d) { editName(d); d.post(); d.applyUpdates(0); },
                  "BeforeEdit,AfterEdit,BeforePost,AfterPost,BeforeApplyUpdates,AfterApplyUpdates"},
        EventCase{"apply_refused", [](auto& t, ClientDataSet& d) {
                      editName(d);
                      d.post();
                      // Refuses the only pending change. OnReconcileError comes after
                      // AfterApplyUpdates, because refusals are dealt with once the server has
                      // answered.
                      t.server.refuseRows({0});
                      d.applyUpdates(-1);
                  },
                  "BeforeEdit,AfterEdit,BeforePost,AfterPost,BeforeApplyUpdates,AfterApplyUpdates,OnReconcileError"},
        EventCase{"apply_with_nothing_pending", [](auto&, ClientDataSet& d) { d.applyUpdates(-1); }, ""}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The filter matches no row, so edit() has no record to change and starts an insert instead, with
// the full set of insert events.
TEST_F(DataSetEventsTest, EditOfAnEmptyDataSetInserts)
{
    employees.setFilter(QStringLiteral("COD_EMPL = 12345"));
    employees.setFiltered(true);
    ASSERT_TRUE(employees.isEmpty());
    EventRecorder recorder(employees);
    employees.edit();
    EXPECT_EQ(employees.state(), DataSetState::Insert);
    EXPECT_EQ(recorder.take(), QStringLiteral("BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll"));
}

// The test's own BeforePost replaces the recorder's, which is why the log ends at AfterEdit. The
// abort leaves the record in edit mode with the typed name, logs no change and does not go through
// OnPostError.
TEST_F(DataSetEventsTest, AbortInBeforePostStopsSilentlyAndKeepsTheEdit)
{
    EventRecorder recorder(employees);
    bool postErrorCalled = false;
    employees.setOnPostError([&](DataSet&, EDatabaseError&, DataAction&) { postErrorCalled = true; });
    employees.setBeforePost([](DataSet&) { abortSilently(); });
    editName(employees);
    EXPECT_THROW(employees.post(), EAbort);
    EXPECT_EQ(employees.state(), DataSetState::Edit);
    EXPECT_EQ(employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QStringLiteral("Otro"));
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_FALSE(postErrorCalled);
    EXPECT_EQ(recorder.take(), QStringLiteral("BeforeEdit,AfterEdit"));
}

TEST_F(DataSetEventsTest, AbortInBeforeOpenLeavesTheDataSetClosed)
{
    employees.close();
    employees.setBeforeOpen([](DataSet&) { abortSilently(); });
    EXPECT_THROW(employees.open(), EAbort);
    EXPECT_FALSE(employees.active());
}

// The first post fails on the empty name, and the message uses the display label. The record stays
// in insert mode, so the second post can succeed once BeforePost fills the name, which works only
// because the check runs after that event.
TEST_F(DataSetEventsTest, RequiredFieldsAreCheckedAfterBeforePostSoItCanFillThem)
{
    Field& name = employees.fieldByName(QStringLiteral("NOM_EMPL"));
    name.setDisplayLabel(QStringLiteral("Nombre"));
    employees.insert();
    employees.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(3);
    employees.fieldByName(QStringLiteral("COD_EMPL")).setAsInteger(99);
    try {
        employees.post();
        FAIL() << "post without a required value";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El campo 'Nombre' debe tener un valor"));
    }
    EXPECT_EQ(employees.state(), DataSetState::Insert);

    employees.setBeforePost([](DataSet& d) { d.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Numerado")); });
    employees.post();
    EXPECT_EQ(employees.state(), DataSetState::Browse);
    EXPECT_EQ(employees.changeCount(), 1);
}

// Fail lets the database error through and Abort turns it into EAbort; in both cases the handler
// sees the message once, naming the first missing field. Each round ends in cancel so that the
// next insert starts from browse mode.
TEST_F(DataSetEventsTest, PostErrorHandlerDecidesBetweenFailAbortAndRetry)
{
    struct Case {
        DataAction action;
        bool abortRaised;
    };
    for (const Case& c : {Case{DataAction::Fail, false}, Case{DataAction::Abort, true}}) {
        QStringList messages;
        employees.setOnPostError([&](DataSet&, EDatabaseError& error, DataAction& action) {
            messages << error.message();
            action = c.action;
        });
        employees.insert();
        if (c.abortRaised)
            EXPECT_THROW(employees.post(), EAbort);
        else
            EXPECT_THROW(employees.post(), EDatabaseError);
        EXPECT_EQ(messages, QStringList{QStringLiteral("El campo 'COD_EMPR' debe tener un valor")});
        employees.cancel();
    }

    int attempts = 0;
    // Filling in the missing values before answering Retry lets the second attempt pass, so the
    // handler runs once. Retry without a remedy would meet the same error again.
    employees.setOnPostError([&](DataSet& d, EDatabaseError&, DataAction& action) {
        ++attempts;
        fillNewEmployee();
        action = DataAction::Retry;
        (void)d;
    });
    employees.insert();
    employees.post();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(employees.state(), DataSetState::Browse);
}

TEST_F(DataSetEventsTest, KeptHandlerRunsExactlyOnceFromTheWatchersOwn)
{
    QStringList log;
    employees.setBeforePost([&](DataSet&) { log << QStringLiteral("own"); });
    // Copied before setBeforePost replaces the handler, so the new one can still run the old one
    // first. The copy may be empty when none was set, hence the test before the call.
    const DataSet::DataSetEvent kept = employees.beforePost();
    employees.setBeforePost([&, kept](DataSet& d) {
        if (kept)
            kept(d);
        log << QStringLiteral("watcher");
    });
    editName(employees);
    employees.post();
    EXPECT_EQ(log, (QStringList{QStringLiteral("own"), QStringLiteral("watcher")}));
}

TEST_F(DataSetEventsTest, StateChecksRaiseTheSystemsMessages)
{
    Field& name = employees.fieldByName(QStringLiteral("NOM_EMPL"));
    try {
        name.setAsString(QStringLiteral("x"));
        FAIL() << "assignment in browse mode";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
    }
    EXPECT_THROW(employees.post(), EDatabaseError);
    employees.setReadOnly(true);
    EXPECT_THROW(employees.edit(), EDatabaseError);
    // Lifted again so that the edit refused below fails because the dataset is closed, not because
    // it is read-only.
    employees.setReadOnly(false);
    employees.close();
    EXPECT_THROW(employees.next(), EDatabaseError);
    EXPECT_THROW(employees.edit(), EDatabaseError);
}

} // namespace
