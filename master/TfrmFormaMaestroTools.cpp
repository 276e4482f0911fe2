/*
 * Has TFrmGnUpdate build the update structure of the master dataset into Lista; without a master
 * dataset Lista is left as it was.
 */
#include "master/TfrmFormaMaestro.h"

#include "lookup/TVXDBQbe.h"
#include "master/TCursorAlTerminar.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"
#include "services/TFrmGnUpdate.h"

void TfrmFormaMaestro::GenerarEstructuraActualizacion()
{
    // Declared first, so it is destroyed last.
    const TCursorAlTerminar cursor(this);
    if (Application* application = Application::of(this))
        application->setCursor(crDefault);
    const TFrmGnUpdate estructura(this);
    if (const ::DataSet* maestro = DatasetMaestro())
        estructura.PLsGn_GenerarEstructura(*maestro, Lista, DBQbe1->SQLUpperCase());
}
