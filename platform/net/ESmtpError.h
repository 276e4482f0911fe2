#pragma once

#include "platform/core/Exceptions.h"

// A mail that could not be sent, or a server that could not be reached; the message says why, in
// Spanish.
VX_EXCEPTION(ESmtpError, Exception);
