/*
 * Decides whether a client's group UPDATE or DELETE may run, by walking its tokens rather than its
 * text. The check first flattens the statement into tokens that carry their parenthesis depth and
 * parameter number, then finds the clauses by words at depth 0 and reads the condition and the
 * assignments as stretches of that one vector. The first broken rule throws, so a normal return
 * means the statement passed. The check does not ask appliesTo itself and takes whatever is not an
 * UPDATE for a DELETE, so the caller has to ask first.
 */
#include "server/engine/GroupStatementRules.h"

#include "platform/core/Exceptions.h"
#include "server/engine/TableRules.h"

#include <QStringList>
#include <limits>

namespace {

using Kind = SqlToken::Kind;

// The largest size_t, so that std::min lets a word that was not found lose to any real position.
constexpr size_t npos = std::numeric_limits<size_t>::max();

// A significant token with its depth of parentheses and, for a parameter, its occurrence number.
struct Token {
    // Points into the statement's own token vector, which must outlive this one.
    const SqlToken* token;
    // A parenthesis has the depth of what surrounds it, and its contents are one deeper.
    int depth;
    // Index into the bound values, or -1 for a token that is not a parameter.
    int occurrence;

    bool is(const char* word) const { return token->is(word); }
    Kind kind() const { return token->kind; }
};

// Closing lowers the depth before the token is stored and opening raises it after, so both ends of
// a pair get the same depth: "A = (B)" gives 0, 0, 0, 1, 0.
std::vector<Token> significant(const std::vector<SqlToken>& tokens)
{
    std::vector<Token> result;
    int depth = 0;
    int occurrence = 0;
    for (const SqlToken& token : tokens) {
        if (!token.isSignificant())
            continue;
        if (token.kind == Kind::Close)
            --depth;
        const bool parameter = token.kind == Kind::Parameter || token.kind == Kind::Placeholder;
        // Both kinds of parameter share one count in text order, which is the order of the bound
        // values.
        result.push_back({&token, depth, parameter ? occurrence++ : -1});
        if (token.kind == Kind::Open)
            ++depth;
    }
    return result;
}

// A stretch [first, last) of the statement's significant tokens.
class Stretch {
public:
    // Takes positions in the whole vector, while part() takes them relative to this stretch. Both
    // drop enclosing parentheses, so a piece can be shorter than the range asked for.
    Stretch(const std::vector<Token>& tokens, size_t first, size_t last) : t_(tokens), first_(first), last_(last)
    {
        unwrap();
    }

    bool empty() const { return first_ >= last_; }
    size_t size() const { return last_ - first_; }
    const Token& operator[](size_t i) const { return t_[first_ + i]; }
    // The level of the first token after unwrapping, and so the level at which separators count.
    int depth() const { return empty() ? 0 : t_[first_].depth; }
    Stretch part(size_t first, size_t last) const { return Stretch(t_, first_ + first, first_ + last); }

    // The pieces between the separators at the stretch's own level.
    template <typename IsSeparator>
    std::vector<Stretch> split(IsSeparator isSeparator) const
    {
        // The predicate sees the tokens of this level from left to right, one call each, so it may
        // keep state between calls. An empty stretch yields one empty piece.
        std::vector<Stretch> pieces;
        size_t start = 0;
        for (size_t i = 0; i < size(); ++i) {
            if ((*this)[i].depth == depth() && isSeparator((*this)[i])) {
                pieces.push_back(part(start, i));
                start = i + 1;
            }
        }
        pieces.push_back(part(start, size()));
        return pieces;
    }

private:
    // Parentheses around the whole stretch change nothing in it.
    void unwrap()
    {
        // "((A = 1))" loses both pairs. "(A) AND (B)" keeps its own, because the first parenthesis
        // closes before the last token.
        while (last_ - first_ >= 2 && t_[first_].kind() == Kind::Open && t_[last_ - 1].kind() == Kind::Close
               && closes(first_) == last_ - 1) {
            ++first_;
            --last_;
        }
    }
    size_t closes(size_t open) const
    {
        // A pair shares its depth and deeper pairs differ, so the first closing token at that
        // depth is the match.
        for (size_t i = open + 1; i < last_; ++i)
            if (t_[i].kind() == Kind::Close && t_[i].depth == t_[open].depth)
                return i;
        return npos;
    }

    const std::vector<Token>& t_;
    size_t first_;
    size_t last_;
};

size_t findTopLevel(const std::vector<Token>& t, const char* word, size_t from = 0)
{
    // Depth 0 keeps the WHERE or FROM of a sub-select from being taken for the statement's own.
    for (size_t i = from; i < t.size(); ++i)
        if (t[i].depth == 0 && t[i].is(word))
            return i;
    return npos;
}

[[noreturn]] void refuse(const QString& text)
{
    throw EOleError(text);
}

bool isCompanyColumn(const Stretch& s, size_t first, size_t last, const QString& table)
{
    // The range must be exactly the column: one token when bare, three when qualified as table,
    // dot, column.
    if (last - first == 1)
        return s[first].is("COD_EMPR");
    return last - first == 3 && s[first].kind() == Kind::Word
           && s[first].token->text.compare(table, Qt::CaseInsensitive) == 0 && s[first + 1].kind() == Kind::Dot
           && s[first + 2].is("COD_EMPR");
}

bool isCompanyValue(const Token& value, const std::vector<Variant>& values, int company)
{
    if (value.kind() == Kind::Number) {
        // The literal must read as a whole number: for company 7, "7" matches and "7.0" does not.
        bool ok = false;
        const qlonglong number = value.token->text.toLongLong(&ok);
        return ok && number == company;
    }
    // A token that is no parameter, one without a bound value and a null or empty value all count
    // as no match.
    if (value.occurrence < 0 || size_t(value.occurrence) >= values.size() || values[size_t(value.occurrence)].isEmptyOrNull())
        return false;
    try {
        // The value may be bound as text or as a number. One that cannot be converted is a
        // mismatch, not an error for the caller.
        return values[size_t(value.occurrence)].toDouble() == double(company);
    } catch (const Exception&) {
        return false;
    }
}

// COD_EMPR = company, either way round, the column bare or qualified by the table.
bool isCompanyTerm(const Stretch& term, const std::vector<Variant>& values, const QString& table, int company)
{
    // Fewer than three tokens cannot hold column, operator and value, and n - 2 below would wrap
    // round.
    const size_t n = term.size();
    if (n < 3)
        return false;
    const auto equals = [&](size_t i) { return term[i].kind() == Kind::Operator && term[i].token->text == u"="; };
    // The value is the last token and the column all that stands before the operator: "T.COD_EMPR
    // = 7" has n = 5, the operator at 3 and the column in [0, 3).
    if (equals(n - 2) && isCompanyColumn(term, 0, n - 2, table) && isCompanyValue(term[n - 1], values, company))
        return true;
    return equals(1) && isCompanyColumn(term, 2, n, table) && isCompanyValue(term[0], values, company);
}

// The condition is a conjunction at its top, and one of its terms is the company's. An OR at the
// top makes every term optional; the AND of a BETWEEN joins its bounds, not two terms.
bool limitsCompany(const Stretch& condition, const std::vector<Variant>& values, const QString& table, int company)
{
    // "COD_EMPR = 7 OR A = 1" fails here, while in "COD_EMPR = 7 AND (A = 1 OR B = 2)" the OR lies
    // deeper and passes.
    for (size_t i = 0; i < condition.size(); ++i)
        if (condition[i].depth == condition.depth() && condition[i].is("OR"))
            return false;
    // Counts the BETWEENs still waiting for their AND. In "F BETWEEN 1 AND 2 AND COD_EMPR = 7" the
    // first AND uses up the count and the second one splits, which leaves two terms.
    int betweens = 0;
    const std::vector<Stretch> terms = condition.split([&](const Token& token) {
        if (token.is("BETWEEN"))
            ++betweens;
        if (!token.is("AND"))
            return false;
        if (betweens == 0)
            return true;
        --betweens;
        return false;
    });
    // Terms are not split again, so a company term joined to others inside parentheses is not
    // found.
    for (const Stretch& term : terms)
        if (isCompanyTerm(term, values, table, company))
            return true;
    return false;
}

// The columns an UPDATE assigns: "A = ...", "T.A = ..." or "(A, B) = ...".
QStringList assignedColumns(const Stretch& assignments)
{
    QStringList columns;
    // In "(A, B) = ..." the comma is one level deeper, so the list stays one assignment and gives
    // both names.
    for (const Stretch& assignment : assignments.split([](const Token& token) { return token.kind() == Kind::Comma; })) {
        for (size_t i = 0; i < assignment.size(); ++i) {
            const Token& token = assignment[i];
            // Names after the assignment's own "=" belong to the value and are not assigned.
            if (token.kind() == Kind::Operator && token.token->text == u"=" && token.depth == assignment.depth())
                break;
            if (token.kind() == Kind::Word || token.kind() == Kind::QuotedName)
                columns << (token.kind() == Kind::QuotedName ? token.token->text.mid(1, token.token->text.size() - 2)
                                                              : token.token->text);
        }
    }
    return columns;
}

} // namespace

// The module's other free statements write the rows that go with the program's table.
bool GroupStatementRules::appliesTo(const SqlStatement& statement)
{
    const bool group = statement.command == QStringLiteral("UPDATE") || statement.command == QStringLiteral("DELETE");
    return group && TableRules::of(statement.mainTable) == TableRule::Program;
}

void GroupStatementRules::check(const SqlStatement& statement, const std::vector<Variant>& values,
                                const SchemaTable& table, int company)
{
    const std::vector<Token> t = significant(statement.tokens);
    const QString& name = table.name();
    const size_t where = findTopLevel(t, "WHERE");
    // Position of the table's name: 2 in "DELETE FROM T", 1 in "DELETE T" and "UPDATE T".
    const bool update = statement.command == QStringLiteral("UPDATE");
    // DELETE [FROM] table WHERE ... / UPDATE table SET ... WHERE ...: nothing else at the top.
    const size_t target = update || t.size() < 2 || !t[1].is("FROM") ? 1 : 2;
    const size_t next = target + 1;
    // What follows the name must be SET, or for a DELETE the WHERE or the end, so an alias or a
    // USING fails here. FROM and JOIN are sought at the top only, which leaves sub-selects free.
    const bool single = update ? next < t.size() && t[next].is("SET") && findTopLevel(t, "FROM") == npos
                                     && findTopLevel(t, "JOIN") == npos
                               : next == (where == npos ? t.size() : where);
    if (!single)
        refuse(QStringLiteral("Una sentencia en grupo sobre %1 solo puede nombrar esa tabla, sin alias ni otras tablas "
                              "que escribir o unir")
                   .arg(name));
    if (where == npos)
        refuse(QStringLiteral("Una sentencia en grupo sobre %1 necesita una condición").arg(name));
    // The condition ends at the first of these clauses. Otherwise "COD_EMPR = 7 ORDER BY X" would
    // be read as one longer term and refused.
    size_t end = t.size();
    for (const char* word : {"ORDER", "LIMIT", "RETURNING"})
        end = std::min(end, findTopLevel(t, word, where));
    if (!limitsCompany(Stretch(t, where + 1, end), values, name, company))
        refuse(QStringLiteral("La condición de una sentencia en grupo sobre %1 debe limitarla a la empresa %2 de la "
                              "sesión: COD_EMPR = %2 como uno de sus términos principales")
                   .arg(name)
                   .arg(company));
    if (!update)
        return;
    // The position next holds SET, so the assignments run from the token after it up to WHERE.
    for (const QString& column : assignedColumns(Stretch(t, next + 1, where)))
        if (table.isKey(column))
            refuse(QStringLiteral("Una actualización en grupo no puede cambiar la columna clave %1 de %2")
                       .arg(column.toUpper(), name));
}
