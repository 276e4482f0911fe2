#include "platform/core/Exceptions.h"
#include "tests/server/support/EngineFixture.h"

namespace {

// Deltas on the observations of a designation (NM_PDDJE), built the way a client dataset builds them
// from the packet it read.
class EngineApplyTest : public EngineTest {
protected:
    static constexpr int remark = 6;   // OBS_ERVA
    static constexpr int state = 2;    // ACT_ESTA

    void SetUp() override
    {
        EngineTest::SetUp();
        packet_ = open(QStringLiteral("DtsPNmPddje"), QStringLiteral("SELECT * FROM NM_PDDJE WHERE 1 = 0"));
    }

    std::vector<Variant> record(int number, const QString& type, const QString& text) const
    {
        return {Variant("ADMIN"), Variant(DateTime::encodeDateTime(2024, 3, 15, 10, 30, 0)), Variant("A"), Variant(qint16(1)),
                Variant(number), Variant(type), Variant(text)};
    }
    Delta delta() const { return {packet_.tableName(), packet_.fields(), {}}; }
    static DeltaRow inserted(std::vector<Variant> values)
    {
        return {UpdateKind::Insert, std::vector<Variant>(values.size()), std::move(values)};
    }
    static DeltaRow modified(std::vector<Variant> old, int column, const Variant& value)
    {
        DeltaRow row{UpdateKind::Modify, old, std::vector<Variant>(old.size())};
        row.newValues[size_t(column)] = value;
        return row;
    }
    static DeltaRow deleted(std::vector<Variant> old) { return {UpdateKind::Delete, std::move(old), {}}; }

    ApplyResult apply(const Delta& changes, int maxErrors = -1)
    {
        return engine().applyUpdates(session, QStringLiteral("DtsPNmPddje"), changes, maxErrors);
    }
    void insertRows(std::initializer_list<int> numbers)
    {
        Delta changes = delta();
        for (const int number : numbers)
            changes.rows.push_back(inserted(record(number, QStringLiteral("A"), QStringLiteral("Nota %1").arg(number))));
        ASSERT_TRUE(apply(changes).errors.empty());
    }
    QStringList remarks()
    {
        QStringList found;
        for (const auto& row : rows(QStringLiteral("SELECT OBS_ERVA FROM NM_PDDJE ORDER BY RMT_REGI, TIP_OBSE")))
            found << row[0].toString();
        return found;
    }

    DataPacket packet_;
};

TEST_P(EngineApplyTest, InsertModifyDeleteRoundTrip)
{
    insertRows({1});
    const DataPacket read = open(QStringLiteral("DtsPNmPddje"), QString(),
                                 {param(QStringLiteral("CODEMPR"), Variant(1))});
    ASSERT_EQ(read.rowCount(), 1);
    EXPECT_EQ(read.value(0, 1).toDateTime(), DateTime::encodeDateTime(2024, 3, 15, 10, 30, 0));
    EXPECT_EQ(read.value(0, 5).toString(), QStringLiteral("A"));

    std::vector<Variant> current = record(1, QStringLiteral("A"), QStringLiteral("Nota 1"));
    Delta edit = delta();
    edit.rows.push_back(modified(current, remark, Variant("Corregida")));
    ASSERT_TRUE(apply(edit).errors.empty());
    EXPECT_EQ(remarks(), QStringList({"Corregida"}));

    current[size_t(remark)] = Variant("Corregida");
    Delta removal = delta();
    removal.rows.push_back(deleted(current));
    ASSERT_TRUE(apply(removal).errors.empty());
    EXPECT_TRUE(remarks().isEmpty());
}

TEST_P(EngineApplyTest, StaleDeltaOfASecondSessionIsRefusedAndOverwritesNothing)
{
    insertRows({1});
    const std::vector<Variant> read = record(1, QStringLiteral("A"), QStringLiteral("Nota 1"));
    Delta first = delta();
    first.rows.push_back(modified(read, state, Variant("M")));
    first.rows.back().newValues[size_t(remark)] = Variant("Primera sesión");
    ASSERT_TRUE(apply(first).errors.empty());

    const std::unique_ptr<Engine> other = secondEngine();
    Delta second = delta();
    second.rows.push_back(modified(read, state, Variant("M")));
    const ApplyResult result = other->applyUpdates(session, QStringLiteral("DtsPNmPddje"), second, -1);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message, QStringLiteral("El registro fue modificado o eliminado por otro usuario"));
    ASSERT_EQ(result.errors[0].currentValues.size(), read.size());
    EXPECT_EQ(result.errors[0].currentValues[size_t(remark)].toString(), QStringLiteral("Primera sesión"));
    EXPECT_EQ(remarks(), QStringList({"Primera sesión"}));

    Delta staleDelete = delta();
    staleDelete.rows.push_back(deleted(read));
    EXPECT_EQ(apply(staleDelete).errors.size(), 1u);
    EXPECT_EQ(remarks(), QStringList({"Primera sesión"}));
}

TEST_P(EngineApplyTest, NullOriginalIsMatchedWithIsNull)
{
    exec(QStringLiteral("INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN) VALUES (2, 7)"));
    const DataPacket slot = open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COD_EMPR, RMT_PLAN, NUM_ROLE FROM AC_PLANT"));
    ASSERT_EQ(slot.rowCount(), 1);
    const std::vector<Variant> read = {slot.value(0, 0), slot.value(0, 1), slot.value(0, 2)};
    ASSERT_TRUE(read[2].isNull());
    const auto setRole = [&](const char* role) {
        Delta changes{slot.tableName(), slot.fields(), {modified(read, 2, Variant(role))}};
        return engine().applyUpdates(session, QStringLiteral("DtsPTemporal"), changes, -1);
    };
    EXPECT_TRUE(setRole("SI").errors.empty());
    EXPECT_EQ(setRole("NO").errors.size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUM_ROLE FROM AC_PLANT"))[0][0].toString(), QStringLiteral("SI"));
}

TEST_P(EngineApplyTest, MaximumErrorsFollowTheOriginalPlatform)
{
    insertRows({1});
    const auto batch = [&] {
        Delta changes = delta();
        changes.rows.push_back(inserted(record(2, QStringLiteral("A"), QStringLiteral("dos"))));
        changes.rows.push_back(inserted(record(1, QStringLiteral("A"), QStringLiteral("duplicada"))));
        changes.rows.push_back(inserted(record(3, QStringLiteral("A"), QStringLiteral("tres"))));
        return changes;
    };
    const struct {
        int maxErrors;
        bool rolledBack;
        size_t errors;
        QStringList stored;
    } cases[] = {
        {0, true, 1, {"Nota 1"}},
        {1, false, 1, {"Nota 1", "dos", "tres"}},
        {-1, false, 1, {"Nota 1", "dos", "tres"}},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM NM_PDDJE WHERE RMT_REGI > 1"));
        const ApplyResult result = apply(batch(), c.maxErrors);
        EXPECT_EQ(result.rolledBack, c.rolledBack) << c.maxErrors;
        ASSERT_EQ(result.errors.size(), c.errors) << c.maxErrors;
        EXPECT_EQ(result.errors[0].row, 1);
        EXPECT_FALSE(result.errors[0].message.isEmpty());
        EXPECT_EQ(remarks(), c.stored) << c.maxErrors;
    }
}

TEST_P(EngineApplyTest, ZeroMaximumRollsBackRowsAlreadyWritten)
{
    insertRows({1});
    Delta changes = delta();
    changes.rows.push_back(modified(record(1, QStringLiteral("A"), QStringLiteral("Nota 1")), remark, Variant("cambiada")));
    changes.rows.push_back(deleted(record(9, QStringLiteral("A"), QStringLiteral("no existe"))));
    const ApplyResult result = apply(changes, 0);
    EXPECT_TRUE(result.rolledBack);
    EXPECT_EQ(remarks(), QStringList({"Nota 1"}));
}

TEST_P(EngineApplyTest, RefusedWriteIsAnErrorOfItsRow)
{
    session.readOnlyTables = {QStringLiteral("NM_PDDJE")};
    Delta changes = delta();
    changes.rows.push_back(inserted(record(1, QStringLiteral("A"), QStringLiteral("no"))));
    const ApplyResult result = apply(changes, 0);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message, QStringLiteral("El usuario no tiene derecho a modificar NM_PDDJE"));
    EXPECT_TRUE(remarks().isEmpty());
    EXPECT_THROW(engine().executeSql(session, QStringLiteral("DELETE NM_PDDJE"), {}), EOleError);
}

TEST_P(EngineApplyTest, RefusesATableOutsideTheSchemaOrTheProvider)
{
    Delta unknown = delta();
    unknown.tableName = QStringLiteral("NO_EXISTE");
    EXPECT_THROW(apply(unknown), EOleError);
    Delta other = delta();
    other.tableName = QStringLiteral("GN_EMPRE");
    EXPECT_THROW(apply(other), EOleError);
    EXPECT_NO_THROW(engine().applyUpdates(session, QStringLiteral("DtsPTemporal"), delta(), -1));
}

TEST_P(EngineApplyTest, RefusesASecondStatementAndAnythingButAWrite)
{
    EXPECT_THROW(engine().executeSql(session, QStringLiteral("DELETE NM_PDDJE; DROP TABLE NM_PDDJE"), {}), EOleError);
    EXPECT_THROW(engine().executeSql(session, QStringLiteral("DROP TABLE NM_PDDJE"), {}), EOleError);
    EXPECT_THROW(engine().executeSql(session, QStringLiteral("UPDATE NM_PDDJE SET OBS_ERVA = :A WHERE RMT_REGI = :B"), {Variant("x")}),
                 EOleError);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE"))[0][0].toInt(), 0);
}

TEST_P(EngineApplyTest, RemoteSqlTakesValuesPerOccurrenceOrPerName)
{
    insertRows({1, 2});
    const QString statement = QStringLiteral("UPDATE NM_PDDJE SET OBS_ERVA = :T WHERE RMT_REGI = :R OR RMT_REGI = :R + 5");
    engine().executeSql(session, statement, {Variant("por nombre"), Variant(1)});
    engine().executeSql(session, statement, {Variant("por aparición"), Variant(2), Variant(-3)});
    EXPECT_EQ(remarks(), QStringList({"por nombre", "por aparición"}));
}

VX_ENGINE_TEST_SUITE(EngineApplyTest);

} // namespace
