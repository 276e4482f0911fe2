/*
 * Packs a message box's options into one number: the lowest four bits choose the buttons, the next
 * four the icon, the next four the default button. For example 0x0124 is MB_YESNO with
 * MB_ICONQUESTION and MB_DEFBUTTON2. Each part holds a number, not independent bits, so apply its
 * mask before comparing.
 */
#pragma once

// The flags and answers of the Windows message box the system calls with numbers. The answers equal
// the modal results of the same buttons.
using MessageBoxFlags = unsigned;

inline constexpr MessageBoxFlags MB_OK = 0x0000;
inline constexpr MessageBoxFlags MB_OKCANCEL = 0x0001;
inline constexpr MessageBoxFlags MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr MessageBoxFlags MB_YESNOCANCEL = 0x0003;
inline constexpr MessageBoxFlags MB_YESNO = 0x0004;
inline constexpr MessageBoxFlags MB_RETRYCANCEL = 0x0005;
inline constexpr MessageBoxFlags MB_TYPEMASK = 0x000F;

inline constexpr MessageBoxFlags MB_ICONHAND = 0x0010;
inline constexpr MessageBoxFlags MB_ICONERROR = MB_ICONHAND;
inline constexpr MessageBoxFlags MB_ICONSTOP = MB_ICONHAND;
inline constexpr MessageBoxFlags MB_ICONQUESTION = 0x0020;
// Shares bits with MB_ICONHAND and MB_ICONQUESTION, so testing flags & MB_ICONQUESTION is also
// nonzero here; compare flags & MB_ICONMASK instead.
inline constexpr MessageBoxFlags MB_ICONEXCLAMATION = 0x0030;
inline constexpr MessageBoxFlags MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr MessageBoxFlags MB_ICONASTERISK = 0x0040;
inline constexpr MessageBoxFlags MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr MessageBoxFlags MB_ICONMASK = 0x00F0;

inline constexpr MessageBoxFlags MB_DEFBUTTON1 = 0x0000;
inline constexpr MessageBoxFlags MB_DEFBUTTON2 = 0x0100;
inline constexpr MessageBoxFlags MB_DEFBUTTON3 = 0x0200;
inline constexpr MessageBoxFlags MB_DEFMASK = 0x0F00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
