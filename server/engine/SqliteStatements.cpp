/*
 * Compiles statements and lends them out through leases, keeping them for the next use of the same
 * text. prepare() reuses a free entry if the guard agrees, and otherwise compiles the text while
 * the guard's questions are recorded. When a lease ends, giveBack() resets a kept statement or
 * finalizes one that is not. entries_ finds by text and texts_ by handle, so both must change
 * together. A lease points back here and must not outlive the cache.
 */
#include "server/engine/SqliteStatements.h"

#include <optional>
#include <sqlite3.h>
#include <utility>

SqliteStatements::Lease& SqliteStatements::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        // The statement held so far goes back first, or it would stay in use for good. Emptying
        // other then keeps its destructor from returning the same statement twice.
        release();
        owner_ = std::exchange(other.owner_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
        kept_ = other.kept_;
    }
    return *this;
}

void SqliteStatements::Lease::release()
{
    if (statement_)
        owner_->giveBack(std::exchange(statement_, nullptr), kept_);
}

SqliteStatements::~SqliteStatements()
{
    for (const Entry& entry : std::as_const(entries_))
        sqlite3_finalize(entry.statement);
}

int SqliteStatements::compile(const QString& text, sqlite3_stmt*& statement, SqliteClientGuard::Questions& questions)
{
    const QByteArray utf8 = text.toUtf8();
    const char* tail = nullptr;
    int result = SQLITE_OK;
    {
        // Ends with the inner block, so that only this preparation's questions are recorded.
        std::optional<SqliteClientGuard::Recording> recording;
        if (guard_)
            recording.emplace(*guard_, questions);
        result = sqlite3_prepare_v3(handle_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    }
    if (result != SQLITE_OK)
        return result;
    // tail points into utf8, after the first statement. "SELECT 1; " leaves only a blank and
    // passes; "SELECT 1; SELECT 2" is refused, as is a comment after the semicolon.
    if (!QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(std::exchange(statement, nullptr));
        return MultipleStatements;
    }
    return SQLITE_OK;
}

int SqliteStatements::prepare(const QString& text, Lease& lease)
{
    const auto found = entries_.find(text);
    if (found != entries_.end() && !found->inUse) {
        if (!guard_ || guard_->allows(found->questions)) {
            found->inUse = true;
            found->lastUse = ++uses_;
            lease = Lease(this, found->statement, true);
            return SQLITE_OK;
        }
        // Refused for this call: prepared afresh, so that the engine refuses it in its own words.
        texts_.remove(found->statement);
        sqlite3_finalize(found->statement);
        entries_.erase(found);
    }
    sqlite3_stmt* statement = nullptr;
    SqliteClientGuard::Questions questions;
    const int result = compile(text, statement, questions);
    if (result != SQLITE_OK)
        return result;
    // A statement without text to run (a comment alone) has no handle to keep.
    if (!statement || entries_.contains(text)) {
        // Not kept: giveBack() finalizes it and leaves the entry of the same text alone.
        lease = Lease(this, statement, false);
        return SQLITE_OK;
    }
    makeRoom();
    entries_.insert(text, {statement, std::move(questions), ++uses_, true});
    texts_.insert(statement, text);
    lease = Lease(this, statement, true);
    return SQLITE_OK;
}

void SqliteStatements::makeRoom()
{
    // Capacity is a goal, not a hard limit: with all 128 entries in use none can go, and the cache
    // grows.
    if (entries_.size() < Capacity)
        return;
    auto oldest = entries_.end();
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry)
        if (!entry->inUse && (oldest == entries_.end() || entry->lastUse < oldest->lastUse))
            oldest = entry;
    if (oldest == entries_.end())
        return;
    texts_.remove(oldest->statement);
    sqlite3_finalize(oldest->statement);
    entries_.erase(oldest);
}

void SqliteStatements::giveBack(sqlite3_stmt* statement, bool kept)
{
    if (!kept) {
        sqlite3_finalize(statement);
        return;
    }
    // A statement left half-read would keep its read transaction open.
    sqlite3_reset(statement);
    // A reset keeps the bindings, which would hold large values in memory until the next use.
    sqlite3_clear_bindings(statement);
    const auto text = texts_.constFind(statement);
    if (text != texts_.cend())
        entries_[*text].inUse = false;
}
