#pragma once

#include "server/engine/Provider.h"

#include <QString>
#include <vector>

// The providers the module's client datasets name, with the statements their clients expect.
class ProviderCatalog {
public:
    static const std::vector<Provider>& providers();
    // Case-blind; nullptr for an unknown name.
    static const Provider* find(const QString& name);
};
