#pragma once

// Included by the one source of a stand-in library: its record of the last call and the export
// through which the tests read it.
#include "siblings/LlamadaHermana.h"

namespace {

LlamadaHermana& ultimaLlamada()
{
    static LlamadaHermana llamada;
    return llamada;
}

// Keeps the call. Nothing was saved, so a library's "entries changed" answer is false.
template <typename... Tipos>
void RegistrarLlamada(const char* exportacion, bool* cambiado, Tipos... argumentos)
{
    if (cambiado)
        *cambiado = false;
    LlamadaHermana& llamada = ultimaLlamada();
    llamada.Llamadas += 1;
    llamada.Exportacion = QLatin1String(exportacion);
    llamada.Argumentos = {VQu::TextoArgumento(argumentos)...};
}

} // namespace

const LlamadaHermana* VQuUltimaLlamada()
{
    return &ultimaLlamada();
}
