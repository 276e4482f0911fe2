#pragma once

#include <QList>
#include <QString>

// The quoted parts of an SQL text as the database engines read them: texts in single quotes and
// names in double quotes (a doubled quote stays inside), names in brackets or back quotes, and
// texts between dollar tags ($$ ... $$, $tag$ ... $tag$). Keywords, parentheses and separators
// belong to the statement only outside them, so whoever looks for a statement's own words, or
// decides where a part of it ends, reads it through this first.
class SqlQuoting {
public:
    enum class Form { None, Single, Double, Bracket, Backtick, Dollar };

    explicit SqlQuoting(const QString& text);

    // The form that quotes the character at index, its delimiters included; None outside quotes.
    Form at(qsizetype index) const { return forms_.at(index); }
    // The form of a quoted part that the text leaves open; None when every part is closed.
    Form unclosed() const { return unclosed_; }
    // The text with every quoted part blanked out at the same positions and, when asked, whatever
    // stands inside parentheses too: what is left are the statement's own words at that level.
    QString outside(bool parentheses) const;
    // The position of a keyword ("WHERE", "ORDER BY": words apart by blanks, any letter case)
    // outside quoted parts and, when asked, outside parentheses, from the given index; -1 when it
    // does not occur there.
    qsizetype find(const QString& keyword, bool parentheses, qsizetype from = 0) const;

private:
    QString text_;
    QList<Form> forms_;
    Form unclosed_ = Form::None;
};
