/*
 * Marks each character of an SQL text with the quoting it stands in, in a single pass from left to
 * right when the object is built. outside and find then rely on those marks, so text_ and forms_
 * must keep the same length. Hidden characters become blanks rather than being removed, which
 * keeps positions valid in the original text.
 */
#include "platform/core/SqlQuoting.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The tag that opens a dollar-quoted text at index ("$$", "$name$"), or empty. As in an
// identifier, a tag does not start with a digit ("$1" is a parameter), and a "$" inside a name
// ("a$b$") opens nothing.
QString dollarTag(const QString& text, qsizetype index)
{
    if (index > 0 && isNameChar(text[index - 1]))
        return {};
    qsizetype end = index + 1;
    if (end < text.size() && (text[end].isLetter() || text[end] == u'_'))
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
            ++end;
    // For "$$" the scan stops at once on the second "$" and gives both characters; "$1" stops on
    // the digit and gives nothing.
    return end < text.size() && text[end] == u'$' ? text.mid(index, end - index + 1) : QString();
}

} // namespace

SqlQuoting::SqlQuoting(const QString& text) : text_(text), forms_(text.size(), Form::None)
{
    qsizetype i = 0;
    while (i < text.size()) {
        Form form = Form::None;
        QString opening = text[i];
        QString closing = opening;
        switch (text[i].unicode()) {
        case u'\'':
            form = Form::Single;
            break;
        case u'"':
            form = Form::Double;
            break;
        case u'`':
            form = Form::Backtick;
            break;
        case u'[':
            form = Form::Bracket;
            closing = QStringLiteral("]");
            break;
        case u'$':
            opening = closing = dollarTag(text, i);
            form = opening.isEmpty() ? Form::None : Form::Dollar;
            break;
        default:
            break;
        }
        if (form == Form::None) {
            ++i;
            continue;
        }
        // A doubled quote closes the part and opens the next one at once, which reads the same.
        const qsizetype close = text.indexOf(closing, i + opening.size());
        const qsizetype end = close < 0 ? text.size() : close + closing.size();
        std::fill(forms_.begin() + i, forms_.begin() + end, form);
        // An open part runs to the end of the text, so there can be one at most and the loop ends
        // after it.
        if (close < 0)
            unclosed_ = form;
        i = end;
    }
}

QString SqlQuoting::outside(bool parentheses) const
{
    QString visible(text_.size(), u' ');
    // The parentheses themselves are hidden as well. A stray ")" leaves the depth at 0, so the
    // text after it stays visible.
    int depth = 0;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const QChar c = text_[i];
        if (forms_[i] != Form::None)
            continue;
        if (parentheses && c == u'(')
            ++depth;
        else if (parentheses && c == u')')
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            visible[i] = c;
    }
    return visible;
}

qsizetype SqlQuoting::find(const QString& keyword, bool parentheses, qsizetype from) const
{
    // "ORDER BY" becomes \bORDER\s+BY\b. The words are not escaped, so they must hold no pattern
    // characters.
    const QString pattern = QStringLiteral("\\b") + keyword.split(u' ', Qt::SkipEmptyParts).join(QStringLiteral("\\s+"))
                            + QStringLiteral("\\b");
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    // Passing from as an offset, rather than cutting the text, lets \b still see the character
    // before it.
    const QRegularExpressionMatch match = expression.match(outside(parentheses), from);
    return match.hasMatch() ? match.capturedStart() : -1;
}
