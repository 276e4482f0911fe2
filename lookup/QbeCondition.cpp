/*
 * Builds the SQL tail for a grid of criteria. For each row, build asks contributes whether it
 * counts, then term turns it into text: an EXPR criterion goes through terminoExpresion, other
 * criteria through typedTerm, which chooses the form by type code. Finished terms pass
 * QbeFragment::check before they are joined, and the ordering comes last. An exception in a term
 * is raised again with the field's name, so no partial condition is returned.
 */
#include "lookup/QbeCondition.h"

#include "lookup/Pcre2Pattern.h"
#include "lookup/QbeFragment.h"
#include "lookup/QbeLiteral.h"
#include "lookup/QbeOperatorText.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SqlLiteral.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

const QString kString = QStringLiteral("S");
const QString kMemo = QStringLiteral("M");
const QString kNumber = QStringLiteral("I");
const QString kDate = QStringLiteral("D");

const Pcre2Pattern& expressionPattern()
{
    // The closing parenthesis must end the text: "EXPR (a = 1)" matches, "EXPR(a = 1) x" does not.
    static const Pcre2Pattern pattern(QStringLiteral("\\bexpr\\b\\s*\\(.*\\)$"));
    return pattern;
}

const Pcre2Pattern& expressionWordPattern()
{
    static const Pcre2Pattern pattern(QStringLiteral("\\bexpr\\b\\s*"));
    return pattern;
}

const Pcre2Pattern& operatorPattern()
{
    static const Pcre2Pattern pattern(QStringLiteral("^\\s*(?:in|=|<>)+\\s*.*$"));
    return pattern;
}

// Expects upper-cased text. Both EXPR and one of the keywords must occur, so a plain criterion
// "UPDATE" gives false.
bool changesData(const QString& upper)
{
    static const QStringList keywords{"SELECT", "INSERT", "DELETE", "UPDATE", "CREATE", "ALTER", "MODIFY", "DROP"};
    return upper.contains(u"EXPR") &&
           std::any_of(keywords.begin(), keywords.end(), [&](const QString& word) { return upper.contains(word); });
}

// Only the digits 0 to 9 count; a sign or an operator in front gives false.
bool beginsWithDigit(const QString& text)
{
    return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
}

QString refusal(const QString& field, const QString& reason)
{
    return QStringLiteral("El criterio del campo \"%1\" no es válido: %2.").arg(field, reason);
}

} // namespace

QbeCondition::QbeCondition(QString prefijo, QString formatoSesion, QString formatoFecha)
    : prefijo_(std::move(prefijo)), formatoSesion_(std::move(formatoSesion)), formatoFecha_(std::move(formatoFecha))
{
}

// "c" becomes "c.", "c." stays as it is, and a blank or lone "." gives no prefix.
QString QbeCondition::prefijo(const QString& stTabla)
{
    if (Text::trim(stTabla).isEmpty() || stTabla == u".")
        return {};
    return stTabla.contains(u'.') ? stTabla : stTabla + u'.';
}

QString QbeCondition::build(const QList<Row>& rows, int w, const QStringList& ordenamiento) const
{
    QString condition;
    for (const Row& row : rows) {
        if (!contributes(row))
            continue;
        const QString text = term(row);
        if (text.isEmpty())
            continue;
        // "First" means the first row that yields text, not row one. Terms A and B give " where  A
        // and B" with w 1, and " and A and B" with w 0.
        condition += (condition.isEmpty() && w == 1 ? QStringLiteral(" where  ") : QStringLiteral(" and ")) + text;
    }
    // The ordering is added even when no row gave a term.
    return condition + ordering(ordenamiento);
}

bool QbeCondition::contributes(const Row& row) const
{
    const QString& v = row.criterio;
    const QString upper = Text::upperCase(v);
    if (changesData(upper) || v.isEmpty() || Text::sameText(v, formatoSesion_))
        return false;
    if (row.tipo == kDate && esMarcadorFecha(v))
        return false;
    // A text criterion holding two single quotes in a row is left out, unless it also contains
    // EXPR.
    return !(row.tipo == kString && v.contains(u"''") && !upper.contains(u"EXPR"));
}

bool QbeCondition::esMarcadorFecha(const QString& criterio)
{
    const QString upperCriterio = Text::upperCase(criterio);
    const QChar separator = FormatSettings::instance().dateSeparator;
    return std::any_of(std::begin(u"YMD"), std::end(u"YMD") - 1, [&](char16_t letter) {
        return upperCriterio.contains(QString(separator) + QChar(letter)) ||
               upperCriterio.contains(QString(QChar(letter)) + separator);
    });
}

QString QbeCondition::term(const Row& row) const
{
    try {
        const QString trimmed = Text::trim(row.criterio);
        if (expressionPattern().matches(trimmed))
            return terminoExpresion(trimmed);
        // A field that already carries a dot keeps its own qualifier; "nombre" with prefix "c."
        // becomes "c.nombre".
        const QString column = row.campo.contains(u'.') ? row.campo : prefijo_ + row.campo;
        const QString text = typedTerm(row, column);
        // An empty term is no error: build skips the row.
        if (!text.isEmpty())
            QbeFragment::check(text);
        return text;
    } catch (const Exception& error) {
        // The inner message becomes the reason, and the field's name stands in when the row has no
        // description.
        throw Exception(refusal(row.descripcion.isEmpty() ? row.campo : row.descripcion, error.message()));
    }
}

// The expression is the user's own SQL; it is kept in one pair of parentheses so that an "or" in
// it cannot reach past the terms and filters around it.
QString QbeCondition::terminoExpresion(const QString& criterio)
{
    const QString trimmed = Text::trim(criterio);
    // Tested here as well because this method is public and can be called without contributes.
    if (changesData(Text::upperCase(trimmed)))
        return {};
    if (!expressionPattern().matches(trimmed))
        throw Exception(QStringLiteral("una expresión se escribe EXPR( ... )"));
    const QString text = expressionWordPattern().replaceAll(trimmed, QString());
    QbeFragment::check(text);
    // "(a) or (b)" opens and closes with parentheses that are not one pair, so it becomes "((a) or
    // (b))", while "(a = 1)" is kept.
    return QbeFragment::enclosed(text) ? text : u'(' + text + u')';
}

QString QbeCondition::typedTerm(const Row& row, const QString& column) const
{
    const QString& v = row.criterio;
    const QString trimmed = Text::trim(v);
    if (row.tipo == kString) {
        // Tested first because "IS NULL" does not begin with an operator the pattern below knows,
        // and would otherwise become a like term. The test is case-sensitive.
        if (v.contains(u"NULL"))
            return QStringLiteral("(UPPER(%1) %2)").arg(column, operatorText(row.tipo, v));
        if (operatorPattern().matches(trimmed))
            return QStringLiteral("(%1 %2)").arg(column, operatorText(row.tipo, v));
        // Both sides are upper-cased so that case does not matter; no wildcard is added here.
        return QStringLiteral("(UPPER(%1) like UPPER(%2))").arg(column, SqlLiteral::text(v));
    }
    if (row.tipo == kMemo) {
        if (v.contains(u"NULL"))
            return QStringLiteral("(%1 %2)").arg(column, operatorText(row.tipo, v));
        // An IN list on a memo gives no term, so the row is dropped.
        if (Text::upperCase(trimmed).startsWith(u"IN "))
            return {};
        return QStringLiteral("(%1 like %2)").arg(column, SqlLiteral::text(v));
    }
    if (row.tipo != kNumber && row.tipo != kDate)
        return {};
    // "10" goes on to the checks below, while ">= 10" is rewritten as an operator.
    if (!beginsWithDigit(trimmed))
        return QStringLiteral("(%1 %2)").arg(column, operatorText(row.tipo, trimmed));
    if (row.tipo == kNumber) {
        // The number enters the statement unquoted, so it has to be checked first: "10" gives
        // "(c.total=10)".
        if (!QbeLiteral::isNumber(trimmed))
            throw Exception(QStringLiteral("se esperaba un número"));
        return QStringLiteral("(%1=%2)").arg(column, trimmed);
    }
    // Any of the formats is accepted, but the message names the first; value(0) gives empty text
    // if there is none.
    if (!QbeLiteral::isDate(trimmed, dateFormats()))
        throw Exception(QStringLiteral("se esperaba una fecha con el formato %1").arg(dateFormats().value(0)));
    return QStringLiteral("(%1 = %2)").arg(column, SqlLiteral::text(trimmed));
}

QString QbeCondition::operatorText(const QString& tipo, const QString& criterio) const
{
    using Operand = QbeOperatorText::Operand;
    // Text and memo rows share the text operand.
    const Operand operand = tipo == kNumber ? Operand::Number : tipo == kDate ? Operand::Date : Operand::Text;
    return QbeOperatorText(operand, dateFormats()).rewrite(criterio);
}

// The dialog's format, in which the calendar writes, and the process format the user knows.
QStringList QbeCondition::dateFormats() const
{
    // Order matters, since the refusal message of typedTerm shows the first entry.
    QStringList formats{formatoFecha_, FormatSettings::instance().shortDateFormat};
    formats.removeIf([](const QString& format) { return Text::trim(format).isEmpty(); });
    formats.removeDuplicates();
    return formats;
}

QString QbeCondition::ordering(const QStringList& ordenamiento) const
{
    QStringList items;
    for (const QString& entry : ordenamiento) {
        const QString item = orderItem(entry);
        if (!item.isEmpty())
            items.append(item);
    }
    // Without a usable entry the clause is left out altogether.
    return items.isEmpty() ? QString() : QStringLiteral(" order by ") + items.join(u',');
}

QString QbeCondition::orderItem(const QString& entry) const
{
    QString column;
    QString direction;
    if (entry.contains(u"- ASC")) {
        // Six characters are " - ASC", counted from the end: "nombre - ASC" leaves "nombre", and
        // with prefix "c." the item is "c.nombre ASC". The other branch cuts the seven of " -
        // DESC".
        column = entry.left(entry.size() - 6);
        direction = QStringLiteral(" ASC");
    } else if (entry.contains(u"- DESC")) {
        column = entry.left(entry.size() - 7);
        direction = QStringLiteral(" DESC");
    } else {
        // An entry without a direction mark is skipped by ordering.
        return {};
    }
    // The column is placed in the statement as bare text, so anything but a column reference stops
    // the build.
    if (!QbeLiteral::isColumnReference(column))
        throw Exception(QStringLiteral("El campo de ordenamiento \"%1\" no es válido.").arg(entry));
    return (entry.contains(u'.') ? QString() : prefijo_) + column + direction;
}
