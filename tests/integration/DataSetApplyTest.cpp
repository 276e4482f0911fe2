/*
 * Follows changes from a client dataset into the database and reads them back through another
 * session, over both transports. The helpers edit the current record and post it, which normally
 * sends the change at once; one test turns that off to send two changes together. The tests cover
 * the round trip of each kind of change, two sessions changing the same row, a batch with one bad
 * change, and a user who may only view.
 */
#include "tests/integration/ClientServerFixture.h"

#include "platform/db/ReconcileError.h"

namespace {

const QString ApprovalOf2 = QStringLiteral("SELECT NRO_APRO FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 2");

// Appends a copy of values with another designation number; AutoApply sends it on post.
void appendCopy(DataSet& dataSet, const std::vector<Variant>& values, int number)
{
    // Appending makes a new record current, so the caller must have taken the values beforehand;
    // reading them from here on would give the new record's own.
    dataSet.append();
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        dataSet.fields().at(i).setAsVariant(values[size_t(i)]);
    // Set after the copy loop, which has just written the source row's number. The new number must
    // be free within the company, or the server refuses the row.
    dataSet.fieldByName(QStringLiteral("RMT_REGI")).setAsInteger(number);
    dataSet.post();
}

void setAndPost(SClientDataSet& dataSet, const QString& column, const QString& value)
{
    // Works on the current record, so callers locate the row first. A refusal leaves through the
    // post.
    dataSet.edit();
    dataSet.fieldByName(column).setAsString(value);
    dataSet.post();
}

} // namespace

using DataSetApplyTest = ClientServerTest;
VX_CLIENT_SERVER_TEST_SUITE(DataSetApplyTest, Transport::InProcess, Transport::Tcp);

TEST_P(DataSetApplyTest, InsertModifyDeleteReachAnotherSession)
{
    // The second case sends accents and a line break through the general provider, so damage to
    // the text on the way would show.
    const struct {
        const char* provider;
        const char* table;
        const char* column;
        const char* value;
    } cases[] = {
        {"DtsPZelvant", "NM_ZLVNT", "NRO_APRO", "RES-900"},
        {"DtsPTemporal", "NM_PDDJE", "OBS_ERVA", "Observación de la señora Núñez,\r\nen dos líneas"},
    };
    SDCOMConnection& connection = signOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        const QString copy = QStringLiteral("SELECT * FROM %1 WHERE COD_EMPR = 1 AND RMT_REGI = 900").arg(table);
        const auto dataSet = openDataSet(connection, QString::fromLatin1(c.provider),
                                         QStringLiteral("SELECT * FROM %1 WHERE COD_EMPR = 1 ORDER BY RMT_REGI").arg(table));
        const int rows = dataSet->recordCount();

        // The dataset stands on its first record after opening, and that one is copied. The copy
        // stays current after the post, so the edit and the deletion below act on row 900.
        appendCopy(*dataSet, currentValues(*dataSet), 900);
        // No pending change means the server accepted the post; a refused one would still be
        // counted.
        EXPECT_EQ(dataSet->changeCount(), 0);
        const auto inserted = readBack(copy);
        ASSERT_EQ(inserted->recordCount(), 1);
        // Compares every field, so a value lost or altered on its way to the database fails here.
        EXPECT_EQ(currentValues(*inserted), currentValues(*dataSet));

        setAndPost(*dataSet, column, QString::fromUtf8(c.value));
        EXPECT_EQ(readBack(copy)->fieldByName(column).asString(), QString::fromUtf8(c.value));

        dataSet->deleteRecord();
        EXPECT_EQ(dataSet->changeCount(), 0);
        EXPECT_TRUE(readBack(copy)->isEmpty());
        // The count is back where it started, so the deletion took the copy and no other row.
        EXPECT_EQ(readBack(QStringLiteral("SELECT * FROM %1 WHERE COD_EMPR = 1").arg(table))->recordCount(), rows);
    }
}

// The first post wins; a later post over the same value is refused whole, while a post of another
// column of the same row goes through without undoing the first.
TEST_P(DataSetApplyTest, SecondSessionCannotOverwriteAChangedValue)
{
    // An empty refusal marks the case that must succeed.
    const struct {
        const char* column;
        const char* value;
        const char* refusal;
    } cases[] = {
        {"NRO_APRO", "RES-B", "El registro fue modificado o eliminado por otro usuario"},
        {"NRO_PROC", "ACT-B", ""},
    };
    SDCOMConnection& firstSession = signOn();
    SDCOMConnection& secondSession = signOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Both datasets are opened before either writes, so the second still holds the old
        // NRO_APRO when the first changes it. They are opened anew for each case to start from the
        // stored state.
        const auto first = openDataSet(firstSession, QStringLiteral("DtsPZelvant"), Designations);
        const auto second = openDataSet(secondSession, QStringLiteral("DtsPZelvant"), Designations);
        ASSERT_TRUE(first->locate(QStringLiteral("RMT_REGI"), Variant(2)));
        ASSERT_TRUE(second->locate(QStringLiteral("RMT_REGI"), Variant(2)));
        // The column name makes the value differ per case, RES-A-NRO_APRO and then RES-A-NRO_PROC.
        // With one fixed value the first post of the second case would change nothing and leave no
        // conflict to test.
        const QString firstValue = QStringLiteral("RES-A-%1").arg(QString::fromLatin1(c.column));
        setAndPost(*first, QStringLiteral("NRO_APRO"), firstValue);

        const QString column = QString::fromLatin1(c.column);
        if (*c.refusal) {
            EXPECT_EQ(failureOf([&] { setAndPost(*second, column, QString::fromLatin1(c.value)); }),
                      QString::fromUtf8(c.refusal));
            EXPECT_EQ(second->changeCount(), 1) << "the refused change stays for the user to settle";
        } else {
            // The second dataset still shows RES-A-NRO_APRO while the database holds
            // RES-A-NRO_PROC. Its post touches only NRO_PROC, so the outdated column must neither
            // block the update nor be written back.
            setAndPost(*second, column, QString::fromLatin1(c.value));
        }
        const auto stored = readBack(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 2"));
        EXPECT_EQ(stored->fieldByName(QStringLiteral("NRO_APRO")).asString(), firstValue);
        if (!*c.refusal) {
            EXPECT_EQ(stored->fieldByName(column).asString(), QString::fromLatin1(c.value));
        }
    }
}

TEST_P(DataSetApplyTest, OneRefusedChangeKeepsTheWholeApplyOut)
{
    const auto dataSet = openDataSet(signOn(), QStringLiteral("DtsPZelvant"), Designations);
    // Posts now stay in the change log until applyUpdates sends them together.
    dataSet->setAutoApply(false);
    QStringList refusals;
    // Replaces the handler that raises refusals, so applyUpdates can return its error count. The
    // kind check shows that the insert is refused and not the edit sent with it.
    dataSet->setOnReconcileError([&refusals](ClientDataSet&, ReconcileError& e, UpdateKind kind, ReconcileAction&) {
        EXPECT_EQ(kind, UpdateKind::Insert);
        refusals << e.message();
    });
    ASSERT_TRUE(dataSet->locate(QStringLiteral("RMT_REGI"), Variant(2)));
    setAndPost(*dataSet, QStringLiteral("NRO_APRO"), QStringLiteral("RES-777"));
    // The first change is a valid edit of row 2. The second copies the first row under number 2,
    // which the company already has, so it must fail.
    dataSet->first();
    appendCopy(*dataSet, currentValues(*dataSet), 2);
    ASSERT_EQ(dataSet->changeCount(), 2);

    // Zero allows no error: the one refused insert also holds back the valid edit, and the
    // database keeps RES-014.
    EXPECT_EQ(dataSet->applyUpdates(0), 1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_FALSE(refusals[0].isEmpty());
    EXPECT_EQ(dataSet->changeCount(), 2) << "both changes wait for another try";
    EXPECT_EQ(readBack(ApprovalOf2)->fieldByName(QStringLiteral("NRO_APRO")).asString(), QStringLiteral("RES-014"));

    // Allowing errors writes what can be written.
    EXPECT_EQ(dataSet->applyUpdates(-1), 1);
    // With errors allowed the edit is written and leaves the log; the refused insert is the change
    // that remains.
    EXPECT_EQ(dataSet->changeCount(), 1);
    EXPECT_EQ(readBack(ApprovalOf2)->fieldByName(QStringLiteral("NRO_APRO")).asString(), QStringLiteral("RES-777"));
}

TEST_P(DataSetApplyTest, ViewOnlyUserIsRefusedWithTheServersText)
{
    // Each case makes a change that would be valid for another user. The insert takes the free
    // number 900, so a duplicate cannot be the cause of its refusal.
    const struct {
        const char* what;
        std::function<void(SClientDataSet&)> change;
        const char* refusal;
    } cases[] = {
        {"edit", [](SClientDataSet& d) { setAndPost(d, QStringLiteral("NRO_APRO"), QStringLiteral("RES-999")); },
         "El usuario CONSULTA no tiene permiso para modificar registros de NM_ZLVNT"},
        {"insert", [](SClientDataSet& d) { appendCopy(d, currentValues(d), 900); },
         "El usuario CONSULTA no tiene permiso para insertar registros de NM_ZLVNT"},
        {"delete", [](SClientDataSet& d) { d.deleteRecord(); },
         "El usuario CONSULTA no tiene permiso para borrar registros de NM_ZLVNT"},
    };
    SDCOMConnection& viewer = signOn(QStringLiteral("CONSULTA"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dataset for each case keeps the refused change of the previous one out of the
        // next.
        const auto dataSet = openDataSet(viewer, QStringLiteral("DtsPZelvant"), Designations);
        ASSERT_TRUE(dataSet->locate(QStringLiteral("RMT_REGI"), Variant(2)));
        EXPECT_EQ(failureOf([&] { c.change(*dataSet); }), QString::fromUtf8(c.refusal));
    }
    const auto stored = readBack(QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 ORDER BY RMT_REGI"));
    // Six rows show that neither the copy was added nor row 2 deleted; the approval number below
    // shows that the edit was not stored either.
    EXPECT_EQ(stored->recordCount(), 6);
    ASSERT_TRUE(stored->locate(QStringLiteral("RMT_REGI"), Variant(2)));
    EXPECT_EQ(stored->fieldByName(QStringLiteral("NRO_APRO")).asString(), QStringLiteral("RES-014"));
}
