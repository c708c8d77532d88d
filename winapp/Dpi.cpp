/*
 * Finds the dpi a window is shown at and turns 96-dpi design pixels into rectangles and outer
 * window sizes. It uses the per-monitor user32 functions when they exist, and otherwise falls back
 * to the system dpi and to AdjustWindowRectEx. KeepInWorkArea then slides a placed rectangle onto
 * the nearest monitor's work area.
 */
#include "winapp/Dpi.h"

namespace win {
namespace {

template <typename Function>
Function User32Function(const char* name) {
  // GetModuleHandleW does not load the module, and a missing export name yields nullptr.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
  if (screen) ReleaseDC(nullptr, screen);
  // A failed screen DC or a nonpositive reading falls back to 96.
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // The static looks the function up once per process; the pointer may stay null.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    // A zero answer, as for an invalid window, also falls through to the system dpi.
    if (dpi != 0) return dpi;
  }
  return SystemDpi();
}

RECT ScaleRect(int x, int y, int width, int height, UINT dpi) {
  const int left = Scale(x, dpi), top = Scale(y, dpi);
  return RECT{left, top, left + Scale(width, dpi), top + Scale(height, dpi)};
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustFn>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, clientWidth, clientHeight};
  // When the dpi-aware call is missing or fails, the plain call adjusts for the system dpi
  // instead.
  if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT KeepInWorkArea(RECT rect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) return rect;
  const RECT& area = info.rcWork;
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  LONG left = rect.left, top = rect.top;
  // Right and bottom are pulled in before left and top are pushed out, so an oversized rectangle
  // keeps its top-left at the area's corner. Example: area 0..1000 wide, rectangle at 900 with
  // width 300 gives left 700.
  if (left + width > area.right) left = area.right - width;
  if (top + height > area.bottom) top = area.bottom - height;
  if (left < area.left) left = area.left;
  if (top < area.top) top = area.top;
  return RECT{left, top, left + width, top + height};
}

}  // namespace win
