/*
 * Chooses per run whether a statement goes unnamed, gets prepared or reuses its name, from a hash
 * in which an empty name marks a text seen once.
 */
#include "server/engine/PgStatements.h"

PgStatements::Plan PgStatements::plan(const QByteArray& key)
{
    const auto found = names_.constFind(key);
    // The entry stays empty until prepared() is called, so a failed preparation is retried under a
    // new number.
    if (found != names_.cend())
        return found->isEmpty() ? Plan{Use::Prepare, "vx_s" + QByteArray::number(++lastName_)} : Plan{Use::Prepared, *found};
    if (names_.size() >= Capacity)
        forgetSeenOnce();
    if (names_.size() < Capacity)
        names_.insert(key, QByteArray());
    return {};
}

void PgStatements::forgetSeenOnce()
{
    names_.removeIf([](const auto& entry) { return entry.value().isEmpty(); });
}

QByteArray PgStatements::key(const QByteArray& text, int count, const unsigned int* types)
{
    QByteArray key = text;
    key.append('\0');
    key.append(reinterpret_cast<const char*>(types), qsizetype(count) * qsizetype(sizeof *types));
    return key;
}
