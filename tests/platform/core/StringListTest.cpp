/*
 * Pins the behaviour of StringList, a list of texts that also converts to and from delimited and
 * line-based text, looks up name=value entries, can keep itself sorted and announces its changes.
 * The conversions are tested in both directions, since what is written has to read back as the
 * same items. Sorting, case sensitivity and the duplicates rule act together: case sensitivity
 * decides which items are equal, and the duplicates rule what happens when an equal one is added
 * to a sorted list. The notification cases log the contents at each event, which shows both the
 * order of events and the state a handler sees.
 */
#include "platform/core/StringList.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct CommaCase {
    QStringList items;
    QString text;
};

class CommaTextOutput : public ::testing::TestWithParam<CommaCase> {};

// Compares the text produced, then parses it into a second, empty list to prove that the quoting
// loses nothing.
TEST_P(CommaTextOutput, QuotesWhatWouldNotReadBackAndRoundTrips)
{
    const CommaCase& c = GetParam();
    StringList list(c.items);
    EXPECT_EQ(list.commaText(), c.text);
    StringList back;
    back.setCommaText(list.commaText());
    EXPECT_EQ(back.strings(), c.items);
}

// An empty list and a list with one empty item must differ, so the latter is written as a pair of
// quotes. With two or more items the separators already show the empty ones, as in a,,b. Blanks
// and tabs force quotes because the parser splits on them.
INSTANTIATE_TEST_SUITE_P(Items, CommaTextOutput,
    ::testing::Values(CommaCase{{}, ""},
        CommaCase{{""}, "\"\""},
        CommaCase{{"1", "2", "10"}, "1,2,10"},
        CommaCase{{"Casa Matriz", "Sucursal"}, "\"Casa Matriz\",Sucursal"},
        CommaCase{{"a,b", "c"}, "\"a,b\",c"},
        CommaCase{{"dijo \"sí\""}, "\"dijo \"\"sí\"\"\""},
        CommaCase{{"a", "", "b"}, "a,,b"},
        CommaCase{{"", ""}, ","},
        CommaCase{{"tab\there"}, "\"tab\there\""},
        CommaCase{{"Peña", "ñandú"}, "Peña,ñandú"}));

struct ParseCase {
    QString text;
    QStringList items;
};

class CommaTextInput : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommaTextInput, SplitsOnBlanksAndCommas)
{
    // Starts with an item so that a parse that appends instead of replacing would show.
    StringList list({"old"});
    list.setCommaText(GetParam().text);
    EXPECT_EQ(list.strings(), GetParam().items);
}

// A comma as the very last character adds an empty item, but a comma followed only by blanks does
// not. A closing quote ends its item even with no separator after it, an unclosed quote runs to
// the end, and a null character ends the text, so the c after it is lost.
INSTANTIATE_TEST_SUITE_P(Texts, CommaTextInput,
    ::testing::Values(ParseCase{"", {}},
        ParseCase{"   ", {}},
        ParseCase{"a b,c", {"a", "b", "c"}},
        ParseCase{"  a ,  b  ", {"a", "b"}},
        ParseCase{"a,,b", {"a", "", "b"}},
        ParseCase{",,", {"", "", ""}},
        ParseCase{"a,", {"a", ""}},
        ParseCase{"a, ", {"a"}},
        ParseCase{"\"\"", {""}},
        ParseCase{"\"a, b\" , c", {"a, b", "c"}},
        ParseCase{"\"x\"\"y\"", {"x\"y"}},
        ParseCase{"\"a\"b", {"a", "b"}},
        ParseCase{"\"sin cierre", {"sin cierre"}},
        ParseCase{QString("a,b") + QChar(0) + ",c", {"a", "b"}}));

TEST(StringListDelimited, StrictDelimiterAndOwnQuote)
{
    StringList list({"a b", "c;d", "it's"});
    list.setDelimiter(u';');
    list.setQuoteChar(u'\'');
    EXPECT_EQ(list.delimitedText(), "'a b';'c;d';'it''s'");
    // In strict mode only the delimiter separates, so the blank in "a b" no longer needs quotes;
    // the delimiter and the quote character still do.
    list.setStrictDelimiter(true);
    EXPECT_EQ(list.delimitedText(), "a b;'c;d';'it''s'");

    // Strict parsing keeps the blanks around and inside an item. The same kind of text parsed
    // without it, below, splits at each blank.
    list.setDelimitedText(" a b ;c;;'x;y'");
    EXPECT_EQ(list.strings(), QStringList({" a b ", "c", "", "x;y"}));
    list.setStrictDelimiter(false);
    list.setDelimitedText(" a b ;c");
    EXPECT_EQ(list.strings(), QStringList({"a", "b", "c"}));
}

TEST(StringListText, EveryLineEndsWithCrLfAndAnyBreakSplits)
{
    StringList list;
    list.setText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(list.strings(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(list.text(), "a\r\nb\r\nc\r\nd\r\n");

    // The final break closes the last line and does not open another, so two breaks after the a
    // give one empty line.
    list.setText("a\r\n\r\n");
    EXPECT_EQ(list.strings(), QStringList({"a", ""}));
    // Only CR followed by LF counts as a single break; in this order they are two.
    list.setText("\n\r");
    EXPECT_EQ(list.strings(), QStringList({"", ""}));
    list.setText("");
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.text(), "");
}

TEST(StringListNames, NamesAndValues)
{
    // Covers an entry without a sign, one with an empty value and one whose value holds a second
    // sign. The name ends at the first sign, so EXPR has the value a=b.
    StringList list({"NOM=Ana", "EDAD=30", "sin igual", "VACIO=", "EXPR=a=b"});
    EXPECT_EQ(list.name(0), "NOM");
    EXPECT_EQ(list.name(2), "");
    EXPECT_EQ(list.value("nom"), "Ana");
    EXPECT_EQ(list.value("EXPR"), "a=b");
    EXPECT_EQ(list.value("falta"), "");
    EXPECT_EQ(list.valueFromIndex(1), "30");
    EXPECT_EQ(list.valueFromIndex(2), "");
    // An index out of range gives an empty text here, whereas name() raises for it.
    EXPECT_EQ(list.valueFromIndex(-1), "");
    EXPECT_EQ(list.indexOfName("VACIO"), 3);
    EXPECT_EQ(list.indexOfName("sin igual"), -1);

    // Replaces the whole entry, so the name takes the new spelling too. An unknown name is
    // appended, and an empty value removes the entry or, if there is none, does nothing.
    list.setValue("edad", "31");
    list.setValue("NUEVO", "1");
    list.setValue("NOM", "");
    list.setValue("falta", "");
    EXPECT_EQ(list.strings(), QStringList({"edad=31", "sin igual", "VACIO=", "EXPR=a=b", "NUEVO=1"}));

    list.setCaseSensitive(true);
    EXPECT_EQ(list.value("EDAD"), "");
    EXPECT_EQ(list.value("edad"), "31");
}

TEST(StringListIndex, OutOfRangeRaisesListErrorWithTheIndex)
{
    StringList list({"a", "b"});
    // Returns the message of the EListError the action raises, or a fixed text when it raises
    // nothing.
    const auto message = [](auto&& action) {
        try {
            action();
        } catch (const EListError& e) {
            return e.message();
        }
        return QString("no error");
    };
    EXPECT_EQ(message([&] { list.at(2); }), "Índice de lista fuera de los límites (2)");
    EXPECT_EQ(message([&] { list.at(-1); }), "Índice de lista fuera de los límites (-1)");
    EXPECT_EQ(message([&] { list.set(5, "x"); }), "Índice de lista fuera de los límites (5)");
    EXPECT_EQ(message([&] { list.remove(2); }), "Índice de lista fuera de los límites (2)");
    EXPECT_EQ(message([&] { list.insert(3, "x"); }), "Índice de lista fuera de los límites (3)");
    EXPECT_EQ(message([&] { list.name(7); }), "Índice de lista fuera de los límites (7)");
    // For insert the item count is itself a valid position and appends; only 3 was out of range
    // above.
    list.insert(2, "c");
    EXPECT_EQ(list.strings(), QStringList({"a", "b", "c"}));
}

TEST(StringListSorted, KeepsOrderAndRefusesPositionalChanges)
{
    StringList list({"pera", "Manzana", "banana"});
    list.setSorted(true);
    EXPECT_EQ(list.strings(), QStringList({"banana", "Manzana", "pera"}));
    EXPECT_EQ(list.add("naranja"), 2);
    EXPECT_EQ(list.indexOf("MANZANA"), 1);
    int index = -1;
    EXPECT_FALSE(list.find("cereza", index));
    // When nothing is found, the index is where the item would go: cereza belongs after banana and
    // before Manzana, so 1.
    EXPECT_EQ(index, 1);
    // A sorted list chooses positions itself, so calls that place an item or might append one
    // raise and leave the count as it was.
    EXPECT_THROW(list.insert(0, "x"), EListError);
    EXPECT_THROW(list.set(0, "x"), EListError);
    EXPECT_THROW(list.setValue("k", "v"), EListError);
    EXPECT_EQ(list.count(), 4);

    // The list is sorted again at once, now with capitals before small letters, since the old
    // order would no longer suit the new comparison.
    list.setCaseSensitive(true);
    EXPECT_EQ(list.strings(), QStringList({"Manzana", "banana", "naranja", "pera"}));
    EXPECT_EQ(list.indexOf("MANZANA"), -1);
}

// One duplicates rule with one case setting, and the item count expected after BETA is added to
// alfa and beta.
struct DuplicateCase {
    StringList::Duplicates duplicates;
    bool caseSensitive;
    int countAfter;
};

class StringListDuplicates : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(StringListDuplicates, AddingAnEqualItem)
{
    StringList list({"alfa", "beta"});
    list.setDuplicates(GetParam().duplicates);
    list.setCaseSensitive(GetParam().caseSensitive);
    list.setSorted(true);
    // Only here does BETA equal beta under a rule that raises. With case sensitivity on they are
    // different items and the add succeeds.
    if (GetParam().duplicates == StringList::Duplicates::Error && !GetParam().caseSensitive) {
        EXPECT_THROW(list.add("BETA"), EListError);
    } else {
        const int at = list.add("BETA");
        // Lower case because the index may point to the old beta, when the new item was ignored,
        // or to the new BETA.
        EXPECT_EQ(list.at(at).toLower(), "beta");
    }
    EXPECT_EQ(list.count(), GetParam().countAfter);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StringListDuplicates,
    ::testing::Values(DuplicateCase{StringList::Duplicates::Ignore, false, 2},
        DuplicateCase{StringList::Duplicates::Accept, false, 3},
        DuplicateCase{StringList::Duplicates::Error, false, 2},
        DuplicateCase{StringList::Duplicates::Ignore, true, 3},
        DuplicateCase{StringList::Duplicates::Error, true, 3}));

TEST(StringListUnsorted, IndexOfAndSortAreCaseBlindByDefault)
{
    // A and a compare as equal, so the search stops at the first of them, index 1, and the sort
    // leaves them in their original order.
    StringList list({"b", "A", "a", "C"});
    EXPECT_EQ(list.indexOf("a"), 1);
    list.sort();
    EXPECT_EQ(list.strings(), QStringList({"A", "a", "b", "C"}));
    // Sorting once does not turn on the sorted mode, so later items are still added at the end.
    EXPECT_FALSE(list.sorted());
}

// Each handler records the list as it stands when called: "changing" therefore shows the old
// contents and "change" the new ones.
class StringListNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.setOnChanging([this] { events.push_back("changing:" + list.commaText()); });
        list.setOnChange([this] { events.push_back("change:" + list.commaText()); });
    }

    StringList list;
    std::vector<QString> events;
};

TEST_F(StringListNotifications, EachChangeOutsideAnUpdateIsAnnouncedBeforeAndAfter)
{
    list.add("a");
    list.set(0, "b");
    list.remove(0);
    EXPECT_EQ(events, std::vector<QString>({"changing:", "change:a", "changing:a", "change:b", "changing:b", "change:"}));
}

TEST_F(StringListNotifications, NestedUpdatesAnnounceOnceAtTheOutermostEnd)
{
    list.beginUpdate();
    list.add("a");
    list.beginUpdate();
    list.add("b");
    list.endUpdate();
    // The inner endUpdate announces nothing, as the outer update is still open. The final event
    // carries all three items.
    EXPECT_EQ(events, std::vector<QString>({"changing:"}));
    list.add("c");
    list.endUpdate();
    EXPECT_EQ(events, std::vector<QString>({"changing:", "change:a,b,c"}));
}

TEST_F(StringListNotifications, NothingIsAnnouncedWhenNothingChanged)
{
    list.beginUpdate();
    list.endUpdate();
    list.clear();
    list.setText("");
    list.setDuplicates(StringList::Duplicates::Ignore);
    list.setSorted(true);
    list.add("a");
    // Adding the first item is a real change, so its events are dropped before the duplicate is
    // tried. The capital A equals it and is ignored.
    events.clear();
    list.add("A");
    list.endUpdate();
    EXPECT_TRUE(events.empty());
}

TEST_F(StringListNotifications, WholeTextChangesAreOneChangeAlsoWhenTheyFail)
{
    list.setCommaText("a,b,c");
    list.setText("x\r\ny");
    EXPECT_EQ(events, std::vector<QString>({"changing:", "change:a,b,c", "changing:a,b,c", "change:x,y"}));

    list.setSorted(true);
    list.setDuplicates(StringList::Duplicates::Error);
    events.clear();
    // The items go in one by one and the second a raises. The a and b already added stay, and the
    // closing event still comes, so listeners are not left waiting.
    EXPECT_THROW(list.setCommaText("a,b,a"), EListError);
    EXPECT_EQ(events, std::vector<QString>({"changing:x,y", "change:a,b"}));
    // Shows that the failed call ended its update; otherwise this add would be held back without
    // an event.
    list.add("c");
    EXPECT_EQ(events.back(), "change:a,b,c");
}

TEST_F(StringListNotifications, AssignmentCopiesItemsAndAnnouncesWhileACopyHasNoHandlers)
{
    StringList source({"1", "2"});
    // Assignment copies the items but keeps the target's own handlers, which see the replacement
    // as one change.
    list = source;
    EXPECT_EQ(events, std::vector<QString>({"changing:", "change:1,2"}));

    // A copy starts without handlers. If it carried them, changes to the copy would be logged with
    // the contents of the fixture's list.
    StringList copy(list);
    copy.add("3");
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(copy.strings(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(list.strings(), QStringList({"1", "2"}));
}

} // namespace
