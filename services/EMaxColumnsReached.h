#pragma once

#include "platform/core/Exceptions.h"

// An export with more columns than the spreadsheet takes.
VX_EXCEPTION(EMaxColumnsReached, Exception);
