#pragma once

#include <QString>
#include <optional>

// The result of the document-storage services, shared by both of their interfaces (XML type
// "T_SALIDA"); T_SALIDA is its element. A property without a value is not specified and is not
// sent.
struct T_SALIDA2 {
    std::optional<int> CODIGO_SALIDA;
    std::optional<QString> DESCRIPCION_SALIDA;
};
struct T_SALIDA : T_SALIDA2 {};
