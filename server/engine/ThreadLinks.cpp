/*
 * Gives each thread a link of its own and closes it when the thread or the backend ends. Threads
 * remember backends by id, and threadEnded() looks the id up in a registry, so a backend already
 * gone is skipped.
 */
#include "server/engine/ThreadLinks.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

namespace {

std::mutex registryMutex;
std::unordered_map<quint64, ThreadLinks*> liveLinks;
std::atomic<quint64> nextId{1};

// The backends this thread took a link from, told when the thread ends.
struct ThreadUse {
    std::vector<quint64> ids;
    ~ThreadUse()
    {
        for (const quint64 id : ids)
            ThreadLinks::threadEnded(id);
    }
};

thread_local ThreadUse threadUse;

} // namespace

ThreadLinks::ThreadLinks(Factory factory) : factory_(std::move(factory)), id_(nextId++)
{
    std::lock_guard lock(registryMutex);
    liveLinks.emplace(id_, this);
}

ThreadLinks::~ThreadLinks()
{
    {
        // Waits for any threadEnded() under way, and later ones no longer find the id.
        std::lock_guard lock(registryMutex);
        liveLinks.erase(id_);
    }
    std::lock_guard own(mutex_);
    links_.clear();
}

ThreadLink& ThreadLinks::current()
{
    const std::thread::id thread = std::this_thread::get_id();
    {
        std::lock_guard lock(mutex_);
        const auto found = links_.find(thread);
        if (found != links_.end())
            return *found->second;
    }
    // Made outside the lock, so a slow factory does not hold up other threads; no other thread
    // adds this key.
    std::unique_ptr<ThreadLink> link = factory_();
    ThreadLink& made = *link;
    {
        std::lock_guard lock(mutex_);
        links_.emplace(thread, std::move(link));
    }
    if (std::find(threadUse.ids.begin(), threadUse.ids.end(), id_) == threadUse.ids.end())
        threadUse.ids.push_back(id_);
    return made;
}

void ThreadLinks::reset()
{
    // Declared before the lock so that the link closes after the mutex is released.
    std::unique_ptr<ThreadLink> gone;
    std::lock_guard lock(mutex_);
    const auto found = links_.find(std::this_thread::get_id());
    if (found != links_.end()) {
        gone = std::move(found->second);
        links_.erase(found);
    }
}

void ThreadLinks::threadEnded(quint64 id)
{
    // Held through reset(), so the backend cannot be destroyed meanwhile.
    std::lock_guard lock(registryMutex);
    const auto live = liveLinks.find(id);
    if (live != liveLinks.end())
        live->second->reset();
}
