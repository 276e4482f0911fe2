#pragma once

#include <QFlags>

// The buttons of a message dialog. The dialog shows them in this order, whatever order the caller
// lists them in, as the original does.
enum MsgDlgBtn : unsigned {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
};
using MsgDlgButtons = QFlags<MsgDlgBtn>;
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)
