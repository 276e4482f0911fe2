/*
 * Looks a text up under the lock but parses it outside, so a long parse holds up no other thread.
 * Two threads may parse the same new text, and the later insert replaces an equal statement.
 */
#include "server/engine/ParsedStatements.h"

std::shared_ptr<const SqlStatement> ParsedStatements::parse(const QString& text)
{
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = statements_.constFind(text); found != statements_.cend())
            return *found;
    }
    auto statement = std::make_shared<const SqlStatement>(dialect_.parse(text));
    const std::lock_guard lock(mutex_);
    // Callers that still hold a statement keep it alive through their shared pointer.
    if (statements_.size() >= Capacity)
        statements_.clear();
    statements_.insert(text, statement);
    return statement;
}
