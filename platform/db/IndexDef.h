#pragma once

#include <QString>

enum IndexOption : unsigned {
    IxPrimary = 1u << 0,
    IxUnique = 1u << 1,
};

// An index as the dataset describes it; fields are separated by ";".
struct IndexDef {
    QString name;
    QString fields;
    unsigned options = 0;
};
