// Stand-in of the suite's Word merge library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/FuncionNoDisponible.h"

void CrearCombinacionWord(quintptr, Connection*, qint16, const char16_t*, const char16_t*, const char16_t*,
                          const char16_t*, const char16_t*, StringList*, bool, DataSet*, bool* cambiado)
{
    FuncionNoDisponible(__func__, cambiado);
}

void EliminarCombinacionWord(quintptr, Connection*, qint16, const char16_t*, const char16_t*, const char16_t*,
                             const char16_t*, const char16_t*, StringList*, bool* cambiado)
{
    FuncionNoDisponible(__func__, cambiado);
}

void EditarCombinacionWord(quintptr, Connection*, qint16, const char16_t*, const char16_t*, const char16_t*,
                           const char16_t*, const char16_t*, StringList*)
{
    FuncionNoDisponible(__func__);
}

void AbrirCombinacionWord(quintptr, Connection*, qint16, const char16_t*, const char16_t*, const char16_t*,
                          const char16_t*, qint32, StringList*, DataSet*)
{
    FuncionNoDisponible(__func__);
}
