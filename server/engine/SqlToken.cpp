/*
 * Tells comparisons from other operator tokens, such as || and +, so that the dialect knows where
 * a column may face a value.
 */
#include "server/engine/SqlToken.h"

#include <QStringList>

bool SqlToken::isComparison() const
{
    static const QStringList comparisons = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                            QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                            QStringLiteral(">=")};
    return kind == Kind::Operator && comparisons.contains(text);
}
