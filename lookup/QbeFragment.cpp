#include "lookup/QbeFragment.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SqlQuoting.h"

#include <functional>

namespace {

using Form = SqlQuoting::Form;

// Walks the text outside its quoted parts, reporting the depth after each character. The walk
// stops early when the visitor returns false.
void walkOutsideQuotes(const QString& text, const SqlQuoting& quoting,
                       const std::function<bool(qsizetype index, int depth)>& visit)
{
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (quoting.at(i) != Form::None)
            continue;
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')')
            --depth;
        if (!visit(i, depth))
            return;
    }
}

// Brackets and back quotes are names to SQLite but not to PostgreSQL, a dollar quote is a text to
// PostgreSQL but not to SQLite: where the engines part, no check can know what the statement
// does, so outside single and double quotes these characters are not taken.
bool quotedTheEnginesAgreeOn(const QString& text, const SqlQuoting& quoting)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Form form = quoting.at(i);
        if (form != Form::Single && form != Form::Double && QStringView(u"[]`$").contains(text[i]))
            return false;
    }
    return true;
}

} // namespace

void QbeFragment::check(const QString& fragment)
{
    if (fragment.contains(u';'))
        throw Exception(QStringLiteral("no se permite el carácter \";\""));
    for (const char* marker : {"--", "/*", "*/"})
        if (fragment.contains(QLatin1String(marker)))
            throw Exception(QStringLiteral("no se permiten comentarios (\"--\", \"/*\", \"*/\")"));
    // A backslash escapes quotes in some string forms of the databases, which would make them
    // read the quotes differently from this check.
    if (fragment.contains(u'\\'))
        throw Exception(QStringLiteral("no se permite el carácter \"\\\""));
    const SqlQuoting quoting(fragment);
    if (!quotedTheEnginesAgreeOn(fragment, quoting))
        throw Exception(QStringLiteral("no se permiten los caracteres \"[\", \"]\", \"`\" ni \"$\" fuera de las comillas"));
    if (quoting.unclosed() != Form::None)
        throw Exception(QStringLiteral("hay una comilla sin cerrar"));
    int lowest = 0;
    int last = 0;
    walkOutsideQuotes(fragment, quoting, [&](qsizetype, int depth) {
        lowest = std::min(lowest, depth);
        last = depth;
        return true;
    });
    if (lowest < 0 || last != 0)
        throw Exception(QStringLiteral("los paréntesis no están balanceados"));
}

bool QbeFragment::enclosed(const QString& fragment)
{
    if (!fragment.startsWith(u'('))
        return false;
    bool whole = true;
    walkOutsideQuotes(fragment, SqlQuoting(fragment), [&](qsizetype index, int depth) {
        if (depth == 0 && index < fragment.size() - 1)
            whole = false;
        return whole;
    });
    return whole;
}
