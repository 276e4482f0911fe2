#pragma once

#include "platform/core/Variant.h"

#include <vector>

class ClientDataSet;

// Opens DataSet with its parameters set, in the order of its parameter list, from Values (a Null or
// Empty value leaves its parameter as it was), and leaves it on its first record. An open dataset
// whose parameters already hold the same values is not read again. Raises when an input parameter
// is still unassigned ("No se ha asignado el parámetro %d de la consulta %s"), for more values
// than parameters and for a value of the wrong type; the dataset is then closed.
void AbrirConsultaParametros(ClientDataSet& DataSet, const std::vector<Variant>& Values);

// True when every value is neither Null nor Empty and equals the parameter at its index; False for
// no values at all.
bool ParametrosIguales(const ClientDataSet& DataSet, const std::vector<Variant>& Values);
