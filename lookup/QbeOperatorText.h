#pragma once

#include <QString>
#include <QStringList>

// The comparisons a criterion may write after its column: "= 5", ">= '15/03/2021'",
// "between 1 and 5", "not in (1,2)", "IS NOT NULL", joined by "or" / "and" where later parts may
// name another column. The text is read in full and written again from what was read, so nothing
// but these forms, with operands that are literals of the row's type, reaches the statement.
// Keywords keep the user's letter case; blanks are normalised.
class QbeOperatorText {
public:
    enum class Operand { Number, Date, Text };

    // dateFormats: the formats a date operand may be written in; a date is always written back
    // quoted. Raises Exception, with the reason in Spanish, for a text outside these forms.
    QbeOperatorText(Operand operand, QStringList dateFormats);

    QString rewrite(const QString& text) const;

private:
    Operand operand_;
    QStringList dateFormats_;
};
