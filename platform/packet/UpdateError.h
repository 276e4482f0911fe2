#pragma once

#include "platform/core/Variant.h"

#include <QString>
#include <vector>

// A delta row the server refused. currentValues, when the server could read them, hold the row as it
// now stands on the server (one value per delta column, Empty where unknown); empty otherwise.
struct UpdateError {
    int row = 0;
    QString message;
    std::vector<Variant> currentValues;
};
