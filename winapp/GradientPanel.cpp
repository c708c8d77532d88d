/*
 * Registers a child window class that paints its client area with a three-colour vertical gradient
 * from a cached bitmap. It answers its children's WM_CTLCOLOR* messages so that labels and buttons
 * show the slice of gradient behind them, or the colours given through SetControlColors. Each
 * panel's state lives in a heap PanelData, which is passed through CreateWindowExW, stored in
 * GWLP_USERDATA at WM_NCCREATE and deleted at WM_NCDESTROY. Commands and notifications from the
 * children go on to the panel's parent.
 */
#include "winapp/GradientPanel.h"

#include <map>

namespace win {
namespace {

constexpr const wchar_t* kClassName = L"TzGradientPanel";

struct ControlColors {
  COLORREF text = RGB(0, 0, 0);
  std::optional<COLORREF> background;
};

struct PanelData {
  PanelData(COLORREF t, COLORREF m, COLORREF b) : top(t), middle(m), bottom(b) {}
  COLORREF top, middle, bottom;
  HBITMAP gradient = nullptr;  // the panel's whole client area, painted once per size
  HBRUSH gradientBrush = nullptr;
  // The client size the bitmap was built for; any other size makes BuildGradient rebuild it.
  SIZE size{0, 0};
  std::map<HWND, ControlColors> colors;
  // One brush per distinct background colour, created on first use and kept until the panel is
  // destroyed, so repeated WM_CTLCOLOR messages create no new GDI objects.
  std::map<COLORREF, HBRUSH> solidBrushes;

  ~PanelData() {
    DropGradient();
    for (auto& [color, brush] : solidBrushes) DeleteObject(brush);
  }
  void DropGradient() {
    // The pattern brush is deleted before the bitmap it was made from.
    if (gradientBrush) DeleteObject(gradientBrush);
    if (gradient) DeleteObject(gradient);
    gradientBrush = nullptr;
    gradient = nullptr;
  }
};

PanelData* DataOf(HWND panel) {
  return reinterpret_cast<PanelData*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
}

// Linear blend rounded to nearest: from 0 to 255 at t 0.5 gives 127.5 + 0.5 = 128.
BYTE Mix(BYTE from, BYTE to, double t) { return static_cast<BYTE>(from + (to - from) * t + 0.5); }

COLORREF MixColor(COLORREF from, COLORREF to, double t) {
  return RGB(Mix(GetRValue(from), GetRValue(to), t), Mix(GetGValue(from), GetGValue(to), t),
             Mix(GetBValue(from), GetBValue(to), t));
}

void BuildGradient(HWND panel, PanelData& data) {
  RECT client;
  GetClientRect(panel, &client);
  const SIZE size{client.right, client.bottom};
  // Reused while the client size is unchanged. An empty client area leaves no bitmap, which both
  // callers check.
  if (data.gradient && size.cx == data.size.cx && size.cy == data.size.cy) return;
  data.DropGradient();
  data.size = size;
  if (size.cx <= 0 || size.cy <= 0) return;

  HDC screen = GetDC(panel);
  data.gradient = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, data.gradient);
  for (int y = 0; y < size.cy; ++y) {
    // t runs from 0 on the top row to 1 on the bottom row. The first half blends top to middle,
    // the second half middle to bottom. With height 101, row 25 gives t 0.25, half-way from top to
    // middle, and row 50 is exactly the middle colour.
    const double t = size.cy > 1 ? static_cast<double>(y) / (size.cy - 1) : 0.0;
    const COLORREF color = t < 0.5 ? MixColor(data.top, data.middle, t * 2)
                                   : MixColor(data.middle, data.bottom, (t - 0.5) * 2);
    // The stock DC_BRUSH takes this colour, so each row is filled without creating a brush.
    SetDCBrushColor(memory, color);
    RECT row{0, y, size.cx, y + 1};
    FillRect(memory, &row, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(panel, screen);
  // The bitmap covers the whole client area, so shifting this brush's origin lets a child paint
  // the matching slice.
  data.gradientBrush = CreatePatternBrush(data.gradient);
}

void PaintGradient(HWND panel, HDC dc) {
  PanelData* data = DataOf(panel);
  if (!data) return;
  BuildGradient(panel, *data);
  if (!data->gradient) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, data->gradient);
  BitBlt(dc, 0, 0, data->size.cx, data->size.cy, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

const ControlColors* ColorsOf(PanelData& data, HWND control) {
  // A combo box's edit reports itself, not the combo box.
  for (HWND w : {control, GetParent(control)}) {
    const auto found = data.colors.find(w);
    if (found != data.colors.end()) return &found->second;
  }
  return nullptr;
}

HBRUSH SolidBrush(PanelData& data, COLORREF color) {
  // operator[] inserts a null handle for a new colour, which is filled on the next line.
  HBRUSH& brush = data.solidBrushes[color];
  if (!brush) brush = CreateSolidBrush(color);
  return brush;
}

LRESULT ControlColor(HWND panel, UINT message, HDC dc, HWND control) {
  PanelData* data = DataOf(panel);
  if (!data)
    return DefWindowProcW(panel, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  const ControlColors* colors = ColorsOf(*data, control);
  // Controls without registered colours get the system window text colour.
  const COLORREF text = colors ? colors->text : GetSysColor(COLOR_WINDOWTEXT);
  SetTextColor(dc, text);

  if (colors && colors->background) {
    SetBkColor(dc, *colors->background);
    return reinterpret_cast<LRESULT>(SolidBrush(*data, *colors->background));
  }
  // Edits and list boxes without their own background keep the opaque system window colour instead
  // of the gradient.
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  // Labels and buttons: the gradient behind them, aligned with the panel's.
  BuildGradient(panel, *data);
  // No bitmap (zero-size panel) gives a hollow brush, so nothing is painted behind the control.
  if (!data->gradientBrush) return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  POINT origin{0, 0};
  // Example: a control at (20, 30) in the panel gets brush origin (-20, -30), so its pixel (0, 0)
  // takes gradient pixel (20, 30), the one behind it.
  MapWindowPoints(control, panel, &origin, 1);
  SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(data->gradientBrush);
}

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // lpCreateParams is the PanelData from CreateGradientPanel; from here the window holds it.
      SetWindowLongPtrW(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_NCDESTROY:
      // WM_NCDESTROY is the window's last message, so the data and its GDI objects are freed here
      // and the slot is cleared so that DataOf returns null afterwards.
      delete DataOf(panel);
      SetWindowLongPtrW(panel, GWLP_USERDATA, 0);
      break;
    case WM_SIZE:
      // The whole panel is repainted, because a new height changes every row of the gradient, not
      // only the newly exposed strip.
      InvalidateRect(panel, nullptr, TRUE);
      break;
    case WM_ERASEBKGND:
      PaintGradient(panel, reinterpret_cast<HDC>(wParam));
      // Nonzero marks the background as erased; WM_PAINT then only validates, since the gradient
      // is all the panel draws.
      return 1;
    case WM_PRINTCLIENT:
      PaintGradient(panel, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(panel, &paint);
      EndPaint(panel, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return ControlColor(panel, message, reinterpret_cast<HDC>(wParam),
                          reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
    case WM_NOTIFY:
      // Sent synchronously, so the parent's answer is returned to the child as if the parent were
      // its direct owner.
      return SendMessageW(GetParent(panel), message, wParam, lParam);
  }
  return DefWindowProcW(panel, message, wParam, lParam);
}

}  // namespace

void RegisterGradientPanelClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = PanelProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

HWND CreateGradientPanel(HWND parent, int id, COLORREF top, COLORREF middle, COLORREF bottom) {
  auto* data = new PanelData(top, middle, bottom);
  HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"",
                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0,
                               0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), data);
  if (!panel) delete data;
  return panel;
}

void SetControlColors(HWND panel, HWND control, COLORREF text, std::optional<COLORREF> background) {
  PanelData* data = DataOf(panel);
  if (!data) return;
  data->colors[control] = ControlColors{text, background};
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof combo;
  // The drop-down list is a separate window and is registered under its own handle; the edit is
  // found through its parent in ColorsOf.
  if (GetComboBoxInfo(control, &combo) && combo.hwndList)
    data->colors[combo.hwndList] = ControlColors{text, background};
}

}  // namespace win
