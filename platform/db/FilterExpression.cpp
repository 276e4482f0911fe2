/*
 * Turns a filter text into field-equals-literal terms and tests records against them. parse cuts
 * the text at each unquoted AND, matches every piece against one pattern and unquotes its value;
 * accepts then asks the caller for the field values and stops at the first mismatch. A blank text
 * gives no terms and so accepts every record.
 */
#include "platform/db/FilterExpression.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void invalid(const QString& text)
{
    throw EDatabaseError(QStringLiteral("Expresión de filtro no válida: %1").arg(text));
}

// Splits at the word AND outside quoted texts.
QStringList splitTerms(const QString& text)
{
    QStringList terms;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A doubled quote flips the flag twice, so the scan is still inside the text after it.
        if (text[at] == u'\'') {
            quoted = !quoted;
            continue;
        }
        // AND splits only with white space on both sides, so the letters inside BRAND do not.
        const bool boundaryBefore = at == 0 || text[at - 1].isSpace();
        if (quoted || !boundaryBefore || at + 3 >= text.size() || !text[at + 3].isSpace())
            continue;
        if (text.mid(at, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0) {
            terms << text.mid(start, at - start);
            start = at + 3;
        }
    }
    terms << text.mid(start);
    return terms;
}

Variant literalOf(const QString& text, const QString& whole)
{
    if (!text.startsWith(u'\''))
        return Variant(text);
    // A lone quote both starts and ends with a quote; the length test refuses it.
    if (text.size() < 2 || !text.endsWith(u'\''))
        invalid(whole);
    return Variant(text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
}

} // namespace

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression expression;
    if (text.trimmed().isEmpty())
        return expression;
    // The lazy value group leaves trailing blanks to the final \s*, and the dot matches line
    // breaks so that a quoted text may hold them.
    static const QRegularExpression termPattern(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(.*?)\\s*$"),
                                                QRegularExpression::DotMatchesEverythingOption);
    for (const QString& term : splitTerms(text)) {
        const QRegularExpressionMatch match = termPattern.match(term);
        if (!match.hasMatch() || match.captured(2).isEmpty())
            invalid(text);
        expression.terms_.push_back({match.captured(1), literalOf(match.captured(2), text)});
    }
    return expression;
}

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    for (const Term& term : terms_)
        names << term.fieldName;
    return names;
}

bool FilterExpression::accepts(const std::function<Variant(const QString& fieldName)>& valueOf) const
{
    for (const Term& term : terms_) {
        const Variant value = valueOf(term.fieldName);
        // A field without a value fails its term whatever the literal is.
        if (value.isEmptyOrNull() || value != term.literal)
            return false;
    }
    return true;
}
