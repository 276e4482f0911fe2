/*
 * Splits a base query into body, condition and ordering, then joins them again with further
 * predicates and the user's block. Keyword searches go through SqlQuoting, so the cuts fall on the
 * statement's own clauses. The user's block passes through separar, which checks it, before
 * componer puts it in place; the base statement is split without that check.
 */
#include "lookup/QbeStatement.h"

#include "lookup/QbeFragment.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlQuoting.h"
#include "platform/core/Text.h"

#include <QRegularExpression>

namespace {

// Adds the search-criterion wording to the reason for a failure, and hands the part back so that a
// check can wrap an assignment.
QString checked(const QString& part)
{
    try {
        QbeFragment::check(part);
    } catch (const Exception& error) {
        throw Exception(QStringLiteral("El criterio de búsqueda no es válido: %1.").arg(error.message()));
    }
    return part;
}

} // namespace

QbeStatement::QbeStatement(const QString& base)
{
    QString resto = base;
    // The ordering is cut off first because the condition is then taken as everything after WHERE.
    // "SELECT A FROM T WHERE B=1 ORDER BY A" gives "SELECT A FROM T", "B=1" and "ORDER BY A".
    if (const qsizetype orden = find(resto, QStringLiteral("ORDER BY")); orden >= 0) {
        orden_ = Text::trim(resto.mid(orden));
        resto = resto.left(orden);
    }
    const qsizetype where = find(resto, QStringLiteral("WHERE"));
    cuerpo_ = Text::trim(where >= 0 ? resto.left(where) : resto);
    // 5 is the length of "WHERE".
    if (where >= 0)
        condicion_ = Text::trim(resto.mid(where + 5));
}

qsizetype QbeStatement::find(const QString& text, const QString& keyword, qsizetype from)
{
    return SqlQuoting(text).find(keyword, true, from);
}

QString QbeStatement::parteFrom(const QString& statement)
{
    const qsizetype from = find(statement, QStringLiteral("FROM"));
    if (from < 0)
        return {};
    // The nearest of the three keywords ends the part; with none present it runs to the end of the
    // statement.
    qsizetype end = statement.size();
    for (const QString& keyword : {QStringLiteral("WHERE"), QStringLiteral("GROUP BY"), QStringLiteral("ORDER BY")})
        if (const qsizetype at = find(statement, keyword, from); at >= 0)
            end = std::min(end, at);
    return statement.mid(from, end - from);
}

QbeStatement::Bloque QbeStatement::separar(const QString& condicion)
{
    QString texto = Text::trim(condicion);
    // The word boundary leaves a column such as ANDEN whole.
    static const QRegularExpression conector(QStringLiteral("^(where|and)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = conector.match(texto); match.hasMatch())
        texto = Text::trim(texto.mid(match.capturedLength()));
    Bloque bloque;
    if (const qsizetype orden = find(texto, QStringLiteral("ORDER BY")); orden >= 0) {
        bloque.orden = checked(Text::trim(texto.mid(orden)));
        texto = Text::trim(texto.left(orden));
    }
    // Each half is checked alone because each lands in a different place in the statement.
    bloque.condicion = checked(texto);
    return bloque;
}

QString QbeStatement::componer(const QStringList& predicados, const Bloque& bloque) const
{
    QStringList condiciones;
    if (!condicion_.isEmpty())
        condiciones.append(encerrar(condicion_));
    // The predicates join as they come, so each must already be a single operand of AND. Base
    // condition "B=1 or C=2" with predicate "D=3" gives "(B=1 or C=2) AND D=3".
    condiciones.append(predicados);
    if (!bloque.condicion.isEmpty())
        condiciones.append(encerrar(bloque.condicion));
    return componer(cuerpo_, condiciones, bloque.orden.isEmpty() ? orden_ : bloque.orden);
}

QString QbeStatement::componer(const QString& cuerpo, const QStringList& condiciones, const QString& orden)
{
    QString statement = cuerpo;
    if (!condiciones.isEmpty())
        statement += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    if (!orden.isEmpty())
        statement += u' ' + orden;
    return statement;
}

QString QbeStatement::encerrar(const QString& condicion)
{
    // "(a) or (b)" starts and ends with a parenthesis but still needs a pair of its own.
    return QbeFragment::enclosed(condicion) ? condicion : u'(' + condicion + u')';
}
