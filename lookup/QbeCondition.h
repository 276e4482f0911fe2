#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Turns the rows of the query-by-example grid into the text the button appends to its statement:
// terms introduced by " where " (the first, when the statement has no condition yet) or " and ",
// then " order by " and the ordering. Every term is checked before it is taken; a refused term
// stops the whole condition with a message that names its field.
class QbeCondition {
public:
    // One row of the grid, read by column position.
    struct Row {
        QString descripcion;
        QString criterio;
        QString tipo;
        QString campo;
    };

    // prefijo: what unqualified columns get in front (see prefijo()); formatoSesion: the text an
    // empty date criterion shows; formatoFecha: the dialog's date format.
    QbeCondition(QString prefijo, QString formatoSesion, QString formatoFecha);

    // The prefix for the table reference the dialog keeps: empty, or the table or alias and a dot.
    static QString prefijo(const QString& stTabla);

    // w 1 begins the condition with " where ", 0 with " and ". Raises Exception for a refused term.
    QString build(const QList<Row>& rows, int w, const QStringList& ordenamiento) const;
    // False for a row the condition leaves out: empty, a bare placeholder, or an expression that
    // would change data.
    bool contributes(const Row& row) const;
    // A date criterion that still shows a date format: the process date separator next to "Y",
    // "M" or "D" of the upper-cased text.
    static bool esMarcadorFecha(const QString& criterio);
    // An expression criterion ("EXPR(...)") as its term: the user's own SQL, checked and kept in
    // one pair of parentheses; empty when it names a keyword that changes data. Raises Exception
    // for a refused expression.
    static QString terminoExpresion(const QString& criterio);

private:
    QString term(const Row& row) const;
    QString typedTerm(const Row& row, const QString& column) const;
    QString operatorText(const QString& tipo, const QString& criterio) const;
    QStringList dateFormats() const;
    QString ordering(const QStringList& ordenamiento) const;
    QString orderItem(const QString& entry) const;

    QString prefijo_;
    QString formatoSesion_;
    QString formatoFecha_;
};
