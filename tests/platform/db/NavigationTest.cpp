/*
 * Checks how ClientDataSet moves, searches, filters, orders and inserts. The fixture opens the
 * three rows of MemoryServer for each test, and the expected record numbers, counted from 1, rest
 * on their loaded order: Ana Peña, ANDRÉS, Beatriz. The locate cases run as a table of parameters,
 * while the other tests are sequences in which each step starts from the cursor the last one left.
 * The final test needs no server and fills a data set built from a field of its own.
 */
#include "MemoryServer.h"

#include "platform/db/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

class NavigationTest : public testing::Test {
protected:
    void SetUp() override
    {
        server.openEmployees(employees);
    }

    QString name() { return employees.fieldByName(QStringLiteral("NOM_EMPL")).asString(); }
    // Walks the visible rows from the first to eof, so it moves the cursor. A test that checks the
    // current record has to do so before calling this.
    QStringList names()
    {
        QStringList list;
        for (employees.first(); !employees.eof(); employees.next())
            list << name();
        return list;
    }

    // Declared before the data set, so it is destroyed after it. The data set was given a pointer
    // to this server.
    MemoryServer server;
    ClientDataSet employees;
};

struct LocateCase {
    const char* keyFields;
    Variant keyValues;
    LocateOptions options;
    int recNo;   // 0: not found
};

class LocateTest : public NavigationTest, public testing::WithParamInterface<LocateCase> {};

TEST_P(LocateTest, FindsTheFirstMatchingRecord)
{
    // Starting on record 3 shows that a search covers the rows before the cursor too, and that a
    // failed one leaves the cursor where it was.
    employees.last();
    const LocateCase& c = GetParam();
    EXPECT_EQ(employees.locate(QLatin1String(c.keyFields), c.keyValues, c.options), c.recNo != 0);
    EXPECT_EQ(employees.recNo(), c.recNo != 0 ? c.recNo : 3);
}

// The text 20 matches an integer column, and integer 2 matches a Smallint one. Without PartialKey
// the whole value must match, and without CaseInsensitive the case must too: "An" as a partial key
// finds Ana Peña and not ANDRÉS, while "andr" with both options finds ANDRÉS. A pair must match in
// one row, so 2 and 10 skip record 1, and 2 and 20 find nothing. A null key finds the null value.
INSTANTIATE_TEST_SUITE_P(
    DataSet, LocateTest,
    testing::Values(
        LocateCase{"COD_EMPL", Variant(20), {}, 2},
        LocateCase{"COD_EMPL", Variant(QStringLiteral("20")), {}, 2},
        LocateCase{"NOM_EMPL", Variant(QStringLiteral("Beatriz")), {}, 3},
        LocateCase{"NOM_EMPL", Variant(QStringLiteral("beatriz")), {}, 0},
        LocateCase{"NOM_EMPL", Variant(QStringLiteral("beatriz")), LocateOption::CaseInsensitive, 3},
        LocateCase{"NOM_EMPL", Variant(QStringLiteral("An")), {}, 0},
        LocateCase{"NOM_EMPL", Variant(QStringLiteral("An")), LocateOption::PartialKey, 1},
        LocateCase{"NOM_EMPL", Variant(QStringLiteral("andr")), LocateOption::PartialKey | LocateOption::CaseInsensitive, 2},
        LocateCase{"COD_EMPR;COD_EMPL", Variant::arrayOf({Variant(2), Variant(10)}), {}, 3},
        LocateCase{"COD_EMPR;COD_EMPL", Variant::arrayOf({Variant(2), Variant(20)}), {}, 0},
        LocateCase{"SUE_BASI", Variant::null(), {}, 3}));

TEST_F(NavigationTest, CursorMovesWithBofAndEof)
{
    EXPECT_TRUE(employees.bof());
    EXPECT_FALSE(employees.eof());
    EXPECT_EQ(employees.recordCount(), 3);
    // moveBy returns the records really moved: from 1, five steps stop at 3 and give 2. The way
    // back from 3 gives -2.
    EXPECT_EQ(employees.moveBy(5), 2);
    EXPECT_EQ(employees.recNo(), 3);
    employees.next();
    EXPECT_TRUE(employees.eof());
    EXPECT_EQ(employees.moveBy(-10), -2);
    EXPECT_TRUE(employees.bof());
    employees.setRecNo(2);
    EXPECT_EQ(name(), QStringLiteral("ANDRÉS"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ana Peña"), QStringLiteral("ANDRÉS"), QStringLiteral("Beatriz")}));
}

TEST_F(NavigationTest, BookmarksFindTheirRecordUntilItIsGone)
{
    employees.next();
    const DataSet::Bookmark andres = employees.bookmark();
    employees.first();
    employees.gotoBookmark(andres);
    EXPECT_EQ(name(), QStringLiteral("ANDRÉS"));
    // The bookmark was taken on the record deleted here, so it turns invalid and going to it
    // raises instead of landing on a neighbour.
    employees.deleteRecord();
    EXPECT_FALSE(employees.bookmarkValid(andres));
    EXPECT_THROW(employees.gotoBookmark(andres), EDatabaseError);
}

TEST_F(NavigationTest, LookupReturnsValuesWithoutMoving)
{
    EXPECT_EQ(employees.lookup(QStringLiteral("COD_EMPR;COD_EMPL"), Variant::arrayOf({Variant(1), Variant(20)}),
                               QStringLiteral("NOM_EMPL"))
                  .toString(),
              QStringLiteral("ANDRÉS"));
    // Several result fields come back as an array in the order they were named, so index 1 is
    // SUE_BASI. A single field gives the bare value, and no match gives null.
    const Variant both = employees.lookup(QStringLiteral("COD_EMPL"), 20, QStringLiteral("NOM_EMPL;SUE_BASI"));
    ASSERT_TRUE(both.isArray());
    EXPECT_EQ(both.at(1).toDouble(), 2500.5);
    EXPECT_TRUE(employees.lookup(QStringLiteral("COD_EMPL"), 77, QStringLiteral("NOM_EMPL")).isNull());
    EXPECT_EQ(employees.recNo(), 1);
}

TEST_F(NavigationTest, FilterTextAndOnFilterRecordBothDecide)
{
    employees.setFilter(QStringLiteral("COD_EMPR = 1"));
    employees.setFiltered(true);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ana Peña"), QStringLiteral("ANDRÉS")}));
    // A new text takes effect at once while filtering is on, with no need to switch it off and on.
    employees.setFilter(QStringLiteral("COD_EMPR = 1 and NOM_EMPL = 'ANDRÉS'"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("ANDRÉS")});
    employees.setFilter(QString());
    // With the text cleared, the handler alone decides. Only Beatriz has a null SUE_BASI.
    employees.setOnFilterRecord([](DataSet& d, bool& accept) { accept = d.fieldByName(QStringLiteral("SUE_BASI")).isNull(); });
    employees.setFiltered(false);
    employees.setFiltered(true);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Beatriz")});
    employees.setFiltered(false);
    EXPECT_EQ(employees.recordCount(), 3);
    // An operator the filter does not accept raises as soon as the text is set, even with
    // filtering off. An unknown field is found only when filtering is switched on.
    EXPECT_THROW(employees.setFilter(QStringLiteral("COD_EMPR > 1")), EDatabaseError);
    employees.setFilter(QStringLiteral("NO_EXISTE = 1"));
    EXPECT_THROW(employees.setFiltered(true), EDatabaseError);
}

TEST_F(NavigationTest, AppendUnderAFilterIsSeenWhenItMatches)
{
    employees.setFilter(QStringLiteral("COD_EMPL = 30"));
    employees.setFiltered(true);
    // No loaded row has 30, so the single row counted after post can only be the new one.
    ASSERT_TRUE(employees.isEmpty());
    employees.append();
    employees.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(1);
    employees.fieldByName(QStringLiteral("COD_EMPL")).setAsInteger(30);
    employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Nuevo"));
    employees.post();
    EXPECT_EQ(employees.recordCount(), 1);
    EXPECT_EQ(name(), QStringLiteral("Nuevo"));
    employees.setFiltered(false);
    EXPECT_EQ(employees.recordCount(), 4);
}

TEST_F(NavigationTest, IndexFieldNamesOrderTheRowsAndKeepTheCurrentRecord)
{
    employees.next();
    // ANDRÉS was record 2 and becomes record 1: the position changes, the current record does not.
    employees.setIndexFieldNames(QStringLiteral("NOM_EMPL"));
    EXPECT_EQ(name(), QStringLiteral("ANDRÉS"));
    EXPECT_EQ(employees.recNo(), 1);
    // Upper case sorts before lower case here, so the N of ANDRÉS comes before the n of Ana.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ANDRÉS"), QStringLiteral("Ana Peña"), QStringLiteral("Beatriz")}));
    employees.setIndexFieldNames(QStringLiteral("SUE_BASI;COD_EMPL"));
    // Null sorts first, then 1000 and 2500.5.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Beatriz"), QStringLiteral("Ana Peña"), QStringLiteral("ANDRÉS")}));
    employees.first();
    employees.edit();
    // Beatriz goes from null to 9999, the highest value, so post moves her from record 1 to 3 and
    // the cursor follows.
    employees.fieldByName(QStringLiteral("SUE_BASI")).setAsFloat(9999);
    employees.post();
    EXPECT_EQ(employees.recNo(), 3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ana Peña"), QStringLiteral("ANDRÉS"), QStringLiteral("Beatriz")}));
    employees.setIndexFieldNames(QString());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ana Peña"), QStringLiteral("ANDRÉS"), QStringLiteral("Beatriz")}));
}

TEST_F(NavigationTest, InsertGoesBeforeTheCurrentRecordAndAppendAtTheEnd)
{
    employees.next();
    employees.insert();
    // The new record takes position 2 before it is posted and pushes ANDRÉS to 3.
    EXPECT_EQ(employees.recNo(), 2);
    employees.fieldByName(QStringLiteral("COD_EMPR")).setAsInteger(1);
    employees.fieldByName(QStringLiteral("COD_EMPL")).setAsInteger(15);
    employees.fieldByName(QStringLiteral("NOM_EMPL")).setAsString(QStringLiteral("Medio"));
    employees.post();
    EXPECT_EQ(employees.recNo(), 2);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Ana Peña"), QStringLiteral("Medio"), QStringLiteral("ANDRÉS"), QStringLiteral("Beatriz")}));
}

// Every posted row must stay current, also while the rows' storage grows under it.
TEST(InMemoryAppendTest, EachPostedRowIsTheCurrentOne)
{
    ClientDataSet rows;
    rows.addField(QStringLiteral("NUM"), FieldType::Integer);
    rows.createDataSet();
    // Storage that doubles would grow at rows 2, 3, 5 and 9, so nine rows cross several such
    // moves.
    for (int i = 1; i <= 9; ++i) {
        rows.append();
        rows.fieldByName(QStringLiteral("NUM")).setAsInteger(i * 10);
        rows.post();
        EXPECT_EQ(rows.recNo(), i);
        EXPECT_EQ(rows.fieldByName(QStringLiteral("NUM")).asInteger(), i * 10);
    }
}

} // namespace
