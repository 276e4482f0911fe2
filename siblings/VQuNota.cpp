// Stand-in of the suite's note printing.
#include "framework/data/TVSiblingExport.h"
#include "siblings/RegistrarLlamada.h"

void PImprimirNota(quintptr ventana, Connection* conexion, const char16_t* usuario, const char16_t* nombreForma,
                   const char16_t* nombreCampo, const char16_t* valorClave, const char16_t* alias,
                   const char16_t* comando)
{
    // The eight arguments go on in the order of the signature. The null comes before them because
    // printing has no cambiado, and there is no programa here.
    RegistrarLlamada(__func__, nullptr, ventana, conexion, usuario, nombreForma, nombreCampo, valorClave, alias,
                     comando);
}
