/*
 * Spaces out event processing; the first call runs at once, its timer being unset.
 */
#include "services/TProcesarMensajes.h"

#include <QCoreApplication>

bool TProcesarMensajes::Procesar()
{
    if (FUltima.isValid() && FUltima.elapsed() < IntervaloMs)
        return false;
    QCoreApplication::processEvents();
    FUltima.start();
    return true;
}
