// Stand-in of the suite's mail library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/FuncionNoDisponible.h"

void FGenerarCorreo(quintptr, Connection*, const char16_t*, const char16_t*, const char16_t*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}
