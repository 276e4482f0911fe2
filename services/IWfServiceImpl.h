#pragma once

#include "platform/core/Variant.h"

#include <QString>

// The workflow interface a master form implements for a form opened from a task of the suite's
// workflow. Operations 7 to 13 have no meaning in this module: the master form accepts them and
// does nothing.
class IWfServiceImpl {
public:
    virtual ~IWfServiceImpl() = default;

    virtual void CargarPanelWorkFlow(const Variant& CasCont) = 0;
    virtual void FlujoDeRegistroExistente(const Variant& Flujo) = 0;
    virtual void AplicarModosCampos(int Flujo, int Proceso) = 0;
    virtual void CargarValoresCaso() = 0;
    virtual void EstablecerProceso(const Variant& Proceso) = 0;
    virtual void DerechosDocumento(int Flujo, int Proceso, bool& Eliminar, bool& Cargar, bool& Leer, bool& Ver,
                                   bool& TieneDocumento) = 0;
    virtual void AsignarTextoFlujo(const QString& Texto) = 0;
    virtual void AsignarCodigoFlujo(int Codigo) = 0;
    virtual void AsignarTextoProceso(const QString& Texto) = 0;
    virtual void AsignarCodigoProceso(int Codigo) = 0;
    virtual void AsignarTextoTarea(const QString& Texto) = 0;
    virtual void AsignarCodigoTarea(int Codigo) = 0;
    virtual void AsignarParametro(const QString& Nombre, int Valor) = 0;
    virtual Variant ObtenerCasCont() = 0;
    virtual int BuscarTareaDependiente(int CasCont) = 0;
    virtual void AplicarReglasTransicion(const QString& Filtro, bool& Existen, QString& Condicion) = 0;
};
