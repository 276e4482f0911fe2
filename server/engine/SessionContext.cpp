/*
 * Collects refusals by running a write check per operation and catching what it raises; the
 * subclass's checkWrite decides, and its message becomes the entry.
 */
#include "server/engine/SessionContext.h"

#include "platform/core/Exceptions.h"

WriteRefusals SessionContext::writeRefusals(const QString& table) const
{
    return refusalsOf([&](UpdateKind operation) { checkWrite(table, operation); });
}

WriteRefusals SessionContext::refusalsOf(const std::function<void(UpdateKind)>& check)
{
    WriteRefusals refusals;
    for (const UpdateKind operation : {UpdateKind::Modify, UpdateKind::Insert, UpdateKind::Delete}) {
        try {
            // Returning normally leaves the entry empty, which means allowed.
            check(operation);
        } catch (const Exception& error) {
            refusals[size_t(operation)] = error.message();
        }
    }
    return refusals;
}
