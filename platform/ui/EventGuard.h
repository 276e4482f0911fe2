#pragma once

#include <QObject>
#include <QPointer>
#include <concepts>
#include <functional>
#include <utility>

// The one door between Qt's event loop and the module's handlers. Nothing the module raises may
// cross into Qt, so every handler reached from the loop runs through here: EAbort ends it
// silently, any other exception goes to the application of the owner.
class EventGuard {
public:
    EventGuard() = delete;

    // True when the handler ran to its end.
    static bool run(const QObject* owner, const std::function<void()>& handler) noexcept;
};

// Wraps a handler for a Qt signal or callback so that it runs through the guard.
template <typename Callable>
auto guarded(const QObject* owner, Callable callable)
{
    return [owner = QPointer<QObject>(const_cast<QObject*>(owner)), callable = std::move(callable)](
               auto&&... args) mutable
        requires std::invocable<Callable&, decltype(args)...>
    {
        EventGuard::run(owner.data(), [&] { std::invoke(callable, std::forward<decltype(args)>(args)...); });
    };
}

// QObject::connect through the guard; the connection ends with the context object.
template <typename Sender, typename Signal, typename Callable>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context, Callable callable)
{
    return QObject::connect(sender, signal, context, guarded(context, std::move(callable)));
}
