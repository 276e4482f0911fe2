/*
 * Pins the exact SQL text that QbeCondition builds from rows of type, column and criterion, and
 * the messages it raises when it refuses one. The tests go through build(), or through term(),
 * which wraps a single row on the column CAMPO. A criterion has three possible outcomes: a
 * parenthesised term, an empty string when the row contributes nothing, or an Exception. Spaces
 * and letter case count in the comparisons, so a change in formatting fails here as well.
 */
#include "lookup/QbeCondition.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

using Row = QbeCondition::Row;

// The label put before the column name is what error messages quote: column CAMPO is reported as
// "Campo CAMPO".
Row row(const QString& tipo, const QString& campo, const QString& criterio)
{
    return {QStringLiteral("Campo ") + campo, criterio, tipo, campo};
}

class QbeConditionTest : public ::testing::Test {
protected:
    // The format settings are shared by the whole process, and one test changes the short date
    // format; without the reset it would carry over into later tests.
    void TearDown() override { FormatSettings::instance().reset(); }

    // With w at 0 the result continues an existing WHERE and starts with " and "; with 1 it opens
    // one with " where ".
    QString build(const QList<Row>& rows, int w = 0, const QStringList& orden = {}) const
    {
        return QbeCondition(QStringLiteral("NM_ZLVNT."), QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy"))
            .build(rows, w, orden);
    }

    QString term(const QString& tipo, const QString& criterio) const
    {
        return build({row(tipo, QStringLiteral("CAMPO"), criterio)});
    }
};

struct TermCase {
    const char* tipo;
    const char* criterio;
    const char* condition;
};

TEST_F(QbeConditionTest, EachOperatorFormOfEachRowTypeGivesItsTerm)
{
    // A text without an operator becomes a LIKE with UPPER on both sides and its quotes doubled,
    // so O'NEIL gives 'O''NEIL'; with an operator the column is compared as it is stored. Type M
    // gets no UPPER, and its IN form gives no term. Dates gain quotes when typed without them.
    // EXPR(...) drops the column and its prefix, and two of them joined by "or" get an outer pair
    // of parentheses, which keeps the OR from reaching the neighbouring terms.
    const TermCase cases[] = {
        {"S", "ANA", " and (UPPER(NM_ZLVNT.CAMPO) like UPPER('ANA'))"},
        {"S", "ANA%", " and (UPPER(NM_ZLVNT.CAMPO) like UPPER('ANA%'))"},
        {"S", "O'NEIL", " and (UPPER(NM_ZLVNT.CAMPO) like UPPER('O''NEIL'))"},
        {"S", " ana ", " and (UPPER(NM_ZLVNT.CAMPO) like UPPER(' ana '))"},
        {"S", "= 'ANA'", " and (NM_ZLVNT.CAMPO = 'ANA')"},
        {"S", "<>'ANA'", " and (NM_ZLVNT.CAMPO <> 'ANA')"},
        {"S", "in ('A','B')", " and (NM_ZLVNT.CAMPO in ('A','B'))"},
        {"S", "IN ( 'A' , 'B' )", " and (NM_ZLVNT.CAMPO IN ('A','B'))"},
        {"S", "IS NULL", " and (UPPER(NM_ZLVNT.CAMPO) IS NULL)"},
        {"S", "IS NOT NULL", " and (UPPER(NM_ZLVNT.CAMPO) IS NOT NULL)"},
        {"S", "= 'Inés'", " and (NM_ZLVNT.CAMPO = 'Inés')"},
        {"M", "nota", " and (NM_ZLVNT.CAMPO like 'nota')"},
        {"M", "IS NULL", " and (NM_ZLVNT.CAMPO IS NULL)"},
        {"M", "IN ('x')", ""},
        {"I", "5", " and (NM_ZLVNT.CAMPO=5)"},
        {"I", " 5.25 ", " and (NM_ZLVNT.CAMPO=5.25)"},
        {"I", ">= 5", " and (NM_ZLVNT.CAMPO >= 5)"},
        {"I", "< -3", " and (NM_ZLVNT.CAMPO < -3)"},
        {"I", "between 1 and 5", " and (NM_ZLVNT.CAMPO between 1 and 5)"},
        {"I", "not between 1 and 5", " and (NM_ZLVNT.CAMPO not between 1 and 5)"},
        {"I", "in (1,2)", " and (NM_ZLVNT.CAMPO in (1,2))"},
        {"I", "IS NULL", " and (NM_ZLVNT.CAMPO IS NULL)"},
        {"I", "= 5 or NRO_CONT = 6", " and (NM_ZLVNT.CAMPO = 5 or NRO_CONT = 6)"},
        {"I", "> 1 and < 9", " and (NM_ZLVNT.CAMPO > 1 and < 9)"},
        {"D", "15/03/2021", " and (NM_ZLVNT.CAMPO = '15/03/2021')"},
        {"D", ">= '15/03/2021'", " and (NM_ZLVNT.CAMPO >= '15/03/2021')"},
        {"D", ">= 15/03/2021", " and (NM_ZLVNT.CAMPO >= '15/03/2021')"},
        {"D", "between '01/01/2021' and '31/12/2021'",
         " and (NM_ZLVNT.CAMPO between '01/01/2021' and '31/12/2021')"},
        {"D", "IS NOT NULL", " and (NM_ZLVNT.CAMPO IS NOT NULL)"},
        {"S", "EXPR(SUE_BASI > 1000 or SUE_BASI IS NULL)", " and (SUE_BASI > 1000 or SUE_BASI IS NULL)"},
        {"I", "expr (SUE_BASI > 1000)", " and (SUE_BASI > 1000)"},
        {"I", "EXPR(A = 1) or EXPR(B = 2)", " and ((A = 1) or (B = 2))"},
    };
    for (const TermCase& c : cases)
        EXPECT_EQ(term(c.tipo, c.criterio), QString::fromUtf8(c.condition)) << c.tipo << " " << c.criterio;
}

TEST_F(QbeConditionTest, RowsThatContributeNothingAreLeftOut)
{
    // These rows are dropped silently instead of raising an error. They include a date mask that
    // is untouched or only partly filled in, a text whose quote is already doubled, and an EXPR
    // with a subquery or with a word such as update after it.
    const TermCase cases[] = {
        {"S", "", ""},
        {"D", "dd/mm/yyyy", ""},
        {"D", "DD/MM/YYYY", ""},
        {"D", "15/mm/yyyy", ""},
        {"D", "2021/DIC/15", ""},
        {"S", "O''NEIL", ""},
        {"S", "EXPR(SUE_BASI IN (SELECT 1))", ""},
        {"I", "EXPR(SUE_BASI > 1) update", ""},
    };
    for (const TermCase& c : cases)
        EXPECT_EQ(term(c.tipo, c.criterio), QString()) << c.tipo << " " << c.criterio;
}

TEST_F(QbeConditionTest, ConnectorsAndOrderingFollowTheStatement)
{
    const QList<Row> rows{row("S", "NOM_EMPL", "ANA"), row("I", "NRO_CONT", "5")};
    EXPECT_EQ(build(rows, 0, {"NOM_EMPL - ASC"}),
              " and (UPPER(NM_ZLVNT.NOM_EMPL) like UPPER('ANA')) and (NM_ZLVNT.NRO_CONT=5) order by "
              "NM_ZLVNT.NOM_EMPL ASC");
    // The first row is empty, so " where " goes to the first row that contributes. A column that
    // carries its own qualifier, such as A.COD_EMPL, does not get the table prefix.
    EXPECT_EQ(build({row("S", "NOM_EMPL", ""), row("I", "NRO_CONT", "5"), row("I", "A.COD_EMPL", "7")}, 1),
              " where  (NM_ZLVNT.NRO_CONT=5) and (A.COD_EMPL=7)");
    // Without terms no " where " is written even though w is 1, and an ordering entry without a
    // direction is skipped.
    EXPECT_EQ(build({}, 1, {"NOM_EMPL - ASC", "A.COD_EMPL - DESC", "SIN_DIRECCION"}),
              " order by NM_ZLVNT.NOM_EMPL ASC,A.COD_EMPL DESC");
    EXPECT_EQ(build({}, 0), QString());
}

// A missing dot is added and an existing one is not doubled; a lone dot counts as no table, which
// leaves the columns unqualified.
TEST_F(QbeConditionTest, PrefixComesFromTheTableReference)
{
    EXPECT_EQ(QbeCondition::prefijo(""), "");
    EXPECT_EQ(QbeCondition::prefijo("."), "");
    EXPECT_EQ(QbeCondition::prefijo("A"), "A.");
    EXPECT_EQ(QbeCondition::prefijo("NM_ZLVNT."), "NM_ZLVNT.");
}

TEST_F(QbeConditionTest, DatesReadInTheDialogFormatOrTheProcessFormat)
{
    FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const QbeCondition monthNames("", "yyyy/mmm/dd", "yyyy/mmm/dd");
    // The empty table reference leaves the bare column F. Of the two month names, abr shares no
    // letter with the mask and gives a term, while may contains its m and y and gives none.
    EXPECT_EQ(monthNames.build({row("D", "F", "2021/abr/15")}, 0, {}), " and (F = '2021/abr/15')");
    EXPECT_EQ(monthNames.build({row("D", "F", "2021/may/15")}, 0, {}), "");
    // This date does not fit yyyy/mmm/dd but does fit the process format set above, and it is
    // passed on as typed.
    EXPECT_EQ(monthNames.build({row("D", "F", "15/03/2021")}, 0, {}), " and (F = '15/03/2021')");
    const QbeCondition compact("", "yyyymmdd", "yyyymmdd");
    EXPECT_EQ(compact.build({row("D", "F", "> 20210315")}, 0, {}), " and (F > '20210315')");
    // Month 13 fits the eight-digit shape but is no date, so it raises an error instead of being
    // dropped.
    EXPECT_THROW(compact.build({row("D", "F", "20211315")}, 0, {}), Exception);
}

// An empty reason marks a criterion that must be accepted, so near misses sit beside the refusals
// they resemble.
struct RefusalCase {
    const char* tipo;
    const char* criterio;
    const char* reason;
};

TEST_F(QbeConditionTest, UnsafeCriteriaAreRefusedNamingTheField)
{
    // Numbers, dates and quoted texts are checked as operands, so a column name in their place is
    // refused. 31/02/2021 has the right shape but is not a calendar date. Parentheses inside a
    // quoted text or a quoted name do not count towards the balance: EXPR(A = ')') passes, while
    // EXPR((A = 1) opens two and closes one.
    const RefusalCase cases[] = {
        {"I", "5 or 1=1", "se esperaba un número"},
        {"I", "= COD_EMPR", "se esperaba un número"},
        {"I", "in (1, SUE_BASI)", "se esperaba un número"},
        {"I", "> 5)", "la condición no se reconoce"},
        {"I", "exists (1)", "la condición no se reconoce"},
        {"I", "= 5; DELETE FROM X", "no está permitido"},
        {"D", "31/02/2021", "se esperaba una fecha con el formato dd/mm/yyyy"},
        {"D", "= '2021' or 1=1", "se esperaba una fecha"},
        {"S", "= ANA", "se esperaba un texto entre comillas simples"},
        {"S", "Inés", "la condición no se reconoce"},
        {"S", "= 'ANA", "hay una comilla sin cerrar"},
        {"S", "ANA;", "no se permite el carácter \";\""},
        {"S", "ANA--", "no se permiten comentarios"},
        {"M", "/* nota */", "no se permiten comentarios"},
        {"S", "ANA\\", "no se permite el carácter \"\\\""},
        {"S", "EXPR((A = 1)", "los paréntesis no están balanceados"},
        {"S", "EXPR(A = 1)) or (1 = 1)", "los paréntesis no están balanceados"},
        {"S", "EXPR(A = ')')", ""},
        // A double quote is a name to both engines: the quote it holds opens no text, so the whole
        // stays in the term's parentheses.
        {"S", "EXPR(1=0 or \"'\" ) or (1=1 or \"'\" = 'q')", ""},
        {"S", "EXPR(A = \")\")", ""},
        {"S", "EXPR(A = \"x)", "hay una comilla sin cerrar"},
        // Brackets, back quotes and dollar quotes are read apart by the engines.
        {"S", "EXPR([a)] = 1)", "no se permiten los caracteres"},
        {"S", "EXPR(`a)` = 1)", "no se permiten los caracteres"},
        {"S", "EXPR($$ ) or ( $$ = 'x')", "no se permiten los caracteres"},
        {"S", "EXPR(A = '[$`]')", ""},
    };
    // Both outcomes are checked: a result is a failure when a reason was expected, and an
    // exception is a failure when none was. The message must also start with the field's label, so
    // the user can tell which row to correct.
    for (const RefusalCase& c : cases) {
        const QString reason = QString::fromUtf8(c.reason);
        try {
            const QString result = term(c.tipo, c.criterio);
            EXPECT_TRUE(reason.isEmpty()) << c.criterio << " gave " << result.toStdString();
        } catch (const Exception& error) {
            EXPECT_FALSE(reason.isEmpty()) << c.criterio << ": " << error.message().toStdString();
            EXPECT_TRUE(error.message().startsWith("El criterio del campo \"Campo CAMPO\" no es válido: "))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(reason)) << error.message().toStdString();
        }
    }
    // Being accepted is not enough for this one: the outer parentheses must enclose both halves,
    // or the OR would apply to the whole statement.
    EXPECT_EQ(term("S", "EXPR(1=0 or \"'\" ) or (1=1 or \"'\" = 'q')"), " and ((1=0 or \"'\" ) or (1=1 or \"'\" = 'q'))");
}

// The part before " - " must be a column name. The number 1 is refused too, although SQL would
// read it as a column position.
TEST_F(QbeConditionTest, OrderingEntriesMustNameAColumn)
{
    EXPECT_THROW(build({}, 0, {"NOM_EMPL); DROP X - ASC"}), Exception);
    EXPECT_THROW(build({}, 0, {"1 - DESC"}), Exception);
}

} // namespace
