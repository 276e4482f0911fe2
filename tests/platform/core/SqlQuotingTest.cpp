#include "platform/core/SqlQuoting.h"

#include <gtest/gtest.h>

namespace {

using Form = SqlQuoting::Form;

// What is left of a text outside its quoted parts, with and without what stands in parentheses:
// each quoting form the engines know hides what it holds, up to its own end and no further.
TEST(SqlQuotingTest, OutsideKeepsOnlyTheStatementsOwnWords)
{
    struct Case {
        const char* text;
        const char* outside;
        const char* topLevel;
    };
    const Case cases[] = {
        {"a = 'x(y' AND b", "a =       AND b", "a =       AND b"},
        {"f(1) WHERE x", "f(1) WHERE x", "f    WHERE x"},
        {"'it''s' OR 1", "        OR 1", "        OR 1"},
        {"\"a)\" = 1", "     = 1", "     = 1"},
        {"\"say \"\"hi\"\"\" x", "             x", "             x"},
        {"[a ' b] = `c ' d`", "        =        ", "        =        "},
        {"$$ ) or ( $$ and", "             and", "             and"},
        {"$t$ a $b$ ' $t$ z", "                z", "                z"},
        // Not dollar quotes: a parameter, and a dollar inside a name.
        {"$1 = a$b$ + 1", "$1 = a$b$ + 1", "$1 = a$b$ + 1"},
        {"(x) or ((y) and z)", "(x) or ((y) and z)", "    or            "},
    };
    for (const Case& c : cases) {
        const SqlQuoting quoting(QString::fromUtf8(c.text));
        EXPECT_EQ(quoting.outside(false), QString::fromUtf8(c.outside)) << c.text;
        EXPECT_EQ(quoting.outside(true), QString::fromUtf8(c.topLevel)) << c.text;
        EXPECT_EQ(quoting.unclosed(), Form::None) << c.text;
    }
}

TEST(SqlQuotingTest, EachCharacterKnowsItsFormAndAnOpenPartIsReported)
{
    const SqlQuoting quoting(QStringLiteral("a'b'\"c\"[d]`e`$$f$$"));
    const QList<Form> expected = {Form::None,    Form::Single,   Form::Single,   Form::Single,   Form::Double,
                                  Form::Double,  Form::Double,   Form::Bracket,  Form::Bracket,  Form::Bracket,
                                  Form::Backtick, Form::Backtick, Form::Backtick, Form::Dollar,   Form::Dollar,
                                  Form::Dollar,  Form::Dollar,   Form::Dollar};
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(quoting.at(i), expected[i]) << "index " << i;

    const std::pair<const char*, Form> open[] = {
        {"a = 'x", Form::Single},  {"\"a", Form::Double},     {"[a", Form::Bracket},
        {"`a", Form::Backtick},    {"$q$ a $r$", Form::Dollar}, {"'a''", Form::Single},
    };
    for (const auto& [text, form] : open) {
        const SqlQuoting quoting(QString::fromUtf8(text));
        EXPECT_EQ(quoting.unclosed(), form) << text;
    }
    EXPECT_EQ(SqlQuoting(QStringLiteral("a = 'x) or (1=1")).outside(true), QStringLiteral("a =            "))
        << "an open quote runs to the end";
}

// Keywords are whole words of the statement itself: not inside a quoted part, not inside
// parentheses unless asked, not a part of a longer name.
TEST(SqlQuotingTest, KeywordsAreFoundAtTheStatementsOwnLevel)
{
    struct Case {
        const char* text;
        const char* keyword;
        bool parentheses;
        qsizetype from;
        qsizetype at;
    };
    const Case cases[] = {
        {"SELECT * FROM T where A = 1", "WHERE", true, 0, 16},
        {"SELECT * FROM T WHERE_X = 1", "WHERE", true, 0, -1},
        {"SELECT * FROM T WHERE A = 'where'", "WHERE", true, 17, -1},
        {"SELECT * FROM T ORDER   BY A", "ORDER BY", true, 0, 16},
        {"SELECT (SELECT 1 FROM U) FROM T", "FROM", true, 0, 25},
        {"SELECT (SELECT 1 FROM U) FROM T", "FROM", false, 0, 17},
        {"SELECT \"FROM\" FROM [WHERE] WHERE $$ WHERE $$ = 1", "WHERE", true, 0, 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlQuoting(QString::fromUtf8(c.text)).find(QString::fromUtf8(c.keyword), c.parentheses, c.from), c.at)
            << c.text << " / " << c.keyword;
}

} // namespace
