/*
 * Runs the Text string helpers, whose positions count from 1, mostly over tables: a row holds the
 * arguments with the expected outcome, and a loop makes the call for it. SCOPED_TRACE adds the
 * row's values to a failure message, and the EXPECT macros let later rows run after a mismatch.
 * Calls that edit in place get a fresh string per row, so no row depends on an earlier one.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>
#include <climits>

namespace {

struct PosCase {
    const char* sub;
    const char* s;
    // One-based start of the search. A value below 1 finds nothing, even where the text does
    // occur.
    int offset;
    // Counted from the start of s, not from offset: "a" in "abca" from 2 gives 4.
    int expected;
};

TEST(TextTest, PosAndPosExFindOneBasedPositionsAndZeroOtherwise)
{
    const PosCase cases[] = {
        {"a", "abca", 1, 1},  {"ca", "abca", 1, 3},   {"x", "abca", 1, 0},  {"", "abca", 1, 0},
        {"a", "", 1, 0},      {"abcde", "abc", 1, 0}, {"a", "abca", 2, 4},  {"a", "abca", 4, 4},
        {"a", "abca", 5, 0},  {"a", "abca", 0, 0},    {"a", "abca", -3, 0}, {"ABC", "abc", 1, 0},
    };
    for (const PosCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sub << " in " << c.s << " from " << c.offset);
        EXPECT_EQ(Text::posEx(QString::fromUtf8(c.sub), QString::fromUtf8(c.s), c.offset), c.expected);
        // pos takes no offset, so its result matches the expected value just for rows that start
        // at 1.
        if (c.offset == 1) {
            EXPECT_EQ(Text::pos(QString::fromUtf8(c.sub), QString::fromUtf8(c.s)), c.expected);
        }
    }
}

// The two results differ when index is below 1: with index 0 and count 2, copy starts at the front
// and yields "ab", while remove leaves "abcde" whole.
struct EditCase {
    int index;
    int count;
    const char* copied;
    const char* afterRemove;
};

TEST(TextTest, CopyClampsAndRemoveIgnoresAnIndexOutsideTheText)
{
    // In the INT_MAX row, index plus count does not fit an int, so the end of the range cannot
    // come from a plain int sum.
    const EditCase cases[] = {
        {1, 2, "ab", "cde"},    {2, 2, "bc", "ade"},   {4, 10, "de", "abc"},  {5, 1, "e", "abcd"},
        {6, 1, "", "abcde"},    {0, 2, "ab", "abcde"}, {-5, 2, "ab", "abcde"}, {2, 0, "", "abcde"},
        {2, -1, "", "abcde"},   {1, 5, "abcde", ""},   {3, INT_MAX, "cde", "ab"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " count " << c.count);
        EXPECT_EQ(Text::copy(QStringLiteral("abcde"), c.index, c.count), QString::fromUtf8(c.copied));
        QString s = QStringLiteral("abcde");
        Text::remove(s, c.index, c.count);
        EXPECT_EQ(s, QString::fromUtf8(c.afterRemove));
    }
    EXPECT_EQ(Text::copy(QString(), 1, 3), QString());
}

TEST(TextTest, InsertClampsTheIndexToTheText)
{
    // The last valid index is the length plus one, which appends: for "abc", 4 and 9 both give
    // "abcXY".
    const std::pair<int, const char*> cases[] = {
        {1, "XYabc"}, {2, "aXYbc"}, {3, "abXYc"}, {4, "abcXY"}, {9, "abcXY"}, {0, "XYabc"}, {-2, "XYabc"},
    };
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE(index);
        QString s = QStringLiteral("abc");
        Text::insert(QStringLiteral("XY"), s, index);
        EXPECT_EQ(s, QString::fromUtf8(expected));
    }
    QString s = QStringLiteral("abc");
    Text::insert(QString(), s, 2);
    EXPECT_EQ(s, QStringLiteral("abc"));
}

TEST(TextTest, TrimRemovesControlCharactersButNotOtherSpace)
{
    // The space after \x01 ends the hex escape; an a right behind it would be read as another
    // digit. The space between a and b must survive.
    const QString padded = QStringLiteral("\t\r\n \x01 a b \x1f\n");
    EXPECT_EQ(Text::trim(padded), QStringLiteral("a b"));
    EXPECT_EQ(Text::trimLeft(padded), QStringLiteral("a b \x1f\n"));
    EXPECT_EQ(Text::trimRight(padded), QStringLiteral("\t\r\n \x01 a b"));
    EXPECT_EQ(Text::trim(QStringLiteral(" \t ")), QString());
    // A no-break space is text to the original, not padding.
    EXPECT_EQ(Text::trim(QStringLiteral("\u00a0x ")), QStringLiteral("\u00a0x"));
}

TEST(TextTest, LetterCaseCoversSpanishLetters)
{
    EXPECT_EQ(Text::upperCase(QStringLiteral("gestión ñandú")), QStringLiteral("GESTIÓN ÑANDÚ"));
    EXPECT_EQ(Text::lowerCase(QStringLiteral("DESIGNACIÓN")), QStringLiteral("designación"));
    EXPECT_TRUE(Text::sameText(QStringLiteral("Cod_Empr"), QStringLiteral("COD_EMPR")));
    // Ñ lies outside ASCII, so folding just A to Z would fail here.
    EXPECT_TRUE(Text::sameText(QStringLiteral("Año"), QStringLiteral("AÑO")));
    EXPECT_FALSE(Text::sameText(QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL")));
}

TEST(TextTest, QuotedStrDoublesEveryInnerQuote)
{
    // Inner quotes double and two outer ones are added, so a lone quote becomes four.
    const std::pair<const char*, const char*> cases[] = {
        {"", "''"}, {"abc", "'abc'"}, {"O'Neil", "'O''Neil'"}, {"'", "''''"}, {"''x'", "'''''x'''"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Text::quotedStr(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

struct ReplaceCase {
    const char* from;
    const char* to;
    bool all;
    bool ignoreCase;
    const char* expected;
};

TEST(TextTest, StringReplaceHonoursItsFlags)
{
    // With "WHERE" and all false, ignoreCase decides which match comes first: the leading where if
    // set, the middle WHERE if not. An empty from matches nothing and leaves the text unchanged.
    const ReplaceCase cases[] = {
        {"where", "AND", true, false, "a AND b WHERE c AND"},
        {"WHERE", "AND", true, false, "a where b AND c where"},
        {"where", "AND", true, true, "a AND b AND c AND"},
        {"where", "AND", false, false, "a AND b WHERE c where"},
        {"WHERE", "AND", false, true, "a AND b WHERE c where"},
        {"", "x", true, true, "a where b WHERE c where"},
        {"nothing", "x", false, false, "a where b WHERE c where"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " all " << c.all << " ignoreCase " << c.ignoreCase);
        EXPECT_EQ(Text::stringReplace(QStringLiteral("a where b WHERE c where"), QString::fromUtf8(c.from),
                                      QString::fromUtf8(c.to), c.all, c.ignoreCase),
                  QString::fromUtf8(c.expected));
    }
}

} // namespace
