// Stand-in of the suite's note printing: it takes the call and keeps what it was given.
#include "siblings/VQuNota.h"

#include "framework/data/TVSiblingExport.h"

namespace {

VQuNotaLlamada& ultima()
{
    static VQuNotaLlamada llamada;
    return llamada;
}

} // namespace

void PImprimirNota(quintptr ventana, Connection* conexion, const char16_t* usuario, const char16_t* nombreForma,
                   const char16_t* nombreCampo, const char16_t* valorClave, const char16_t* alias,
                   const char16_t* comando)
{
    VQuNotaLlamada& llamada = ultima();
    llamada = {llamada.Llamadas + 1,      ventana,
               conexion,                  VQu::TextoDe(usuario),
               VQu::TextoDe(nombreForma), VQu::TextoDe(nombreCampo),
               VQu::TextoDe(valorClave),  VQu::TextoDe(alias),
               VQu::TextoDe(comando)};
}

const VQuNotaLlamada* VQuNotaUltimaLlamada()
{
    return &ultima();
}
