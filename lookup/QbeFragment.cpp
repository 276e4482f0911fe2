#include "lookup/QbeFragment.h"

#include "platform/core/Exceptions.h"

#include <functional>

namespace {

// Walks the text outside quotes, reporting the depth after each character; false when a quote
// stays open. The walk stops early when the visitor returns false.
bool walkOutsideQuotes(const QString& text, const std::function<bool(qsizetype index, int depth)>& visit)
{
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')')
            --depth;
        if (!visit(i, depth))
            return true;
    }
    return !quoted;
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
    int lowest = 0;
    int last = 0;
    const bool closed = walkOutsideQuotes(fragment, [&](qsizetype, int depth) {
        lowest = std::min(lowest, depth);
        last = depth;
        return true;
    });
    if (!closed)
        throw Exception(QStringLiteral("hay una comilla sin cerrar"));
    if (lowest < 0 || last != 0)
        throw Exception(QStringLiteral("los paréntesis no están balanceados"));
}

bool QbeFragment::enclosed(const QString& fragment)
{
    if (!fragment.startsWith(u'('))
        return false;
    bool whole = true;
    walkOutsideQuotes(fragment, [&](qsizetype index, int depth) {
        if (depth == 0 && index < fragment.size() - 1)
            whole = false;
        return whole;
    });
    return whole;
}
