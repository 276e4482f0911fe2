#pragma once

#include "platform/packet/FieldType.h"

#include <QString>

// A column of a desktop-database table, with the field type its declared type gives.
struct DesktopColumn {
    QString name;
    FieldType dataType = FieldType::String;
};
