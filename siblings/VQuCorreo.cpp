// Stand-in of the suite's mail library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/RegistrarLlamada.h"

void FGenerarCorreo(quintptr ventana, Connection* conexion, const char16_t* programa, const char16_t* usuario,
                    const char16_t* claveSesion, const char16_t* comando)
{
    // No cambiado parameter exists here, so the second argument is null; the other arguments
    // follow in the order of the signature.
    RegistrarLlamada(__func__, nullptr, ventana, conexion, programa, usuario, claveSesion, comando);
}
