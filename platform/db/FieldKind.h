/*
 * Tells where a field's value comes from; Field counts every kind except Data as calculated.
 */
#pragma once

enum class FieldKind { Data, Calculated, Lookup };
