/*
 * Splits a statement into tokens that cover the text without a gap, so that join gives back the
 * same text when no token was changed. Scanner looks at the next one or two characters to choose a
 * kind, and take cuts the token and moves on. An unclosed comment, quoted name or text raises
 * EDatabaseError, while a character that fits no kind becomes an Other token.
 */
#include "server/engine/SqlTokenizer.h"

#include "platform/core/Exceptions.h"

#include <QStringList>

namespace {

using Kind = SqlToken::Kind;

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    // Good for one call per Scanner, as the tokens are moved out. Each branch of next takes at
    // least one character or raises, which is what ends the loop.
    std::vector<SqlToken> run()
    {
        while (at_ < text_.size())
            tokens_.push_back(next());
        return std::move(tokens_);
    }

private:
    QChar peek(qsizetype ahead = 0) const
    {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : QChar();
    }

    SqlToken take(Kind kind, qsizetype length)
    {
        SqlToken token{kind, text_.mid(at_, length)};
        at_ += length;
        return token;
    }

    qsizetype runWhile(qsizetype from, bool (*accepts)(QChar)) const
    {
        qsizetype end = from;
        while (end < text_.size() && accepts(text_[end]))
            ++end;
        return end;
    }

    SqlToken next()
    {
        const QChar c = peek();
        if (c.isSpace())
            return take(Kind::Blank, runWhile(at_, [](QChar x) { return x.isSpace(); }) - at_);
        // Comments have to be caught before punctuation, which would split "--" into two minus
        // signs. The line break is left to the next Blank token.
        if (c == u'-' && peek(1) == u'-') {
            const qsizetype end = text_.indexOf(u'\n', at_);
            return take(Kind::Blank, (end < 0 ? text_.size() : end) - at_);
        }
        if (c == u'/' && peek(1) == u'*')
            return quoted(Kind::Blank, QStringLiteral("*/"), 2, QStringLiteral("comentario"));
        if (c == u'\'')
            return text();
        if (c == u'"')
            return quoted(Kind::QuotedName, QStringLiteral("\""), 1, QStringLiteral("nombre entre comillas"));
        if (isNameStart(c))
            return take(Kind::Word, runWhile(at_, isNamePart) - at_);
        if (c.isDigit() || (c == u'.' && peek(1).isDigit()))
            return number();
        // In "x::int" the first colon is followed by another, so "::" falls to punctuation as one
        // operator and int is not taken for a parameter.
        if (c == u':' && isNameStart(peek(1)))
            return take(Kind::Parameter, runWhile(at_ + 1, isNamePart) - at_);
        return punctuation(c);
    }

    SqlToken quoted(Kind kind, const QString& closing, qsizetype openLength, const QString& what)
    {
        const qsizetype end = text_.indexOf(closing, at_ + openLength);
        if (end < 0)
            throw EDatabaseError(QStringLiteral("La sentencia tiene un %1 sin cerrar").arg(what));
        return take(kind, end + closing.size() - at_);
    }

    SqlToken text()
    {
        qsizetype end = at_ + 1;
        for (;;) {
            end = text_.indexOf(u'\'', end);
            if (end < 0)
                throw EDatabaseError(QStringLiteral("La sentencia tiene un texto sin cerrar"));
            // A doubled quote belongs to the text: in 'a''b' the quote at 2 is followed by one at
            // 3, so the search goes on from 4 and ends at 5.
            if (end + 1 < text_.size() && text_[end + 1] == u'\'') {
                end += 2;
                continue;
            }
            return take(Kind::Text, end + 1 - at_);
        }
    }

    SqlToken number()
    {
        qsizetype end = runWhile(at_, [](QChar x) { return x.isDigit(); });
        if (end < text_.size() && text_[end] == u'.')
            end = runWhile(end + 1, [](QChar x) { return x.isDigit(); });
        // "2e5" is one number, but in "2em" no digit follows the e, so the number is "2" and "em"
        // becomes the next word.
        if (end < text_.size() && (text_[end] == u'e' || text_[end] == u'E')) {
            qsizetype exponent = end + 1;
            if (exponent < text_.size() && (text_[exponent] == u'+' || text_[exponent] == u'-'))
                ++exponent;
            if (exponent < text_.size() && text_[exponent].isDigit())
                end = runWhile(exponent, [](QChar x) { return x.isDigit(); });
        }
        return take(Kind::Number, end - at_);
    }

    SqlToken punctuation(QChar c)
    {
        static const QStringList pairs = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                          QStringLiteral(">="), QStringLiteral("||"), QStringLiteral("::")};
        // Pairs go first, or "<=" would come out as "<" and "=", two comparisons instead of one.
        const QString two = text_.mid(at_, 2);
        if (pairs.contains(two))
            return take(Kind::Operator, 2);
        switch (c.unicode()) {
        case '(': return take(Kind::Open, 1);
        case ')': return take(Kind::Close, 1);
        case ',': return take(Kind::Comma, 1);
        case '.': return take(Kind::Dot, 1);
        case ';': return take(Kind::Semicolon, 1);
        case '?': return take(Kind::Placeholder, 1);
        case '=': case '<': case '>': case '+': case '-': case '*': case '/': case '%':
            return take(Kind::Operator, 1);
        default: return take(Kind::Other, 1);
        }
    }

    const QString& text_;
    qsizetype at_ = 0;
    std::vector<SqlToken> tokens_;
};

} // namespace

std::vector<SqlToken> SqlTokenizer::tokenize(const QString& statement)
{
    return Scanner(statement).run();
}

QString SqlTokenizer::join(const std::vector<SqlToken>& tokens)
{
    QString text;
    for (const SqlToken& token : tokens)
        text += token.text;
    return text;
}
