#pragma once

#include "platform/core/Exceptions.h"

// A frame that is not what the wire protocol defines, or a connection that broke mid-call. To the
// caller it is a failed server call like any other, hence its base.
VX_EXCEPTION(EProtocolError, EOleError);
