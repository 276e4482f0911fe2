/*
 * Rewrites the comparison typed after a column in two passes: the text is cut into tokens, then a
 * recursive-descent parser takes them from left to right and builds the output. Operands are
 * checked against the row's type on the way, and dates and texts are quoted anew through
 * SqlLiteral. The first token that does not fit raises an Exception, so a caller never receives a
 * partly rewritten text.
 */
#include "lookup/QbeOperatorText.h"

#include "lookup/QbeLiteral.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"

#include <QList>
#include <algorithm>

namespace {

enum class Kind { Atom, Quoted, Operator, Open, Close, Comma };

// For Quoted, text holds the content without its outer quotes and with doubled quotes reduced to
// one, so it must be quoted again before it is written out.
struct Token {
    Kind kind;
    QString text;
};

// Signs, points and slashes count as atom characters, which keeps "-3.5" and "15/03/2021" in one
// token each.
bool isAtomChar(QChar c)
{
    return !c.isSpace() && !QStringView(u"(),'=<>!;").contains(c);
}

// Expects i on the opening quote and leaves it just past the closing one. A doubled quote stands
// for one: 'd''or' yields d'or.
QString quotedContent(const QString& text, qsizetype& i)
{
    QString content;
    for (++i; i < text.size(); ++i) {
        if (text[i] != u'\'') {
            content += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'\'') {
            content += u'\'';
            ++i;
        } else {
            ++i;
            return content;
        }
    }
    throw Exception(QStringLiteral("hay una comilla sin cerrar"));
}

Token operatorAt(const QString& text, qsizetype& i)
{
    // The two-character operators must be tried first; otherwise "<=" would be read as "<" and the
    // "=" left over would be refused as an operand.
    for (const QStringView op : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
        if (QStringView(text).mid(i).startsWith(op)) {
            i += op.size();
            return {Kind::Operator, op.toString()};
        }
    }
    throw Exception(QStringLiteral("el carácter \"%1\" no está permitido").arg(text[i]));
}

QList<Token> tokenize(const QString& text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            tokens.append({Kind::Quoted, quotedContent(text, i)});
        } else if (c == u'(' || c == u')' || c == u',') {
            tokens.append({c == u'(' ? Kind::Open : c == u')' ? Kind::Close : Kind::Comma, QString(c)});
            ++i;
        } else if (isAtomChar(c)) {
            const qsizetype start = i;
            while (i < text.size() && isAtomChar(text[i]))
                ++i;
            tokens.append({Kind::Atom, text.mid(start, i - start)});
        } else {
            // Only "=", "<", ">", "!" and ";" get this far. The last two begin no operator in the
            // list, so "!=" and ";" are refused there.
            tokens.append(operatorAt(text, i));
        }
    }
    return tokens;
}

QString unrecognised()
{
    return QStringLiteral("la condición no se reconoce");
}

// Each method consumes the tokens of its own form and returns their text, leaving next_ at the
// first token it did not use. Tokens are never put back, so every choice is made by looking at the
// next one only.
class Parser {
public:
    Parser(const QList<Token>& tokens, QbeOperatorText::Operand operand, const QStringList& dateFormats)
        : tokens_(tokens), operand_(operand), dateFormats_(dateFormats)
    {
    }

    QString text()
    {
        // One clause is required, so an empty text raises an Exception here.
        QStringList out{clause()};
        while (!atEnd()) {
            if (!isKeyword(u"OR") && !isKeyword(u"AND"))
                throw Exception(unrecognised());
            out.append(take().text);
            // The column after a connector is optional: "= 5 or B.X > 3" names one, "= 5 or is
            // null" does not. "is" has the shape of a column name too, so clause keywords are
            // ruled out before the token is taken as a column.
            if (peekIs(Kind::Atom) && QbeLiteral::isColumnReference(peek().text) && !isClauseKeyword())
                out.append(take().text);
            out.append(clause());
        }
        return out.join(u' ');
    }

private:
    QString clause()
    {
        if (peekIs(Kind::Operator)) {
            // Taken in its own statement because C++ does not fix the order in which the two sides
            // of + are evaluated, and both move next_.
            const QString op = take().text;
            return op + u' ' + operand();
        }
        QString negation;
        if (isKeyword(u"IS"))
            return nullTest();
        // NOT may only precede BETWEEN or IN; "not = 5" falls through to the Exception.
        if (isKeyword(u"NOT"))
            negation = take().text + u' ';
        if (isKeyword(u"BETWEEN"))
            return negation + range();
        if (isKeyword(u"IN"))
            return negation + list();
        throw Exception(unrecognised());
    }

    QString nullTest()
    {
        QStringList out{take().text};
        if (isKeyword(u"NOT"))
            out.append(take().text);
        out.append(expectKeyword(u"NULL"));
        return out.join(u' ');
    }

    QString range()
    {
        const QString between = take().text;
        const QString low = operand();
        // The AND of a range is consumed here, so text() never sees it as a connector: in "between
        // 1 and 5 and > 3" only the second "and" joins clauses.
        const QString conjunction = expectKeyword(u"AND");
        return QStringList{between, low, conjunction, operand()}.join(u' ');
    }

    QString list()
    {
        const QString in = take().text;
        expect(Kind::Open);
        // Reading an operand before looking for a comma refuses "in ()", and reading one after
        // each comma refuses "in (1,)".
        QStringList items{operand()};
        while (peekIs(Kind::Comma)) {
            take();
            items.append(operand());
        }
        expect(Kind::Close);
        return in + QStringLiteral(" (") + items.join(u',') + u')';
    }

    // A number is written back as typed, since isNumber leaves nothing in it to quote. A date may
    // come bare or quoted, but one whose format has blanks must be quoted, because a blank ends an
    // atom. A text must always be quoted.
    QString operand()
    {
        switch (operand_) {
        case QbeOperatorText::Operand::Number:
            if (peekIs(Kind::Atom) && QbeLiteral::isNumber(peek().text))
                return take().text;
            throw Exception(QStringLiteral("se esperaba un número"));
        case QbeOperatorText::Operand::Date:
            if ((peekIs(Kind::Atom) || peekIs(Kind::Quoted)) && QbeLiteral::isDate(peek().text, dateFormats_))
                return SqlLiteral::text(take().text);
            // The message names the first format only, though any of them is accepted.
            throw Exception(QStringLiteral("se esperaba una fecha con el formato %1").arg(dateFormats_.value(0)));
        case QbeOperatorText::Operand::Text:
            if (peekIs(Kind::Quoted))
                return SqlLiteral::text(take().text);
            throw Exception(QStringLiteral("se esperaba un texto entre comillas simples"));
        }
        throw Exception(unrecognised());
    }

    bool isClauseKeyword() const
    {
        return isKeyword(u"IS") || isKeyword(u"NOT") || isKeyword(u"BETWEEN") || isKeyword(u"IN");
    }

    QString expectKeyword(QStringView keyword)
    {
        if (!isKeyword(keyword))
            throw Exception(unrecognised());
        return take().text;
    }

    void expect(Kind kind)
    {
        if (!peekIs(kind))
            throw Exception(unrecognised());
        take();
    }

    bool isKeyword(QStringView keyword) const
    {
        // Only atoms can be keywords, so a quoted 'and' remains an operand.
        return peekIs(Kind::Atom) && peek().text.compare(keyword, Qt::CaseInsensitive) == 0;
    }

    bool atEnd() const { return next_ >= tokens_.size(); }
    bool peekIs(Kind kind) const { return !atEnd() && tokens_[next_].kind == kind; }
    // Does not check for the end; callers test with peekIs first.
    const Token& peek() const { return tokens_[next_]; }
    const Token& take()
    {
        if (atEnd())
            throw Exception(unrecognised());
        return tokens_[next_++];
    }

    const QList<Token>& tokens_;
    QbeOperatorText::Operand operand_;
    const QStringList& dateFormats_;
    qsizetype next_ = 0;
};

} // namespace

QbeOperatorText::QbeOperatorText(Operand operand, QStringList dateFormats)
    : operand_(operand), dateFormats_(std::move(dateFormats))
{
}

QString QbeOperatorText::rewrite(const QString& text) const
{
    // Tokens and parser live only for this call, so one object can rewrite any number of texts.
    const QList<Token> tokens = tokenize(text);
    return Parser(tokens, operand_, dateFormats_).text();
}
