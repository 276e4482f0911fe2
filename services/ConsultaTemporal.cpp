/*
 * Runs successive lookups through one dataset: each call closes it first, so the rows of the
 * previous lookup are no longer available afterwards.
 */
#include "services/ConsultaTemporal.h"

#include "framework/data/SClientDataSet.h"
#include "platform/db/Param.h"

void ConsultaTemporal::Abrir(SClientDataSet& Temporal, const QString& Sentencia,
                             const QList<std::pair<QString, Variant>>& Valores)
{
    Temporal.close();
    Temporal.setCommandText(Sentencia);
    for (const auto& [nombre, valor] : Valores)
        Temporal.params().paramByName(nombre).setValue(valor);
    Temporal.open();
}
