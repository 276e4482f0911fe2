#pragma once

#include "platform/packet/UpdateError.h"

#include <vector>

// The answer to an apply. When more rows failed than the caller allowed, the server rolled the
// whole apply back: rolledBack is then set and no row of the delta was written.
struct ApplyResult {
    std::vector<UpdateError> errors;
    bool rolledBack = false;
};
