// MessageBoxes: the program's three kinds of message box, on the system's
// message box with its buttons renamed, so they read the same whatever the
// language of Windows.
#pragma once

#include <windows.h>

#include <string>

namespace win {

// Title "DozadEravevUvadu", no icon, one button "Aceptar".
void ShowPlainMessage(HWND owner, const std::wstring& text);
// A failed operation: the same box with the error icon.
void ShowErrorMessage(HWND owner, const std::wstring& text);
// Title "Confirmación", buttons "&Si" and "&No"; true for Sí. Enter means Sí
// unless `noByDefault`.
bool AskYesNo(HWND owner, const std::wstring& text, bool noByDefault = false);

}  // namespace win
