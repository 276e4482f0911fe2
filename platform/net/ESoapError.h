#pragma once

#include "platform/core/Exceptions.h"

// A web service that could not be reached or gave no usable answer; the message says why, in
// Spanish.
VX_EXCEPTION(ESoapError, Exception);
