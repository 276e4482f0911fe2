#pragma once

#include "platform/ui/DialogPrompt.h"

// Whoever answers the module's questions: the screen in the running program, a script in tests.
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual DialogAnswer respond(const DialogPrompt& prompt) = 0;
};
