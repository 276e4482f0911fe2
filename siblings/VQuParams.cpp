// Stand-in of the suite's product parameters library. It runs on the way to every web link and has
// nothing to set here, so it says nothing.
#include "framework/data/TVSiblingExport.h"

void SetParams(const char16_t*) {}
