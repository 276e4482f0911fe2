#pragma once

#include "platform/core/Exceptions.h"

#include <QString>
#include <functional>

// The text of the error operation raises, or "(sin error)" when it raises none, so that a test
// comparing messages shows an operation that went through as plainly as a wrong message.
inline QString failureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("(sin error)");
}
