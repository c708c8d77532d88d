// Layout: the controls of one window at their design places (pixels at 96
// dpi), with their design fonts, placed again whenever the dpi changes.
//
// The Layout owns the fonts and the OK glyph; the windows belong to their
// parent as usual.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win {

enum class FontKind { Plain, Bold, Arial10Bold, Arial12Bold };

// Where a label goes.
struct LabelBox {
  int x, y;
  int width = 0, height = 0;  // 0: sized to the text on one line (height 0 only: wrapped to width)
};

class Layout {
 public:
  Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  ~Layout();

  UINT Dpi() const { return dpi_; }
  HFONT Font(FontKind kind) const { return fonts_[static_cast<int>(kind)]; }

  // Each control is created at its place for the current dpi.
  HWND AddPanel(HWND panel, int x, int y, int width, int height);
  HWND AddLabel(HWND parent, int id, const std::wstring& text, LabelBox box, FontKind font);
  HWND AddButton(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height,
                 bool okGlyph, bool isDefault = false);
  HWND AddComboBox(HWND parent, int id, int x, int y, int width, FontKind font);
  HWND AddListBox(HWND parent, int id, int x, int y, int width, int height, FontKind font);

  // A new design rectangle for a control already added.
  void Move(HWND control, int x, int y, int width, int height);
  // A label's new text; a label sized to its text is sized again.
  void SetLabelText(HWND label, const std::wstring& text);

  // Fonts, glyphs, places and sizes for `dpi`.
  void Apply(UINT dpi);

 private:
  struct Item {
    HWND hwnd;
    int x, y, width, height;
    FontKind font;
    bool label;
    bool okGlyph;
  };
  Item* Find(HWND control);
  void Place(const Item& item);
  void BuildFonts();

  UINT dpi_ = 96;
  std::vector<Item> items_;
  HFONT fonts_[4] = {};
  HICON okGlyph_ = nullptr;
};

}  // namespace win
