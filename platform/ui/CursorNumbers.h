#pragma once

// Screen cursors by the original numbers. The system stores its own cursors under positive numbers
// (the help cursor is number 5), so the standard ones keep their negative values.
using CursorNumber = int;

inline constexpr CursorNumber crDefault = 0;
inline constexpr CursorNumber crNone = -1;
inline constexpr CursorNumber crArrow = -2;
inline constexpr CursorNumber crCross = -3;
inline constexpr CursorNumber crIBeam = -4;
inline constexpr CursorNumber crSizeNESW = -6;
inline constexpr CursorNumber crSizeNS = -7;
inline constexpr CursorNumber crSizeNWSE = -8;
inline constexpr CursorNumber crSizeWE = -9;
inline constexpr CursorNumber crUpArrow = -10;
inline constexpr CursorNumber crHourGlass = -11;
inline constexpr CursorNumber crDrag = -12;
inline constexpr CursorNumber crNoDrop = -13;
inline constexpr CursorNumber crHSplit = -14;
inline constexpr CursorNumber crVSplit = -15;
inline constexpr CursorNumber crMultiDrag = -16;
inline constexpr CursorNumber crSQLWait = -17;
inline constexpr CursorNumber crNo = -18;
inline constexpr CursorNumber crAppStart = -19;
inline constexpr CursorNumber crHelp = -20;
inline constexpr CursorNumber crHandPoint = -21;
inline constexpr CursorNumber crSizeAll = -22;
