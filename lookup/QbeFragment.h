#pragma once

#include <QString>

// The last check of every part of a condition before it joins the statement: a part may not
// end the statement, open a comment, leave a quote open or close more parentheses than it
// opened, so whatever it holds stays inside its own term.
class QbeFragment {
public:
    QbeFragment() = delete;

    // Raises Exception with the reason, in Spanish, when the part fails.
    static void check(const QString& fragment);
    // True when the first parenthesis, opened at the start, closes at the very end.
    static bool enclosed(const QString& fragment);
};
