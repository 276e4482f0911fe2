// Stand-in of the suite's graphs library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/FuncionNoDisponible.h"

void FGenerarGrafica(quintptr, Connection*, DataSet*, const char16_t*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}

void FEditarGraficaDinamica(quintptr, Connection*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}

void FEliminarGraficaDinamica(quintptr, Connection*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}

void FAbrirGraficaDinamica(quintptr, Connection*, qint32, const char16_t*, DataSet*)
{
    FuncionNoDisponible(__func__);
}
