/*
 * Exercises the log of pending changes that a client dataset keeps between reading rows and
 * sending its edits back. Posted edits gather in the log, delta() shows them as old and new
 * values, and applyUpdates hands them to an in-memory server whose rows the tests read or alter
 * directly. A refused row passes through a reconcile handler, whose answer decides what stays
 * pending and what the client shows. The last tests cover parameters, refresh, copying and a
 * dataset without a server.
 */
#include "MemoryServer.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"

#include <gtest/gtest.h>

namespace {

class ChangeLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.openEmployees(employees);
    }

    Field& field(const char* name) { return employees.fieldByName(QLatin1String(name)); }
    // recNo counts from 1. The edit is posted at once and the cursor stays on the renamed row,
    // which later steps of the tests rely on.
    void rename(int recNo, const QString& name)
    {
        employees.setRecNo(recNo);
        employees.edit();
        field("NOM_EMPL").setAsString(name);
        employees.post();
    }
    // COD_EMPR is fixed at 1, so code alone must keep the key unique. SUE_BASI is left unassigned
    // and stays null.
    void appendEmployee(int code, const QString& name)
    {
        employees.append();
        field("COD_EMPR").setAsInteger(1);
        field("COD_EMPL").setAsInteger(code);
        field("NOM_EMPL").setAsString(name);
        employees.post();
    }
    const MemoryServer::Table& stored() { return server.table(QStringLiteral("Empleados")); }
    // Column 2 is NOM_EMPL. row counts from 0, so after an apply rename(2, ...) shows up in
    // storedName(1).
    QString storedName(size_t row) { return stored().rows[row][2].toString(); }

    MemoryServer server;
    ClientDataSet employees;
};

// Four operations give three entries, because both renames of record 1 fold into one Modify. Its
// old name is the one first read, not the intermediate "Ana María", and its new name is the last
// one. Untouched columns are not marked as changed, but the old values still carry the key, here
// 10 in column 1.
TEST_F(ChangeLogTest, DeltaCarriesKindOriginalAndChangedValues)
{
    rename(1, QStringLiteral("Ana María"));
    rename(1, QStringLiteral("Ana Luisa"));
    appendEmployee(30, QStringLiteral("Nuevo"));
    employees.setRecNo(3);
    employees.deleteRecord();
    EXPECT_EQ(employees.changeCount(), 3);

    const Delta delta = employees.delta();
    EXPECT_EQ(delta.tableName, QStringLiteral("EMPLEADOS"));
    ASSERT_EQ(delta.rows.size(), 3u);
    const DeltaRow& modify = delta.rows[0];
    EXPECT_EQ(modify.kind, UpdateKind::Modify);
    EXPECT_EQ(modify.oldValues[2].toString(), QStringLiteral("Ana Peña"));
    EXPECT_EQ(modify.newValues[2].toString(), QStringLiteral("Ana Luisa"));
    EXPECT_FALSE(modify.isChanged(3));
    EXPECT_EQ(modify.oldValues[1].toInt(), 10);
    const DeltaRow& insert = delta.rows[1];
    EXPECT_EQ(insert.kind, UpdateKind::Insert);
    EXPECT_EQ(insert.newValues[1].toInt(), 30);
    EXPECT_TRUE(insert.newValues[3].isNull());
    const DeltaRow& remove = delta.rows[2];
    EXPECT_EQ(remove.kind, UpdateKind::Delete);
    EXPECT_EQ(remove.oldValues[2].toString(), QStringLiteral("Beatriz"));
    EXPECT_TRUE(delta.fields[0].inKey());
    EXPECT_FALSE(delta.fields[2].inKey());
}

// The log holds the net effect on each row. Record 4 is the row just appended after the three
// read, so renaming it rewrites the pending insert, and deleting it removes that insert, since the
// server never had the row.
TEST_F(ChangeLogTest, InsertLaterModifiedStaysOneInsertAndInsertDeletedVanishes)
{
    appendEmployee(30, QStringLiteral("Nuevo"));
    rename(4, QStringLiteral("Cambiado"));
    ASSERT_EQ(employees.changeCount(), 1);
    EXPECT_EQ(employees.delta().rows[0].kind, UpdateKind::Insert);
    EXPECT_EQ(employees.delta().rows[0].newValues[2].toString(), QStringLiteral("Cambiado"));
    employees.deleteRecord();
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_EQ(employees.recordCount(), 3);

    employees.first();
    employees.edit();
    employees.post();
    EXPECT_EQ(employees.changeCount(), 0);
}

TEST_F(ChangeLogTest, AppliedChangesReachTheServerAndLeaveTheLog)
{
    rename(2, QStringLiteral("Andrés"));
    appendEmployee(30, QStringLiteral("Nuevo"));
    employees.setRecNo(3);
    employees.deleteRecord();
    EXPECT_EQ(employees.applyUpdates(-1), 0);
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_EQ(server.applyCalls, 1);
    ASSERT_EQ(stored().rows.size(), 3u);
    EXPECT_EQ(storedName(1), QStringLiteral("Andrés"));
    EXPECT_EQ(storedName(2), QStringLiteral("Nuevo"));
    // With an empty log applyUpdates returns 0 without calling the server, so applyCalls stays at
    // 1.
    EXPECT_EQ(employees.applyUpdates(-1), 0);
    EXPECT_EQ(server.applyCalls, 1);
}

// Two local ways of emptying the log: cancelUpdates goes back to the values read, while
// mergeChangeLog keeps the edits and makes them the new old values. Neither calls the server.
TEST_F(ChangeLogTest, CancelUpdatesAndMergeChangeLog)
{
    rename(1, QStringLiteral("Otra"));
    employees.setRecNo(3);
    employees.deleteRecord();
    appendEmployee(30, QStringLiteral("Nuevo"));
    // One row was deleted and one appended, so there are three rows before the cancel as well; the
    // restored name and changeCount tell the difference.
    employees.cancelUpdates();
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_EQ(employees.recordCount(), 3);
    employees.first();
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Ana Peña"));

    rename(1, QStringLiteral("Otra"));
    EXPECT_EQ(field("NOM_EMPL").oldValue().toString(), QStringLiteral("Ana Peña"));
    EXPECT_EQ(employees.updateStatus(), UpdateStatus::Modified);
    employees.mergeChangeLog();
    EXPECT_EQ(employees.changeCount(), 0);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Otra"));
    EXPECT_EQ(field("NOM_EMPL").oldValue().toString(), QStringLiteral("Otra"));
    EXPECT_EQ(server.applyCalls, 0);
}

// The argument of applyUpdates limits the errors tolerated. With 0, one refusal undoes the whole
// batch, so the accepted "Uno" is not stored and both changes stay pending. With -1 the accepted
// row is stored and only the refused one remains, kept by Skip.
TEST_F(ChangeLogTest, MaxErrorsZeroRollsBackAndKeepsEveryChangePending)
{
    rename(1, QStringLiteral("Uno"));
    rename(2, QStringLiteral("Dos"));
    // Refusals go by position in the delta, counted from 0, so 1 is the second rename.
    server.refuseRows({1});
    int reconciled = 0;
    employees.setOnReconcileError([&](ClientDataSet&, ReconcileError& error, UpdateKind kind, ReconcileAction& action) {
        ++reconciled;
        EXPECT_EQ(error.message(), QStringLiteral("Rechazado por el servidor"));
        EXPECT_EQ(kind, UpdateKind::Modify);
        action = ReconcileAction::Skip;
    });
    EXPECT_EQ(employees.applyUpdates(0), 1);
    EXPECT_EQ(reconciled, 1);
    EXPECT_EQ(employees.changeCount(), 2);
    EXPECT_EQ(storedName(0), QStringLiteral("Ana Peña"));

    server.refuseRows({1});
    EXPECT_EQ(employees.applyUpdates(-1), 1);
    EXPECT_EQ(employees.changeCount(), 1);
    EXPECT_EQ(storedName(0), QStringLiteral("Uno"));
    EXPECT_EQ(storedName(1), QStringLiteral("ANDRÉS"));
}

// Expected results at two moments: the change count and client name right after the refused apply,
// and the server's name after a second apply that skips whatever is still refused.
struct ReconcileCase {
    const char* name;
    ReconcileAction action;
    int changeCountAfter;
    const char* clientNameAfter;
    const char* serverNameAfterRetry;
};

class ReconcileTest : public ChangeLogTest, public testing::WithParamInterface<ReconcileCase> {};

// Another user renamed Ana and raised her salary; this client renamed her too.
TEST_P(ReconcileTest, ActionDecidesWhatBecomesOfTheRefusedChange)
{
    rename(1, QStringLiteral("Cliente"));
    // Writing to the stored row directly outdates what the client read. It still sends "Ana Peña"
    // as the old name, which causes the refusal.
    server.table(QStringLiteral("Empleados")).rows[0][2] = Variant(QStringLiteral("Servidor"));
    server.table(QStringLiteral("Empleados")).rows[0][3] = Variant(1100.0);
    const ReconcileCase& c = GetParam();
    employees.setOnReconcileError([&](ClientDataSet&, ReconcileError& error, UpdateKind, ReconcileAction& action) {
        EXPECT_EQ(error.message(), QStringLiteral("El registro fue modificado por otro usuario"));
        ASSERT_TRUE(error.hasCurrentValues());
        EXPECT_EQ(error.curValue(2).toString(), QStringLiteral("Servidor"));
        EXPECT_EQ(error.oldValue(2).toString(), QStringLiteral("Ana Peña"));
        EXPECT_EQ(error.newValue(2).toString(), QStringLiteral("Cliente"));
        if (c.action == ReconcileAction::Correct)
            error.setNewValue(2, Variant(QStringLiteral("Corregido")));
        action = c.action;
    });
    EXPECT_EQ(employees.applyUpdates(-1), 1);
    EXPECT_EQ(employees.changeCount(), c.changeCountAfter);
    employees.first();
    EXPECT_EQ(field("NOM_EMPL").asString(), QString::fromUtf8(c.clientNameAfter));
    // Replaced before the retry because the checks above fit the first refusal only: after Correct
    // the new name is "Corregido", not "Cliente".
    employees.setOnReconcileError([](ClientDataSet&, ReconcileError&, UpdateKind, ReconcileAction& action) {
        action = ReconcileAction::Skip;
    });
    employees.applyUpdates(-1);
    EXPECT_EQ(storedName(0), QString::fromUtf8(c.serverNameAfterRetry));
}

// Skip and Abort leave the change pending with its outdated old values, so the retry fails again;
// so does Correct, although the client now shows "Corregido". Cancel returns to the values read,
// stale as they are, while Refresh takes the server's. Merge keeps the client's name but takes the
// server's row as the old values, so the retry stores "Cliente".
INSTANTIATE_TEST_SUITE_P(
    ClientDataSet, ReconcileTest,
    testing::Values(ReconcileCase{"Skip", ReconcileAction::Skip, 1, "Cliente", "Servidor"},
                    ReconcileCase{"Abort", ReconcileAction::Abort, 1, "Cliente", "Servidor"},
                    ReconcileCase{"Cancel", ReconcileAction::Cancel, 0, "Ana Peña", "Servidor"},
                    ReconcileCase{"Refresh", ReconcileAction::Refresh, 0, "Servidor", "Servidor"},
                    ReconcileCase{"Merge", ReconcileAction::Merge, 1, "Cliente", "Cliente"},
                    ReconcileCase{"Correct", ReconcileAction::Correct, 1, "Corregido", "Servidor"}),
    [](const testing::TestParamInfo<ReconcileCase>& info) { return std::string(info.param.name); });

// The client never touched column 3, SUE_BASI, so the merge brings in the server's 1100. Column 2
// was changed on both sides and there the client's name wins.
TEST_F(ChangeLogTest, MergeAlsoTakesTheServersValuesOfColumnsLeftAlone)
{
    rename(1, QStringLiteral("Cliente"));
    server.table(QStringLiteral("Empleados")).rows[0][3] = Variant(1100.0);
    server.table(QStringLiteral("Empleados")).rows[0][2] = Variant(QStringLiteral("Servidor"));
    employees.setOnReconcileError([](ClientDataSet&, ReconcileError&, UpdateKind, ReconcileAction& action) {
        action = ReconcileAction::Merge;
    });
    employees.applyUpdates(-1);
    employees.first();
    EXPECT_EQ(field("SUE_BASI").asFloat(), 1100.0);
    EXPECT_EQ(employees.applyUpdates(-1), 0);
    EXPECT_EQ(storedName(0), QStringLiteral("Cliente"));
}

// With no handler the refusal is raised with the server's text and the change stays pending. A
// handler installed through ReconcileErrorHandler then answers for the dataset; its Cancel empties
// the log, yet the refusal still counts in the result.
TEST_F(ChangeLogTest, WithoutAnyHandlerARefusalRaisesTheServersText)
{
    rename(1, QStringLiteral("Cliente"));
    server.refuseRows({0}, QStringLiteral("Violación de llave"));
    try {
        employees.applyUpdates(-1);
        FAIL() << "refusal passed in silence";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Violación de llave"));
    }
    EXPECT_EQ(employees.changeCount(), 1);

    ReconcileErrorHandler::install([](ClientDataSet&, ReconcileError&, UpdateKind kind) {
        EXPECT_EQ(kind, UpdateKind::Modify);
        return ReconcileAction::Cancel;
    });
    server.refuseRows({0});
    EXPECT_EQ(employees.applyUpdates(-1), 1);
    // The installed handler is not tied to this dataset, so it is removed before other tests run.
    ReconcileErrorHandler::install({});
    EXPECT_EQ(employees.changeCount(), 0);
}

TEST_F(ChangeLogTest, CommandTextAndParamsGoToTheProvider)
{
    employees.close();
    employees.setCommandText(QStringLiteral("SELECT * FROM EMPLEADOS WHERE COD_EMPR = :P_COD_EMPR"));
    employees.params().paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(2);
    employees.open();
    EXPECT_EQ(server.lastCommandText, employees.commandText());
    ASSERT_EQ(server.lastParams.size(), 1u);
    EXPECT_EQ(server.lastParams[0].value.toInt(), 2);
}

// The row is found again by key, not by position: the server loses its first row, so the employee
// at record 2 comes back as record 1 under a new name. With a change pending, refresh raises.
TEST_F(ChangeLogTest, RefreshReadsAgainAndStaysOnTheSameKey)
{
    employees.setRecNo(2);
    server.table(QStringLiteral("Empleados")).rows.erase(server.table(QStringLiteral("Empleados")).rows.begin());
    server.table(QStringLiteral("Empleados")).rows[0][2] = Variant(QStringLiteral("Renovado"));
    employees.refresh();
    EXPECT_EQ(employees.recordCount(), 2);
    EXPECT_EQ(employees.recNo(), 1);
    EXPECT_EQ(field("NOM_EMPL").asString(), QStringLiteral("Renovado"));
    rename(1, QStringLiteral("Pendiente"));
    EXPECT_THROW(employees.refresh(), EDatabaseError);
}

// data() gives the rows as the client sees them, pending rename included, but the copy starts with
// an empty log. Table name and key index travel along.
TEST_F(ChangeLogTest, DataCopiesRowsIntoAnotherDataSet)
{
    rename(1, QStringLiteral("Copiada"));
    ClientDataSet copy;
    copy.setData(employees.data());
    EXPECT_EQ(copy.recordCount(), 3);
    EXPECT_EQ(copy.changeCount(), 0);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("NOM_EMPL")).asString(), QStringLiteral("Copiada"));
    EXPECT_EQ(copy.tableName(), QStringLiteral("EMPLEADOS"));
    EXPECT_EQ(copy.indexDefs().size(), 1u);
    EXPECT_EQ(copy.indexDefs()[0].fields, QStringLiteral("COD_EMPR;COD_EMPL"));
}

// createDataSet opens the dataset from its field definitions alone. emptyDataSet drops the posted
// row together with its pending insert. After a close there is no source to read from, so open
// raises.
TEST_F(ChangeLogTest, InMemoryDataSetFromFieldDefinitions)
{
    ClientDataSet memory;
    memory.fieldDefs().add(QStringLiteral("COD_EMPL"), FieldType::Float);
    memory.fieldDefs().add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    memory.createDataSet();
    EXPECT_TRUE(memory.active());
    EXPECT_TRUE(memory.isEmpty());
    memory.append();
    memory.fieldByName(QStringLiteral("COD_EMPL")).setAsFloat(7);
    memory.post();
    EXPECT_EQ(memory.recordCount(), 1);
    memory.emptyDataSet();
    EXPECT_TRUE(memory.isEmpty());
    EXPECT_EQ(memory.changeCount(), 0);
    memory.close();
    EXPECT_THROW(memory.open(), EDatabaseError);
}

} // namespace
