// Stand-in of the suite's update of local programs. It runs before every program link starts, and
// there is nothing to update in this installation, so it says nothing.
#include "framework/data/TVSiblingExport.h"

void actprogserv(const char16_t*, const char16_t*, const char16_t*) {}
