#pragma once

#include <utility>

// Runs a function when the scope is left, by return or by exception: temporary states of a
// dataset must be restored whatever an event handler raises.
template <typename Function>
class ScopeExit {
public:
    explicit ScopeExit(Function function) : function_(std::move(function)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { function_(); }

private:
    Function function_;
};
