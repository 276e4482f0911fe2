#pragma once

#include "platform/core/Variant.h"

#include <QList>
#include <QString>
#include <utility>

class SClientDataSet;

// A lookup through a form's scratch dataset: close it, give it the statement, set its parameters
// by name and open it on the first row.
class ConsultaTemporal {
public:
    static void Abrir(SClientDataSet& Temporal, const QString& Sentencia,
                      const QList<std::pair<QString, Variant>>& Valores = {});
};
