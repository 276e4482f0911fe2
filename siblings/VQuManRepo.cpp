// Stand-in of the suite's report manager.
#include "framework/data/TVSiblingExport.h"
#include "siblings/RegistrarLlamada.h"

void MostrarPantalla()
{
    RegistrarLlamada(__func__, nullptr);
}
