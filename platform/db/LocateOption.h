/*
 * Search flags on separate bits, so both can be set at once: 1 | 2 = 3.
 */
#pragma once

#include <QFlags>

enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)
