#pragma once

// CalcFields and Filter are the temporary states in which calculated fields are computed and
// candidate records are offered to the filter.
enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };
