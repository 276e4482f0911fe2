#pragma once

// The kinds of message dialog; each has its own icon and caption.
enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
