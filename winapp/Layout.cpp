/*
 * Keeps a list of controls placed in 96-dpi design coordinates and re-places them at the window's
 * dpi. Each Add* method creates a control, records it as an Item and places it at once. Apply
 * rebuilds the four fonts and the OK glyph when the dpi changes and re-places every item; Move and
 * SetLabelText update a single item. A label with a zero width or height is sized from its text in
 * its font. The fonts and glyph belong to the Layout and are deleted on rebuild or destruction
 * while the controls still refer to them.
 */
#include "winapp/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "winapp/Dpi.h"

namespace win {
namespace {

struct FontDesign {
  const wchar_t* face;
  int points;
  bool bold;
};

// BuildFonts creates fonts_[i] from entry i, so this order fixes the index of each font.
constexpr FontDesign kFonts[] = {
    {L"MS Sans Serif", 8, false},
    {L"MS Sans Serif", 8, true},
    {L"Arial", 10, true},
    {L"Arial", 12, true},
};

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // t is where p projects onto AB, clamped to [0, 1] so that points beyond the ends measure to the
  // nearest end. Example: A(0,0), B(10,0), p(15,3) gives t 1.5, clamped to 1, and a distance of
  // about 5.83.
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The OK glyph: a green check mark drawn at the size the dpi asks for.
HICON MakeOkGlyph(int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  // A negative height makes a top-down DIB, so row 0 of pixels is the top row.
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  // The check is drawn on a 16 by 16 grid; unit is pixels per grid step, for example 1.5 at size
  // 24.
  const double unit = size / 16.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) / unit, py = (y + 0.5) / unit;
      const double d = std::min(DistanceToSegment(px, py, 2.5, 8.5, 6.0, 12.0),
                                DistanceToSegment(px, py, 6.0, 12.0, 13.5, 3.5));
      // The stroke's half-width is 1.4 grid steps, and the edge fades over about one pixel. At
      // unit 1, d 0.9 gives full coverage, d 1.4 gives 0.5 and d 1.9 gives 0.
      const double coverage = std::clamp((1.4 - d) * unit + 0.5, 0.0, 1.0);
      const auto alpha = static_cast<std::uint32_t>(coverage * 255 + 0.5);
      // Every pixel has the same green, and only alpha varies, so the alpha channel alone draws
      // the shape.
      pixels[y * size + x] = (alpha << 24) | (0x00 << 16) | (0x80 << 8) | 0x00;
    }
  }
  // An all-zero mask with rows padded to whole 16-bit words, as CreateBitmap expects for
  // monochrome bitmaps.
  std::vector<BYTE> maskBits(static_cast<std::size_t>(((size + 15) / 16) * 2 * size), 0);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmColor = color;
  icon.hbmMask = mask;
  HICON glyph = CreateIconIndirect(&icon);
  // CreateIconIndirect copies the bitmaps, so both are deleted here.
  DeleteObject(color);
  DeleteObject(mask);
  return glyph;
}

SIZE TextSize(HWND control, HFONT font, const std::wstring& text, int wrapWidth) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  // With a wrap width, DT_CALCRECT keeps that width and grows the height; without one it measures
  // a single line. Empty text is measured as " " so that the label keeps one line's height.
  RECT rect{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
  const UINT format = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &rect, format);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

std::wstring WindowText(HWND control) {
  // The buffer has room for the terminator and is then cut to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

Layout::~Layout() {
  for (HFONT font : fonts_)
    if (font) DeleteObject(font);
  if (okGlyph_) DestroyIcon(okGlyph_);
}

void Layout::BuildFonts() {
  for (int i = 0; i < 4; ++i) {
    if (fonts_[i]) DeleteObject(fonts_[i]);
    const FontDesign& design = kFonts[i];
    // A negative height asks for the character height. 8 points at 96 dpi is -MulDiv(8, 96, 72) =
    // -11 pixels, and -16 at 144 dpi.
    fonts_[i] = CreateFontW(-MulDiv(design.points, static_cast<int>(dpi_), 72), 0, 0, 0,
                            design.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, design.face);
  }
  if (okGlyph_) DestroyIcon(okGlyph_);
  // 16 design pixels, for example 24 at 144 dpi.
  okGlyph_ = MakeOkGlyph(Scale(16, dpi_));
}

Layout::Item* Layout::Find(HWND control) {
  for (Item& item : items_)
    if (item.hwnd == control) return &item;
  return nullptr;
}

void Layout::Place(const Item& item) {
  const HFONT font = Font(item.font);
  // No redraw on the font change; the control is invalidated once, after it is moved.
  if (font) SendMessageW(item.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (item.okGlyph)
    SendMessageW(item.hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(okGlyph_));
  int width = Scale(item.width, dpi_), height = Scale(item.height, dpi_);
  // A zero width measures one line and takes both dimensions from the text; a set width with zero
  // height wraps at the scaled width and takes only the height.
  if (item.label && (item.width == 0 || item.height == 0)) {
    const SIZE text = TextSize(item.hwnd, font, WindowText(item.hwnd), item.width == 0 ? 0 : width);
    if (item.width == 0) width = text.cx;
    height = text.cy;
  }
  SetWindowPos(item.hwnd, nullptr, Scale(item.x, dpi_), Scale(item.y, dpi_), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(item.hwnd, nullptr, TRUE);
}

void Layout::Apply(UINT dpi) {
  // Fonts are rebuilt only on a dpi change or when none exist yet, but every item is re-placed.
  if (dpi != dpi_ || !fonts_[0]) {
    dpi_ = dpi;
    BuildFonts();
  }
  for (const Item& item : items_) Place(item);
}

HWND Layout::AddPanel(HWND panel, int x, int y, int width, int height) {
  // Each Add* builds the fonts on first use, so controls can be added before Apply, at the
  // Layout's current dpi.
  if (!fonts_[0]) BuildFonts();
  items_.push_back(Item{panel, x, y, width, height, FontKind::Plain, false, false});
  Place(items_.back());
  return panel;
}

HWND Layout::AddLabel(HWND parent, int id, const std::wstring& text, LabelBox box, FontKind font) {
  if (!fonts_[0]) BuildFonts();
  // A label with a width wraps and one without stays on a single line, matching how TextSize
  // measures it.
  const DWORD wrap = box.width > 0 ? SS_LEFT : SS_LEFTNOWORDWRAP;
  HWND label = CreateWindowExW(
      0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX | wrap, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  // The design coordinates are stored unscaled so that Apply can scale them again for another dpi.
  items_.push_back(Item{label, box.x, box.y, box.width, box.height, font, true, false});
  Place(items_.back());
  return label;
}

HWND Layout::AddButton(HWND parent, int id, const wchar_t* text, int x, int y, int width,
                       int height, bool okGlyph, bool isDefault) {
  if (!fonts_[0]) BuildFonts();
  const DWORD kind = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  HWND button = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0,
                                0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  items_.push_back(Item{button, x, y, width, height, FontKind::Plain, false, okGlyph});
  Place(items_.back());
  return button;
}

HWND Layout::AddComboBox(HWND parent, int id, int x, int y, int width, FontKind font) {
  if (!fonts_[0]) BuildFonts();
  HWND box = CreateWindowExW(
      0, L"COMBOBOX", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0, 0, 0,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
      nullptr);
  // The height is the dropped-down list's; the edit field takes the font's.
  items_.push_back(Item{box, x, y, width, 160, font, false, false});
  Place(items_.back());
  return box;
}

HWND Layout::AddListBox(HWND parent, int id, int x, int y, int width, int height, FontKind font) {
  if (!fonts_[0]) BuildFonts();
  HWND list = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"LISTBOX", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 0, 0, 0,
      0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
      nullptr);
  items_.push_back(Item{list, x, y, width, height, font, false, false});
  Place(items_.back());
  return list;
}

void Layout::Move(HWND control, int x, int y, int width, int height) {
  Item* item = Find(control);
  // A control that no Add* method recorded is ignored.
  if (!item) return;
  item->x = x;
  item->y = y;
  item->width = width;
  item->height = height;
  Place(*item);
}

void Layout::SetLabelText(HWND label, const std::wstring& text) {
  // Unchanged text skips the re-measuring; new text resizes an auto-sized label.
  if (WindowText(label) == text) return;
  SetWindowTextW(label, text.c_str());
  if (Item* item = Find(label)) Place(*item);
}

}  // namespace win
