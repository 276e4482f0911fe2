#pragma once

// The kind of change a delta row carries, in the original platform's order.
enum class UpdateKind { Modify, Insert, Delete };
