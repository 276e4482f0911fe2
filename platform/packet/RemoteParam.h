#pragma once

#include "platform/core/Variant.h"
#include "platform/packet/FieldType.h"

#include <QString>

enum class ParamType { Unknown, Input, Output, InputOutput, Result };

// A statement parameter as it travels to the server: Null binds SQL NULL.
struct RemoteParam {
    QString name;
    FieldType dataType = FieldType::Unknown;
    ParamType paramType = ParamType::Input;
    Variant value = Variant::null();
};
