// Stand-in of the suite's dynamic reports library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/FuncionNoDisponible.h"

void CrearReporteDinamico(quintptr, QWidget*, Connection*, qint16, const char16_t*, const char16_t*,
                          const char16_t*, const char16_t*, const char16_t*, bool, DataSet*, const char16_t*,
                          bool* cambiado)
{
    FuncionNoDisponible(__func__, cambiado);
}

void EliminarReporteDinamico(quintptr, QWidget*, Connection*, qint16, const char16_t*, const char16_t*,
                             const char16_t*, const char16_t*, const char16_t*, bool* cambiado)
{
    FuncionNoDisponible(__func__, cambiado);
}

void EditarReporteDinamico(quintptr, QWidget*, Connection*, qint16, const char16_t*, const char16_t*,
                           const char16_t*, const char16_t*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}

void AbrirReporteDinamico(quintptr, QWidget*, Connection*, qint16, const char16_t*, const char16_t*,
                          const char16_t*, const char16_t*, qint32, DataSet*, const char16_t*)
{
    FuncionNoDisponible(__func__);
}
