/*
 * Reads a statement into tokens, tables, aliases and parameters, then rewrites a copy of the
 * tokens for one engine and one set of values. parse drops what follows the statement, and
 * StatementReader fills the SqlStatement through a TokenView, which hides blanks and counts
 * parentheses. prepare hands that statement to a Rewriter, which finds columns beside their
 * values, changes token texts or bound values in place and joins the result. prepare leaves the
 * statement itself unchanged, so it can be prepared again with other values. It must be prepared
 * with the schema it was parsed with.
 */
#include "server/engine/SqlDialect.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "server/engine/SqlTokenizer.h"
#include "server/engine/SqlValue.h"

#include <QSet>

namespace {

using Kind = SqlToken::Kind;

// Words after a table name that are not its alias.
bool isClauseWord(const SqlToken& token)
{
    static const QSet<QString> words = {
        QStringLiteral("WHERE"),  QStringLiteral("JOIN"),      QStringLiteral("INNER"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),  QStringLiteral("FULL"),      QStringLiteral("OUTER"),  QStringLiteral("CROSS"),
        QStringLiteral("ON"),     QStringLiteral("ORDER"),     QStringLiteral("GROUP"),  QStringLiteral("HAVING"),
        QStringLiteral("UNION"),  QStringLiteral("SET"),       QStringLiteral("VALUES"), QStringLiteral("LIMIT"),
        QStringLiteral("AND"),    QStringLiteral("OR"),        QStringLiteral("NATURAL"), QStringLiteral("USING"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("FOR"),    QStringLiteral("OFFSET"),
        QStringLiteral("RETURNING"), QStringLiteral("SELECT"), QStringLiteral("DEFAULT"),
    };
    return token.kind == Kind::Word && words.contains(token.text.toUpper());
}

QString unquotedName(const SqlToken& token)
{
    return token.kind == Kind::QuotedName ? token.text.mid(1, token.text.size() - 2) : token.text;
}

// The significant tokens of a statement, by position, with their depth of parentheses.
class TokenView {
public:
    explicit TokenView(const std::vector<SqlToken>& tokens) : tokens_(tokens)
    {
        // Both parentheses of a pair get the depth outside them and their content one more: in
        // "F(A)" the depths are 0, 0, 1, 0. So a closing one lowers the count before it is
        // recorded, an opening one raises it after.
        int depth = 0;
        for (int i = 0; i < int(tokens.size()); ++i) {
            if (!tokens[size_t(i)].isSignificant())
                continue;
            if (tokens[size_t(i)].kind == Kind::Close)
                --depth;
            significant_.push_back(i);
            depths_.push_back(depth);
            if (tokens[size_t(i)].kind == Kind::Open)
                ++depth;
        }
    }

    int size() const { return int(significant_.size()); }
    // An empty Other token outside the statement, so that look-ahead needs no bounds checks.
    const SqlToken& at(int position) const
    {
        static const SqlToken none;
        return position >= 0 && position < size() ? tokens_[size_t(significant_[size_t(position)])] : none;
    }
    int tokenIndex(int position) const { return significant_[size_t(position)]; }
    int depth(int position) const { return depths_[size_t(position)]; }
    // Searches only outside parentheses, so the FROM or WHERE of a subquery is passed over; -1
    // when the word is not found.
    int find(const char* word, int from = 0) const
    {
        for (int p = from; p < size(); ++p)
            if (depth(p) == 0 && at(p).is(word))
                return p;
        return -1;
    }

private:
    // Held by reference: the vector must outlive the view and keep its length, as significant_
    // holds indexes into it.
    const std::vector<SqlToken>& tokens_;
    std::vector<int> significant_;
    std::vector<int> depths_;
};

// Cuts the tokens at the first semicolon. Blanks, comments and further semicolons may follow it,
// so "SELECT 1;; -- fin" is kept as "SELECT 1", while any other token after it raises.
void refuseSecondStatement(std::vector<SqlToken>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Semicolon)
            continue;
        for (size_t j = i + 1; j < tokens.size(); ++j)
            if (tokens[j].isSignificant() && tokens[j].kind != Kind::Semicolon)
                throw EOleError(QStringLiteral("Solo se admite una sentencia SQL por llamada"));
        tokens.resize(i);
        return;
    }
}

class StatementReader {
public:
    StatementReader(const ServerSchema& schema, SqlStatement& statement) : schema_(schema), s_(statement), view_(statement.tokens) {}

    void read()
    {
        s_.command = view_.at(0).kind == Kind::Word ? view_.at(0).text.toUpper() : QString();
        for (int p = 0; p < view_.size(); ++p)
            readToken(p);
        s_.mainTable = mainTable();
        if (!s_.mainTable.isEmpty()) {
            // The main table goes to the front because Rewriter::resolve tries the tables in this
            // order for a column without qualifier.
            s_.tables.removeAll(s_.mainTable);
            s_.tables.prepend(s_.mainTable);
        }
        // A FOR inside parentheses does not count, as find stays at the outer level. A statement
        // that begins with another word, WITH for instance, is not marked as read-only.
        s_.readsOnly = s_.command == QStringLiteral("SELECT") && view_.find("INTO") < 0 && view_.find("FOR") < 0;
    }

private:
    void readToken(int p)
    {
        const SqlToken& token = view_.at(p);
        if (token.kind == Kind::Parameter)
            s_.parameters << token.parameterName();
        else if (token.kind == Kind::Placeholder)
            s_.parameters << QString();
        if (token.kind != Kind::Word && token.kind != Kind::QuotedName)
            return;
        const SchemaTable* table = schema_.table(unquotedName(token));
        // Bare names are tried at whatever depth, so the tables of subqueries are gathered too. A
        // name next to a dot is skipped: in "C.CODIGO" neither part is a table reference of its
        // own.
        if (!table || view_.at(p - 1).kind == Kind::Dot || view_.at(p + 1).kind == Kind::Dot)
            return;
        if (!s_.tables.contains(table->name()))
            s_.tables << table->name();
        s_.aliases.insert(table->name().toUpper(), table->name());
        // "CARGOS AS C" and "CARGOS C" both enter C as a second key for CARGOS, beside the table's
        // own name.
        const int aliasAt = view_.at(p + 1).is("AS") ? p + 2 : p + 1;
        const SqlToken& alias = view_.at(aliasAt);
        if (alias.kind == Kind::Word && !isClauseWord(alias))
            s_.aliases.insert(alias.text.toUpper(), table->name());
    }

    QString tableAt(int p) const
    {
        const SchemaTable* table = schema_.table(unquotedName(view_.at(p)));
        return table && view_.at(p + 1).kind != Kind::Dot ? table->name() : QString();
    }

    QString mainTable() const
    {
        const QString& command = s_.command;
        if (command == QStringLiteral("SELECT") || command == QStringLiteral("DELETE")) {
            const int from = view_.find("FROM");
            return from < 0 ? (command == QStringLiteral("DELETE") ? tableAt(1) : QString()) : tableAt(from + 1);
        }
        if (command == QStringLiteral("INSERT"))
            return tableAt(view_.find("INTO") + 1);
        if (command == QStringLiteral("UPDATE"))
            return tableAt(1);
        return QString();
    }

    const ServerSchema& schema_;
    SqlStatement& s_;
    TokenView view_;
};

// A column reference in a statement: the tokens it spans and the schema column it names.
struct ColumnRef {
    int first = -1;
    int last = -1;
    const SchemaColumn* column = nullptr;
};

// view_ reads the tokens of the statement while the changes go to the copy in tokens_, so every
// search sees the text as parsed, whatever was rewritten before. Both share their indexes, so a
// rewrite may change a token's text but must never add or remove a token.
class Rewriter {
public:
    Rewriter(const ServerSchema& schema, SqlEngine engine, const SqlStatement& statement, std::vector<Variant>& values,
             const QString& shortDateFormat, const SqlDialect::WriteTarget& writeTarget)
        : schema_(schema), engine_(engine), statement_(statement), tokens_(statement.tokens), view_(statement.tokens),
          values_(values), writeTarget_(writeTarget)
    {
        dateSettings_.shortDateFormat = shortDateFormat.trimmed().isEmpty() ? QStringLiteral("dd/mm/yyyy") : shortDateFormat;
        for (const QChar c : dateSettings_.shortDateFormat)
            if (!c.isLetter()) {
                dateSettings_.dateSeparator = c;
                break;
            }
        // Keyed by position in the view and counted in text order, like SqlStatement::parameters,
        // so the number is also the index into values_.
        int occurrence = 0;
        for (int p = 0; p < view_.size(); ++p)
            if (view_.at(p).kind == Kind::Parameter || view_.at(p).kind == Kind::Placeholder)
                occurrences_.insert(p, occurrence++);
    }

    PreparedSql run()
    {
        // Naming comes before the FROM is added: it replaces the token's whole text and would wipe
        // a "FROM " already put before the name.
        nameWriteTarget();
        addDeleteFrom();
        const int set = statement_.command == QStringLiteral("UPDATE") ? view_.find("SET") : -1;
        const int where = set < 0 ? -1 : view_.find("WHERE", set);
        for (int p = 0; p < view_.size(); ++p) {
            // In the SET part of an UPDATE the "=" assigns, and its left side must remain a plain
            // column name, so no cast is allowed there; dates are still converted. Without a WHERE
            // that part runs to the end.
            const bool assignment = set >= 0 && p > set && (where < 0 || p < where);
            if (view_.at(p).isComparison())
                adaptComparison(p, !assignment);
            else if (view_.at(p).is("BETWEEN"))
                adaptBetween(p);
        }
        adaptInsertValues();
        return finish();
    }

private:
    // Only the first words of the statement are looked at, where nothing a client writes before
    // them can make the engine read them otherwise.
    void nameWriteTarget()
    {
        if (!writeTarget_)
            return;
        const QString& command = statement_.command;
        // INSERT OR REPLACE INTO, UPDATE OR IGNORE: the conflict clause of SQLite.
        const int conflict = view_.at(1).is("OR") ? 2 : 0;
        int at = -1;
        // With "INSERT OR REPLACE INTO T" conflict is 2, so INTO is sought at 3 and the name at 4;
        // with "INSERT INTO T" they stand at 1 and 2.
        if (command == QStringLiteral("INSERT") && view_.at(1 + conflict).is("INTO"))
            at = 2 + conflict;
        else if (command == QStringLiteral("UPDATE"))
            at = 1 + conflict;
        else if (command == QStringLiteral("DELETE"))
            at = view_.at(1).is("FROM") ? 2 : 1;
        if (at < 0 || view_.at(at).kind != Kind::Word || view_.at(at + 1).kind == Kind::Dot)
            return;
        const SchemaTable* table = schema_.table(view_.at(at).text);
        if (table)
            tokens_[size_t(view_.tokenIndex(at))].text = writeTarget_(table->name());
    }

    void addDeleteFrom()
    {
        // The word goes into the text of the table's token, since no token may be added. The size
        // check keeps a lone DELETE from indexing past the end.
        if (statement_.command == QStringLiteral("DELETE") && !view_.at(1).is("FROM") && view_.size() > 1)
            tokens_[size_t(view_.tokenIndex(1))].text.prepend(QStringLiteral("FROM "));
    }

    const SchemaColumn* resolve(const QString& qualifier, const QString& name) const
    {
        if (!qualifier.isEmpty()) {
            const SchemaTable* table = schema_.table(statement_.aliases.value(qualifier.toUpper()));
            return table ? table->column(name) : nullptr;
        }
        // The first table that has the column wins, the main table being tried first. The table
        // pointer is used untested because StatementReader took these names from the schema.
        for (const QString& tableName : statement_.tables)
            if (const SchemaColumn* column = schema_.table(tableName)->column(name))
                return column;
        return nullptr;
    }

    static bool isName(const SqlToken& token) { return token.kind == Kind::Word || token.kind == Kind::QuotedName; }

    ColumnRef columnEndingAt(int p) const
    {
        if (!isName(view_.at(p)) || view_.at(p + 1).kind == Kind::Open)
            return {};
        // For "C.CODIGO" with p on CODIGO the reference runs from p - 2 to p, so that a cast
        // encloses the qualifier as well.
        const bool qualified = view_.at(p - 1).kind == Kind::Dot && isName(view_.at(p - 2));
        const QString qualifier = qualified ? unquotedName(view_.at(p - 2)) : QString();
        return {qualified ? p - 2 : p, p, resolve(qualifier, unquotedName(view_.at(p)))};
    }

    ColumnRef columnStartingAt(int p) const
    {
        if (!isName(view_.at(p)) || view_.at(p + 1).kind == Kind::Open)
            return {};
        if (view_.at(p + 1).kind == Kind::Dot && isName(view_.at(p + 2)))
            return {p, p + 2, resolve(unquotedName(view_.at(p)), unquotedName(view_.at(p + 2)))};
        return {p, p, resolve(QString(), unquotedName(view_.at(p)))};
    }

    // A value operand: a literal or a parameter standing alone; -1 otherwise.
    int valueAt(int p) const
    {
        const Kind kind = view_.at(p).kind;
        const bool single = kind == Kind::Text || kind == Kind::Number || kind == Kind::Parameter || kind == Kind::Placeholder;
        return single ? p : -1;
    }

    void adaptComparison(int p, bool mayCast)
    {
        ColumnRef column = columnEndingAt(p - 1);
        int value = valueAt(p + 1);
        // The column may stand on the right, as in "5000 < COD_CARG". Between two columns value is
        // -1 and nothing is adapted.
        if (!column.column) {
            column = columnStartingAt(p + 1);
            value = valueAt(p - 1);
        }
        if (column.column && value >= 0)
            adapt(column, value, mayCast);
    }

    void adaptBetween(int p)
    {
        const ColumnRef column = columnEndingAt(p - 1);
        if (!column.column || !view_.at(p + 2).is("AND"))
            return;
        for (const int operand : {p + 1, p + 3})
            if (valueAt(operand) >= 0)
                adapt(column, operand, true);
    }

    void adaptInsertValues()
    {
        if (statement_.command != QStringLiteral("INSERT") || statement_.mainTable.isEmpty())
            return;
        const SchemaTable* table = schema_.table(statement_.mainTable);
        int p = view_.find("INTO") + 2;
        if (view_.at(p).kind != Kind::Open)
            return;
        // Unknown names enter as nullptr to keep the columns in step with the values; their values
        // go unchanged.
        std::vector<const SchemaColumn*> columns;
        for (++p; p < view_.size() && view_.at(p).kind != Kind::Close; ++p)
            if (isName(view_.at(p)))
                columns.push_back(table->column(unquotedName(view_.at(p))));
        const int values = view_.find("VALUES", p);
        if (values < 0 || view_.at(values + 1).kind != Kind::Open)
            return;
        size_t index = 0;
        int start = values + 2;
        // Only separators at the list's own level count. In "VALUES (:A, F(1, 2))" the comma at
        // depth 1 ends :A; the comma inside F has depth 2 and F's closing parenthesis depth 1, so
        // the next end is the outer parenthesis at depth 0.
        for (int q = start; q < view_.size() && index < columns.size(); ++q) {
            const SqlToken& token = view_.at(q);
            // The closing parenthesis stands at the depth of the one it closes.
            const bool ends = (token.kind == Kind::Comma && view_.depth(q) == 1) || (token.kind == Kind::Close && view_.depth(q) == 0);
            if (!ends)
                continue;
            // One token between start and the separator means a plain value; F(1, 2) spans more
            // and is left alone. The column gets no position, as an INSERT has nothing to cast.
            if (q == start + 1 && columns[index] && valueAt(start) >= 0)
                adapt({-1, -1, columns[index]}, start, false);
            ++index;
            start = q + 1;
        }
    }

    void adapt(const ColumnRef& column, int valuePosition, bool mayCast)
    {
        const SqlToken& value = view_.at(valuePosition);
        const bool parameter = value.kind == Kind::Parameter || value.kind == Kind::Placeholder;
        Variant* bound = parameter ? boundValue(valuePosition) : nullptr;
        if (column.column->isDate()) {
            // A text that readDate refuses goes to the engine as it came, and so does a value that
            // is not a text.
            DateTime date;
            if (value.kind == Kind::Text && readDate(value.textValue(), date))
                tokens_[size_t(view_.tokenIndex(valuePosition))].text = SqlLiteral::text(SqlValue::isoText(date));
            else if (bound && bound->isString() && readDate(bound->toString(), date))
                *bound = Variant(date);
            return;
        }
        const bool textColumn = column.column->type == ColumnType::Char || column.column->type == ColumnType::Varchar;
        // The bound value decides too: "COD_CARG = :C" is cast when a number is bound and left
        // alone when a text is, so one statement can give different prepared texts.
        const bool number = value.kind == Kind::Number || (bound && bound->isNumeric());
        if (textColumn && number && mayCast)
            compareAsNumber(column);
    }

    Variant* boundValue(int position)
    {
        const int occurrence = occurrences_.value(position, -1);
        return occurrence >= 0 && occurrence < int(values_.size()) ? &values_[size_t(occurrence)] : nullptr;
    }

    void compareAsNumber(const ColumnRef& column)
    {
        // view_ does not show an earlier cast, so cast_ remembers it: both bounds of "COD_CARG
        // BETWEEN 1 AND 9" ask for the same one.
        if (column.first < 0 || cast_.contains(column.first))
            return;
        cast_.insert(column.first);
        const QString type = engine_ == SqlEngine::Sqlite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC");
        // On SQLite "C.COD_CARG" becomes "CAST(C.COD_CARG AS REAL)", opened on the first token and
        // closed on the last; for an unqualified name both land on the same token.
        tokens_[size_t(view_.tokenIndex(column.first))].text.prepend(QStringLiteral("CAST("));
        tokens_[size_t(view_.tokenIndex(column.last))].text.append(QStringLiteral(" AS %1)").arg(type));
    }

    // A date as the session writes it, or already in the stored ISO form.
    bool readDate(const QString& text, DateTime& date) const
    {
        const QString trimmed = text.trimmed();
        try {
            date = SqlValue::fromIsoText(trimmed);
            return true;
        } catch (const EConvertError&) {
        }
        // With a blank in the text, the part before it must be a date by itself; then the whole is
        // read again so that the time is kept. On false, date may already hold the first reading
        // and must not be used.
        const qsizetype blank = trimmed.indexOf(u' ');
        if (!tryStrToDate(blank < 0 ? trimmed : trimmed.left(blank), date, dateSettings_))
            return false;
        return blank < 0 || tryStrToDateTime(trimmed, date, dateSettings_);
    }

    PreparedSql finish()
    {
        PreparedSql prepared;
        // A name used twice yields two placeholders, each with its own value, matching the one
        // value per occurrence that prepare demands.
        for (SqlToken& token : tokens_)
            if (token.kind == Kind::Parameter)
                token.text = QStringLiteral("?");
        prepared.text = SqlTokenizer::join(tokens_).trimmed();
        prepared.values.reserve(qsizetype(values_.size()));
        for (const Variant& value : values_)
            prepared.values << SqlValue::toBinding(value);
        return prepared;
    }

    const ServerSchema& schema_;
    SqlEngine engine_;
    const SqlStatement& statement_;
    std::vector<SqlToken> tokens_;
    TokenView view_;
    std::vector<Variant>& values_;
    const SqlDialect::WriteTarget& writeTarget_;
    FormatSettings dateSettings_;
    QHash<int, int> occurrences_;
    QSet<int> cast_;
};

} // namespace

SqlStatement SqlDialect::parse(const QString& text) const
{
    SqlStatement statement;
    statement.tokens = SqlTokenizer::tokenize(text);
    refuseSecondStatement(statement.tokens);
    // A comment becomes one blank: the words on both sides stay apart, and its text does not reach
    // the engine. Plain white space keeps its form.
    for (SqlToken& token : statement.tokens)
        if (token.kind == Kind::Blank && !token.text.trimmed().isEmpty())
            token.text = QStringLiteral(" ");
    StatementReader(schema_, statement).read();
    return statement;
}

PreparedSql SqlDialect::prepare(const SqlStatement& statement, std::vector<Variant> values, const QString& shortDateFormat,
                                const WriteTarget& writeTarget) const
{
    // Values are matched to parameters by position alone, so the counts must agree before any
    // rewriting starts.
    if (values.size() != size_t(statement.parameters.size()))
        throw EOleError(QStringLiteral("La sentencia tiene %1 parámetros y recibió %2 valores")
                            .arg(statement.parameters.size())
                            .arg(values.size()));
    return Rewriter(schema_, engine_, statement, values, shortDateFormat, writeTarget).run();
}
