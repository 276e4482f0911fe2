// Stand-in of the suite's graphs library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/RegistrarLlamada.h"

// dataSet comes before programa here, while FAbrirGraficaDinamica takes it last.
void FGenerarGrafica(quintptr ventana, Connection* conexion, DataSet* dataSet, const char16_t* programa,
                     const char16_t* usuario)
{
    RegistrarLlamada(__func__, nullptr, ventana, conexion, dataSet, programa, usuario);
}

void FEditarGraficaDinamica(quintptr ventana, Connection* conexion, const char16_t* programa)
{
    // Editing and deleting pass on the same arguments, so only the name from __func__ tells the
    // two calls apart.
    RegistrarLlamada(__func__, nullptr, ventana, conexion, programa);
}

void FEliminarGraficaDinamica(quintptr ventana, Connection* conexion, const char16_t* programa)
{
    RegistrarLlamada(__func__, nullptr, ventana, conexion, programa);
}

void FAbrirGraficaDinamica(quintptr ventana, Connection* conexion, qint32 entrada, const char16_t* programa,
                           DataSet* dataSet)
{
    // entrada goes before programa, as in the signature, and null again fills the second place.
    RegistrarLlamada(__func__, nullptr, ventana, conexion, entrada, programa, dataSet);
}
