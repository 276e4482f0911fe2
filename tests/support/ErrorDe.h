#pragma once

#include "platform/core/Exceptions.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

// The message of the error operacion raises; a test failure, and an empty text, when it raises none.
inline QString errorDe(const std::function<void()>& operacion)
{
    try {
        operacion();
    } catch (const Exception& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}
