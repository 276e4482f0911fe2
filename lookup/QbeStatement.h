#pragma once

#include <QString>
#include <QStringList>

// The statement the query-by-example button runs, put together from separate parts: the base
// statement's select and FROM, its own condition, the company predicate, the user's block and the
// ordering. Each condition joins as one enclosed operand of AND, so an "or" inside one of them
// cannot reach past it, and the ordering always comes last whatever part brought it.
class QbeStatement {
public:
    // Reads the base statement apart at its own WHERE and ORDER BY (those outside quotes and
    // parentheses; a sub-select keeps its own).
    explicit QbeStatement(const QString& base);

    // Position of the keyword ("WHERE", "ORDER BY": words separated by blanks, any case) outside
    // quotes and parentheses, from the given index; -1 when it does not occur.
    static qsizetype find(const QString& text, const QString& keyword, qsizetype from = 0);
    // The base statement's FROM part: from its first FROM up to its own WHERE, GROUP BY or ORDER BY.
    static QString parteFrom(const QString& statement);

    // The select list and FROM of the base statement, its condition without the WHERE, its ordering
    // with the ORDER BY.
    const QString& cuerpo() const { return cuerpo_; }
    const QString& condicion() const { return condicion_; }
    const QString& orden() const { return orden_; }

    // A condition as the dialog or a host hands it: a leading "where" or "and" dropped, its
    // ordering split off. Raises Exception when either part could leave its place.
    struct Bloque {
        QString condicion;
        QString orden;
    };
    static Bloque separar(const QString& condicion);

    // The statement: the body, then WHERE, the base condition enclosed, the predicates the button
    // built, the block enclosed; then the block's ordering, or the base's when the block has none.
    QString componer(const QStringList& predicados, const Bloque& bloque) const;
    // The same on another body (a statement the button rebuilt with its joins): the conditions
    // joined by AND as they come.
    static QString componer(const QString& cuerpo, const QStringList& condiciones, const QString& orden);
    // The condition in one pair of parentheses, unless one pair already holds all of it.
    static QString encerrar(const QString& condicion);

private:
    QString cuerpo_;
    QString condicion_;
    QString orden_;
};
