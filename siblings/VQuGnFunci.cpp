// Stand-in of the suite's Word merge library.
#include "framework/data/TVSiblingExport.h"
#include "siblings/RegistrarLlamada.h"

// There is no forma in this family of calls; lista takes part instead, as a pointer that is passed
// on without being read here.
void CrearCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                          const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                          const char16_t* tituloForma, StringList* lista, bool soloConsulta, DataSet* dataSet,
                          bool* cambiado)
{
    // cambiado moves from last place to second, ahead of ventana; the rest keep the order of the
    // signature.
    RegistrarLlamada(__func__, cambiado, ventana, conexion, empresa, programa, usuario, claveSesion, nombreForma,
                     tituloForma, lista, soloConsulta, dataSet);
}

// Has the creating call's parameters except soloConsulta and dataSet, and still hands cambiado on.
void EliminarCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                             const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                             const char16_t* tituloForma, StringList* lista, bool* cambiado)
{
    RegistrarLlamada(__func__, cambiado, ventana, conexion, empresa, programa, usuario, claveSesion, nombreForma,
                     tituloForma, lista);
}

void EditarCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                           const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                           const char16_t* tituloForma, StringList* lista)
{
    // The null stands where the two calls above pass cambiado, since editing has no such
    // parameter.
    RegistrarLlamada(__func__, nullptr, ventana, conexion, empresa, programa, usuario, claveSesion, nombreForma,
                     tituloForma, lista);
}

// entrada takes the place that tituloForma has in the other three calls, so a title is not passed
// on from here.
void AbrirCombinacionWord(quintptr ventana, Connection* conexion, qint16 empresa, const char16_t* programa,
                          const char16_t* usuario, const char16_t* claveSesion, const char16_t* nombreForma,
                          qint32 entrada, StringList* lista, DataSet* dataSet)
{
    RegistrarLlamada(__func__, nullptr, ventana, conexion, empresa, programa, usuario, claveSesion, nombreForma,
                     entrada, lista, dataSet);
}
