// Stand-in of the suite's report manager.
#include "framework/data/TVSiblingExport.h"
#include "siblings/FuncionNoDisponible.h"

void MostrarPantalla()
{
    FuncionNoDisponible(__func__);
}
