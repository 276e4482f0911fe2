// Stand-in of the suite's note printing.
#include "framework/data/TVSiblingExport.h"
#include "siblings/FuncionNoDisponible.h"

void PImprimirNota(quintptr, Connection*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                   const char16_t*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}
