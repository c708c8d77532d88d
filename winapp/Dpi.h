// Dpi: the design is in pixels at 96 dpi; these scale it to a window's monitor.
//
// The per-monitor functions of newer Windows are looked up at run time, so the
// program still starts where they are missing (then the system dpi is used).
#pragma once

#include <windows.h>

namespace win {

inline constexpr UINT kDesignDpi = 96;

UINT WindowDpi(HWND window);
inline int Scale(int designPixels, UINT dpi) {
  return MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi);
}
RECT ScaleRect(int x, int y, int width, int height, UINT dpi);

// Outer size of a window of this style whose client area is width x height.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

// The rectangle moved (not resized) so that it lies inside the work area of
// the monitor nearest to it, its top-left corner first when it is too big.
RECT KeepInWorkArea(RECT rect);

}  // namespace win
