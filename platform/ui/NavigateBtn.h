#pragma once

#include <QFlags>

// The buttons of a dataset navigator, one bit each, in the order the navigator lays them out.
enum NavigateBtn : unsigned {
    nbFirst = 0x001,
    nbPrior = 0x002,
    nbNext = 0x004,
    nbLast = 0x008,
    nbInsert = 0x010,
    nbDelete = 0x020,
    nbEdit = 0x040,
    nbPost = 0x080,
    nbCancel = 0x100,
    nbRefresh = 0x200,
    nbApplyUpdates = 0x400,
    nbCancelUpdates = 0x800,
};
using NavButtonSet = QFlags<NavigateBtn>;
Q_DECLARE_OPERATORS_FOR_FLAGS(NavButtonSet)
