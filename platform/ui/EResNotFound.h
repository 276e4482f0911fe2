#pragma once

#include "platform/core/Exceptions.h"

// A glyph or cursor asked for by a resource name the module does not carry.
VX_EXCEPTION(EResNotFound, Exception);
