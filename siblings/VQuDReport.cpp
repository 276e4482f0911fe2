// Stand-in of the suite's dynamic reports library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/RegistrarLlamada.h"

// Creates nothing in this body. cambiado is passed on as received, without being read, written or
// tested for null here.
void CrearReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                          const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                          const char16_t* nombreForma, const char16_t* tituloForma, bool soloConsulta,
                          DataSet* dataSet, const char16_t* comando, bool* cambiado)
{
    // __func__ passes this function's bare name, so renaming the function also changes the name
    // handed on. cambiado, last in the signature, moves to second place.
    RegistrarLlamada(__func__, cambiado, ventana, forma, conexion, empresa, programa, usuario, claveSesion,
                     nombreForma, tituloForma, soloConsulta, dataSet, comando);
}

// Takes cambiado like the creating call, but has no soloConsulta, dataSet or comando to pass on.
void EliminarReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                             const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                             const char16_t* nombreForma, const char16_t* tituloForma, bool* cambiado)
{
    RegistrarLlamada(__func__, cambiado, ventana, forma, conexion, empresa, programa, usuario, claveSesion,
                     nombreForma, tituloForma);
}

// Without cambiado, a caller gets no result back through the parameters.
void EditarReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                           const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                           const char16_t* nombreForma, const char16_t* tituloForma)
{
    // The null holds the place where creating and deleting pass cambiado, which keeps ventana
    // third.
    RegistrarLlamada(__func__, nullptr, ventana, forma, conexion, empresa, programa, usuario, claveSesion,
                     nombreForma, tituloForma);
}

// Takes entrada and no nombreForma, so its arguments do not line up with those of the editing
// call.
void AbrirReporteDinamico(quintptr ventana, QWidget* forma, Connection* conexion, qint16 empresa,
                          const char16_t* programa, const char16_t* usuario, const char16_t* claveSesion,
                          const char16_t* tituloForma, qint32 entrada, DataSet* dataSet, const char16_t* comando)
{
    RegistrarLlamada(__func__, nullptr, ventana, forma, conexion, empresa, programa, usuario, claveSesion,
                     tituloForma, entrada, dataSet, comando);
}
