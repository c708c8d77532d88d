#include "winapp/MessageBoxes.h"

#include "winapp/WinText.h"

namespace win {
namespace {

// The hook lives only while one box opens, on this thread; nested boxes
// (none today) would each install their own.
thread_local HHOOK renameHook = nullptr;

LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (lstrcmpW(className, L"#32770") == 0) {
      if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"Aceptar");
      if (HWND yes = GetDlgItem(box, IDYES)) SetWindowTextW(yes, L"&Si");
      if (HWND no = GetDlgItem(box, IDNO)) SetWindowTextW(no, L"&No");
      const HHOOK hook = renameHook;
      renameHook = nullptr;
      UnhookWindowsHookEx(hook);
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  }
  return CallNextHookEx(renameHook, code, wParam, lParam);
}

int Show(HWND owner, const std::wstring& text, const wchar_t* title, UINT type) {
  renameHook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text.c_str(), title, type | MB_SETFOREGROUND);
  if (renameHook) {
    UnhookWindowsHookEx(renameHook);
    renameHook = nullptr;
  }
  return answer;
}

}  // namespace

void ShowPlainMessage(HWND owner, const std::wstring& text) { Show(owner, text, kAppTitle, MB_OK); }

void ShowErrorMessage(HWND owner, const std::wstring& text) {
  Show(owner, text, kAppTitle, MB_OK | MB_ICONERROR);
}

bool AskYesNo(HWND owner, const std::wstring& text, bool noByDefault) {
  const UINT defaultButton = noByDefault ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
  return Show(owner, text, L"Confirmación", MB_YESNO | MB_ICONQUESTION | defaultButton) == IDYES;
}

}  // namespace win
