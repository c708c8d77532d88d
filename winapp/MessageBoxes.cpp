/*
 * Shows the program's message boxes. Plain and error boxes go through MessageBoxW under the
 * program's title, with a one-shot CBT hook that changes the OK button's caption. Yes/no questions
 * use a dialog built here from an in-memory template without controls. At WM_INITDIALOG the icon,
 * text and buttons are created in pixels for the dialog's dpi, in the system message font, and the
 * box is sized around the measured text and centred over its owner. AskYesNo owns the font made
 * for the box and deletes it after the dialog closes.
 */
#include "winapp/MessageBoxes.h"

#include <algorithm>
#include <vector>

#include "winapp/Dpi.h"
#include "winapp/WinText.h"

namespace win {
namespace {

// The hook lives only while one box opens, on this thread; nested boxes
// (none today) would each install their own.
thread_local HHOOK renameHook = nullptr;

// HCBT_ACTIVATE comes just before a window is activated, and the first window of the standard
// dialog class is taken to be the box. There the hook removes itself, clearing renameHook first so
// that Show does not remove it a second time, and later windows are left alone.
LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (lstrcmpW(className, L"#32770") == 0) {
      if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"Aceptar");
      const HHOOK hook = renameHook;
      renameHook = nullptr;
      UnhookWindowsHookEx(hook);
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  }
  return CallNextHookEx(renameHook, code, wParam, lParam);
}

int Show(HWND owner, const std::wstring& text, const wchar_t* title, UINT type) {
  // The hook covers this thread only and is set just before the box; if the box never triggered
  // it, it is removed after MessageBoxW returns.
  renameHook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text.c_str(), title, type | MB_SETFOREGROUND);
  if (renameHook) {
    UnhookWindowsHookEx(renameHook);
    renameHook = nullptr;
  }
  return answer;
}

// The question box's design, in pixels at 96 dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;        // between the icon and the text
constexpr int kButtonsGap = 16;     // between the text and the buttons
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonSpacing = 7;
constexpr int kTextSlack = 2;       // so that rounding never brings a wrap back
constexpr DWORD kQuestionStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kQuestionExStyle = WS_EX_DLGMODALFRAME;

// Passed to QuestionProc as the init parameter. `text` is a reference, so the caller's string must
// outlive the dialog, and BuildQuestion fills `font` for the caller to delete.
struct QuestionBox {
  const std::wstring& text;
  bool noByDefault;
  HFONT font = nullptr;
};

// A dialog template without controls: they are made at WM_INITDIALOG in pixels.
std::vector<WORD> EmptyQuestionTemplate() {
  // The zeroed header leaves the control count, position and size at 0; the size is set in
  // BuildQuestion. Without DS_SETFONT, no font fields follow the title.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = kQuestionStyle;
  header->dwExtendedStyle = kQuestionExStyle;
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard dialog class
  for (const wchar_t* c = L"Confirmación"; *c; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

// The font of the system's message boxes, at the box's dpi.
HFONT MessageFont(UINT dpi) {
  using ForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  // SystemParametersInfoForDpi is looked up at run time because older systems lack it; failing
  // that, the metrics for the system dpi are used. When both fail the result is null and the
  // controls keep their default font. The caller owns the returned font.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto forDpi = user32 ? reinterpret_cast<ForDpiFn>(reinterpret_cast<void*>(
                                   GetProcAddress(user32, "SystemParametersInfoForDpi")))
                             : nullptr;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if ((forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) ||
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return CreateFontIndirectW(&metrics.lfMessageFont);
  return nullptr;
}

// The size `text` takes in `font` with every line whole.
SIZE TextSize(HWND window, HFONT font, const std::wstring& text) {
  // With a zero-width rectangle and no DT_WORDBREAK, DT_CALCRECT gives the width of the longest
  // line and the height of all the lines.
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void BuildQuestion(HWND dialog, QuestionBox& box) {
  const UINT dpi = WindowDpi(dialog);
  const auto px = [dpi](int design) { return Scale(design, dpi); };
  box.font = MessageFont(dpi);
  const auto setFont = [&box](HWND control) {
    if (box.font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
  };
  HINSTANCE instance = GetModuleHandleW(nullptr);

  // Worked at 96 dpi, where design pixels stay as they are, for a one-line text of 200 by 15:
  // textWidth 202, contentHeight 32, textLeft 56, buttonsWidth 157, clientWidth max(258, 157) + 12
  // = 270, buttonsTop 60, clientHeight 95.
  const SIZE text = TextSize(dialog, box.font, box.text);
  const int textWidth = text.cx + px(kTextSlack);
  const int contentHeight = std::max<int>(px(kIconSize), text.cy);
  const int textLeft = px(kMargin + kIconSize + kIconGap);
  const int buttonsWidth = px(2 * kButtonWidth + kButtonSpacing);
  const int clientWidth = std::max(textLeft + textWidth, buttonsWidth) + px(kMargin);
  const int buttonsTop = px(kMargin) + contentHeight + px(kButtonsGap);
  const int clientHeight = buttonsTop + px(kButtonHeight) + px(kMargin);

  // The text is centred in the content height, 8 pixels down in the example ((32 - 15) / 2).
  // SS_LEFTNOWORDWRAP keeps the measured lines from wrapping.
  HWND icon = CreateWindowExW(0, L"Static", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, px(kMargin),
                              px(kMargin), px(kIconSize), px(kIconSize), dialog, nullptr, instance,
                              nullptr);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_QUESTION)), 0);
  // The id of the system box's text, for whoever reads the box from outside.
  HWND label = CreateWindowExW(
      0, L"Static", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
      textLeft, px(kMargin) + (contentHeight - text.cy) / 2, textWidth, text.cy, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(0xFFFF)), instance, nullptr);
  setFont(label);

  // The buttons are right-aligned: with the example's width of 270, Yes starts at 101 and No at
  // 101 + 82 = 183.
  const int yesLeft = clientWidth - px(kMargin) - buttonsWidth;
  const struct {
    int id;
    const wchar_t* caption;
    int left;
  } buttons[] = {{IDYES, L"&Si", yesLeft},
                 {IDNO, L"&No", yesLeft + px(kButtonWidth + kButtonSpacing)}};
  // The default answer gets BS_DEFPUSHBUTTON, DM_SETDEFID for Enter, and the focus.
  const int defaultId = box.noByDefault ? IDNO : IDYES;
  for (const auto& b : buttons) {
    const DWORD kind = b.id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND button = CreateWindowExW(0, L"Button", b.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind,
                                  b.left, buttonsTop, px(kButtonWidth), px(kButtonHeight), dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), instance,
                                  nullptr);
    setFont(button);
  }
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
  SetFocus(GetDlgItem(dialog, defaultId));
  // A greyed Close item, together with QuestionProc ignoring IDCANCEL and WM_CLOSE, leaves Yes and
  // No as the only ways out.
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

  // Centred over its owner, as the system box stands, and whole on the screen.
  const SIZE outer = OuterSize(clientWidth, clientHeight, kQuestionStyle, kQuestionExStyle, dpi);
  RECT around{};
  HWND owner = GetWindow(dialog, GW_OWNER);
  // With no visible owner, or no rectangle for it, the box is centred on the work area instead.
  if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &around))
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  const int left = (around.left + around.right - outer.cx) / 2;
  const int top = (around.top + around.bottom - outer.cy) / 2;
  const RECT placed = KeepInWorkArea(RECT{left, top, left + outer.cx, top + outer.cy});
  // The box is placed without activation and then brought to the foreground.
  SetWindowPos(dialog, HWND_TOP, placed.left, placed.top, outer.cx, outer.cy, SWP_NOACTIVATE);
  SetForegroundWindow(dialog);
}

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      BuildQuestion(dialog, *reinterpret_cast<QuestionBox*>(lParam));
      return FALSE;  // the focus is on the default answer already
    case WM_COMMAND:
      if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO) EndDialog(dialog, LOWORD(wParam));
      return TRUE;  // IDCANCEL (Escape) included: only an answer closes the box
    case WM_CLOSE:
      return TRUE;
  }
  // Messages not handled here return FALSE so the dialog manager handles them.
  return FALSE;
}

}  // namespace

void ShowPlainMessage(HWND owner, const std::wstring& text) { Show(owner, text, kAppTitle, MB_OK); }

void ShowErrorMessage(HWND owner, const std::wstring& text) {
  Show(owner, text, kAppTitle, MB_OK | MB_ICONERROR);
}

bool AskYesNo(HWND owner, const std::wstring& text, bool noByDefault) {
  QuestionBox box{text, noByDefault};
  const std::vector<WORD> dialogTemplate = EmptyQuestionTemplate();
  // Gives the sound of the system's question box, which this dialog replaces.
  MessageBeep(MB_ICONQUESTION);
  // The call returns only when the box closes, so `box` and the template outlive it. A failed
  // dialog returns -1, which is not IDYES and so counts as No.
  const INT_PTR answer = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
      owner, QuestionProc, reinterpret_cast<LPARAM>(&box));
  if (box.font) DeleteObject(box.font);
  return answer == IDYES;
}

}  // namespace win
