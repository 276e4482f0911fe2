/*
 * Finds the application at construction; the guarded pointer skips the reset once it is gone.
 */
#include "master/TCursorAlTerminar.h"

TCursorAlTerminar::TCursorAlTerminar(const QObject* Componente) : aplicacion_(Application::of(Componente)) {}

TCursorAlTerminar::~TCursorAlTerminar()
{
    if (aplicacion_)
        aplicacion_->setCursor(crDefault);
}
