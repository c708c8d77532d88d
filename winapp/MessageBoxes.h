// MessageBoxes: the program's three kinds of message box. The plain and error
// boxes are the system's, with their buttons renamed so they read the same
// whatever the language of Windows. The question is a box of our own: the
// system box wraps lines longer than it likes, and the questions' fixed lines
// ("!!! I M P O R T A N T E !!!") must be seen whole.
#pragma once

#include <windows.h>

#include <string>

namespace win {

// Title "DozadEravevUvadu", no icon, one button "Aceptar".
void ShowPlainMessage(HWND owner, const std::wstring& text);
// A failed operation: the same box with the error icon.
void ShowErrorMessage(HWND owner, const std::wstring& text);
// Title "Confirmación", the question icon, each line of `text` whole (the box
// is as wide as the longest), buttons "&Si" and "&No"; true for Sí. Enter
// means Sí unless `noByDefault`. Escape and the close box do nothing: as in
// the system's Yes/No box, only an answer closes it.
bool AskYesNo(HWND owner, const std::wstring& text, bool noByDefault = false);

}  // namespace win
