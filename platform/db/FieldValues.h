#pragma once

#include "platform/core/Variant.h"

// How the cached datasets compare the values of a column: Null and Empty are one "no value", which
// sorts first; texts compare by code unit.
namespace FieldValues {

// Both without a value, or of the same type and equal: a change from 5 to 5.0 is a change.
bool same(const Variant& a, const Variant& b);
// Negative, zero or positive, as for an ascending index.
int compare(const Variant& a, const Variant& b);

} // namespace FieldValues
