#pragma once

#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// What one thread holds of a backend: its connections.
class ThreadLink {
public:
    virtual ~ThreadLink() = default;
};

// The links of one backend, one per thread: neither Qt's SQL connections nor libpq's may be used by
// two threads. A thread's link is made on its first use and closed when the thread ends or the
// backend goes, whichever comes first.
class ThreadLinks {
public:
    using Factory = std::function<std::unique_ptr<ThreadLink>()>;

    explicit ThreadLinks(Factory factory);
    ~ThreadLinks();
    ThreadLinks(const ThreadLinks&) = delete;
    ThreadLinks& operator=(const ThreadLinks&) = delete;

    // This thread's link; the factory's failure reaches the caller and leaves no link behind.
    ThreadLink& current();
    // Drops this thread's link, so that the next use opens a fresh one.
    void reset();

    // Called when a thread that used the links of id ends.
    static void threadEnded(quint64 id);

private:
    Factory factory_;
    quint64 id_;
    std::mutex mutex_;
    std::map<std::thread::id, std::unique_ptr<ThreadLink>> links_;
};

// Typed access for a backend whose links are all of one class.
template <class Link>
class ThreadLinksOf {
public:
    explicit ThreadLinksOf(std::function<std::unique_ptr<Link>()> factory)
        : links_([factory = std::move(factory)]() -> std::unique_ptr<ThreadLink> { return factory(); })
    {
    }
    Link& current() { return static_cast<Link&>(links_.current()); }
    void reset() { links_.reset(); }

private:
    ThreadLinks links_;
};
