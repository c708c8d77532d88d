/*
 * Builds the report window and the box that offers it. OfferReport installs a thread-local CBT
 * hook that renames the system Yes/No box's buttons as it activates; the hook removes itself on
 * first use. ShowReportWindow creates a ReportWindow on the stack, and its Run passes `this`
 * through window creation, disables the owner and runs its own message loop until the window is
 * gone. Handle builds the controls at WM_CREATE and re-lays them out through Arrange on every size
 * or DPI change. A reason group's items are loaded from the shared, read-only model only when that
 * group first expands.
 */
#include "winapp/ReportWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "jobs/ReportModel.h"
#include "winapp/ControlIds.h"
#include "winapp/Dpi.h"
#include "winapp/Layout.h"
#include "winapp/MessageBoxes.h"
#include "winapp/WinText.h"

namespace win {
namespace {

constexpr int kWidth = 720, kHeight = 480;           // client area at 96 dpi
constexpr int kMinWidth = 420, kMinHeight = 300;     // outer, at 96 dpi
// All these are 96-dpi pixels, passed through Scale with the window's current DPI before use.
constexpr int kMargin = 8, kGap = 6, kButtonHeight = 25, kButtonWidth = 89, kRowsWidth = 200;
// Caps the facts box's height in text lines; any further lines are reached through a vertical
// scroll bar, which BuildControls adds only then.
constexpr int kMaxFactLines = 6;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The "Proceso finalizado" box's buttons renamed as it opens; the hook lives only meanwhile.
thread_local HHOOK offerHook = nullptr;

// Only the first activation of a window of the system dialog class counts. Its IDYES and IDNO
// buttons get their new captions, and the hook then removes itself so that no later dialog on this
// thread is touched.
LRESULT CALLBACK RenameOfferButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    // Sixteen characters are enough for the dialog class name; a longer name arrives truncated and
    // simply fails the comparison.
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (lstrcmpW(className, L"#32770") == 0) {
      if (HWND yes = GetDlgItem(box, IDYES)) SetWindowTextW(yes, L"Aceptar");
      if (HWND no = GetDlgItem(box, IDNO)) SetWindowTextW(no, L"Ver informe\u2026");
      // The global is cleared before unhooking, so OfferReport finds it null after MessageBoxW
      // returns and does not unhook a second time.
      const HHOOK hook = offerHook;
      offerHook = nullptr;
      UnhookWindowsHookEx(hook);
      // The hook handle is already released, so none is passed on.
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  }
  // Other CBT events and non-dialog windows pass through untouched while the hook is still waiting
  // for the box.
  return CallNextHookEx(offerHook, code, wParam, lParam);
}

// The multiline edit control breaks lines only at CRLF, so facts are joined with "\r\n" and none
// is placed before the first; a model without facts gives an empty string.
std::wstring FactsText(const tz::ReportModel& model) {
  std::wstring text;
  for (const auto& [label, value] : model.Facts()) {
    if (!text.empty()) text += L"\r\n";
    text += FromCore(label + ": " + value);
  }
  return text;
}

// Lives on ShowReportWindow's stack for exactly one Run. The window's GWLP_USERDATA points at it,
// so Run destroys any remaining window before returning and no message reaches a dead object.
class ReportWindow {
 public:
  explicit ReportWindow(std::shared_ptr<const tz::ReportModel> model) : model_(std::move(model)) {}

  void Run(HWND owner) {
    // The tree-view and list-view classes must be registered before BuildControls can create those
    // controls during WM_CREATE.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = ids::kReportWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly the second time

    const std::wstring title =
        model_->Title().empty() ? std::wstring(L"Informe") : FromCore(model_->Title());
    // `this` travels in lpCreateParams so that WindowProc can bind the object at WM_NCCREATE.
    // WM_CREATE, and with it BuildControls, runs inside this call.
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, ids::kReportWindowClass, title.c_str(), kStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, owner, nullptr,
                            GetModuleHandleW(nullptr), this);
    // Nothing has been disabled yet, so a failed creation leaves the owner as it was.
    if (!hwnd_) return;
    // Place reads the DPI that WM_CREATE stored in layout_, so it can only run after creation.
    Place(owner);

    // Modal over the owner: it comes back enabled and active when the report closes.
    const bool ownerEnabled = owner && IsWindowEnabled(owner);
    if (ownerEnabled) EnableWindow(owner, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetFocus(tree_);
    MSG message;
    bool quit = false;
    // The loop ends when the window has been destroyed (Cerrar, Enter, Escape or the close box) or
    // when GetMessageW returns WM_QUIT or an error.
    while (IsWindow(hwnd_)) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      // Zero is WM_QUIT and is remembered so it can be posted again; a negative result is an error
      // and just leaves the loop.
      if (got <= 0) {
        quit = got == 0;
        break;
      }
      // With WS_EX_CONTROLPARENT, IsDialogMessageW gives Tab navigation between the WS_TABSTOP
      // controls and turns Enter and Escape into IDOK and IDCANCEL commands, which Handle treats
      // as close.
      if (IsDialogMessageW(hwnd_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The owner is re-enabled before the report is destroyed, so that activation can return to the
    // owner rather than to another application.
    if (ownerEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (owner) SetActiveWindow(owner);
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));  // for the loop it interrupted
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before this one find no stored pointer and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
      auto* self = static_cast<ReportWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<ReportWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CREATE:
        // The DPI must be in layout_ before BuildControls, because SetFonts and Arrange read its
        // font and scale.
        layout_.Apply(WindowDpi(hwnd_));
        BuildControls();
        return 0;
      case WM_SIZE:
        // Arrange ignores any size that arrives before the tree exists.
        Arrange();
        return 0;
      case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {Scale(kMinWidth, layout_.Dpi()), Scale(kMinHeight, layout_.Dpi())};
        return 0;
      }
      case WM_DPICHANGED: {
        // The new DPI is in HIWORD(wParam). Fonts are set before the move, so the Arrange calls
        // from SetFonts and from the WM_SIZE that follows measure with the new font.
        layout_.Apply(HIWORD(wParam));
        SetFonts();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // TVN_ITEMEXPANDING also fires on collapse; FillGroup ignores headings and groups that
        // already have children, so reopening a group costs nothing.
        if (header->hwndFrom == tree_ && header->code == TVN_ITEMEXPANDINGW)
          FillGroup(reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew);
        return 0;
      }
      case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        // Only clicks save; other notifications from the button are ignored.
        if (id == ids::ReportSave && HIWORD(wParam) == BN_CLICKED)
          Save();
        else if (id == ids::ReportClose || id == IDOK || id == IDCANCEL)  // Enter or Escape too
          DestroyWindow(hwnd_);
        return 0;
      }
      case WM_CLOSE:
        // Once the window is destroyed, IsWindow(hwnd_) turns false and Run's loop ends.
        DestroyWindow(hwnd_);
        return 0;
      case WM_DESTROY:
        // The parent gets WM_DESTROY before its children are destroyed, so the tree is still there
        // to be emptied.
        EmptyTree();
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

  HWND AddControl(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
                  int id) {
    // Each control is created at zero size and gets its place from Arrange once all of them exist;
    // the control ID travels in the HMENU parameter.
    return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  }

  void BuildControls() {
    const std::wstring facts = FactsText(*model_);
    // Lines are newlines plus one, so empty facts still count as one line. Eight facts, for
    // example, give 8 lines, a box 6 lines tall and a scroll bar.
    const int lines = static_cast<int>(std::count(facts.begin(), facts.end(), L'\n')) + 1;
    factLines_ = std::min(lines, kMaxFactLines);
    facts_ = AddControl(WS_EX_CLIENTEDGE, L"EDIT", facts.c_str(),
                        WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                            ES_AUTOHSCROLL | (lines > kMaxFactLines ? WS_VSCROLL : 0),
                        ids::ReportFacts);

    rows_ = AddControl(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                       WS_TABSTOP | LVS_REPORT | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS,
                       ids::ReportRows);
    ListView_SetExtendedListViewStyle(rows_, LVS_EX_FULLROWSELECT);
    const wchar_t* headings[] = {L"Tabla", L"Filas escritas"};
    for (int column = 0; column < 2; ++column) {
      LVCOLUMNW c{};
      c.mask = LVCF_TEXT | LVCF_FMT;
      // Table names are left-aligned and row counts right-aligned.
      c.fmt = column == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
      c.pszText = const_cast<wchar_t*>(headings[column]);
      ListView_InsertColumn(rows_, column, &c);
    }
    int row = 0;
    for (const auto& [table, count] : model_->Rows()) {
      std::wstring name = FromCore(table), figure = std::to_wstring(count);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = row;
      // `name` and `figure` must stay alive through both insert calls, which read these buffers.
      item.pszText = name.data();
      ListView_InsertItem(rows_, &item);
      ListView_SetItemText(rows_, row, 1, figure.data());
      ++row;
    }

    tree_ = AddControl(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                       WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_SHOWSELALWAYS,
                       ids::ReportTree);
    using Kind = tz::RunReport::Kind;
    const auto& groups = model_->Groups();
    // All three headings are always present, in this order, even for a kind with no groups.
    for (Kind kind : {Kind::LeftOut, Kind::Incomplete, Kind::Changed}) {
      HTREEITEM heading = Insert(TVI_ROOT, tz::KindLine(kind, model_->Count(kind)), 0, false);
      for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].kind == kind)
          Insert(heading, tz::GroupLine(groups[i]), static_cast<LPARAM>(i + 1), true);
      // Headings open at once to show their groups, while the groups' items stay unloaded.
      TreeView_Expand(tree_, heading, TVE_EXPAND);
    }
    if (HTREEITEM first = TreeView_GetRoot(tree_)) TreeView_SelectItem(tree_, first);

    save_ = AddControl(0, L"BUTTON", L"Guardar\u2026", WS_TABSTOP | BS_PUSHBUTTON, ids::ReportSave);
    // Cerrar is the default push button.
    close_ = AddControl(0, L"BUTTON", L"Cerrar", WS_TABSTOP | BS_DEFPUSHBUTTON, ids::ReportClose);
    // Now that tree_ exists, the Arrange inside SetFonts lays out every control.
    SetFonts();
  }

  // `group` is its index + 1 in the model for a reason's node, 0 for a heading.
  HTREEITEM Insert(HTREEITEM parent, const std::string& text, LPARAM group, bool hasChildren) {
    std::wstring wide = FromCore(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = wide.data();
    insert.item.lParam = group;
    insert.item.cChildren = hasChildren ? 1 : 0;
    return TreeView_InsertItem(tree_, &insert);
  }

  void FillGroup(const TVITEMW& item) {
    // Redraw is off during the inserts, so a group of thousands of items repaints once rather than
    // once per item.
    if (item.lParam == 0 || TreeView_GetChild(tree_, item.hItem)) return;
    // The item's lParam holds the index plus one, as stored when the tree was built.
    const auto& group = model_->Groups()[static_cast<std::size_t>(item.lParam - 1)];
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    for (const std::string& text : group.items) Insert(item.hItem, text, 0, false);
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  }

  // Removed while shown, every item moves the rest: with an opened group of a
  // hundred thousand, closing the window kept it busy for over half a minute
  // under Wine. Collapsed first, they go at once.
  void EmptyTree() {
    // tree_ is still null if the window is destroyed before BuildControls created it.
    if (!tree_) return;
    // Redraw is never turned back on, because the tree is about to be destroyed.
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    for (HTREEITEM heading = TreeView_GetRoot(tree_); heading;
         heading = TreeView_GetNextSibling(tree_, heading))
      for (HTREEITEM group = TreeView_GetChild(tree_, heading); group;
           group = TreeView_GetNextSibling(tree_, group))
        TreeView_Expand(tree_, group, TVE_COLLAPSE);
    TreeView_DeleteAllItems(tree_);
  }

  void SetFonts() {
    const HFONT font = layout_.Font(FontKind::Plain);
    for (HWND control : {facts_, rows_, tree_, save_, close_})
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Arrange();
  }

  // Gives the pixel height of the plain font at the current DPI, measured through the window's DC;
  // the old font is restored before the DC is released.
  int LineHeight() const {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, layout_.Font(FontKind::Plain));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return metrics.tmHeight;
  }

  void Arrange() {
    if (!tree_) return;
    const UINT dpi = layout_.Dpi();
    RECT client;
    GetClientRect(hwnd_, &client);
    const int margin = Scale(kMargin, dpi), gap = Scale(kGap, dpi);
    const int buttonHeight = Scale(kButtonHeight, dpi), buttonWidth = Scale(kButtonWidth, dpi);
    // Clamped at zero so that a very narrow window gives empty controls rather than negative
    // sizes.
    const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
    // The box's height is its lines of text plus a small padding and the top and bottom client
    // edges.
    const int factsHeight =
        factLines_ * LineHeight() + Scale(6, dpi) + 2 * GetSystemMetrics(SM_CYEDGE);
    const int buttonsTop = client.bottom - margin - buttonHeight;
    const int middleTop = margin + factsHeight + gap;
    const int middleHeight = std::max(0, buttonsTop - gap - middleTop);
    // The rows list takes its scaled design width, but never more than a third of the available
    // width.
    const int rowsWidth = std::min(Scale(kRowsWidth, dpi), width / 3);

    MoveWindow(facts_, margin, margin, width, factsHeight, TRUE);
    MoveWindow(rows_, margin, middleTop, rowsWidth, middleHeight, TRUE);
    MoveWindow(tree_, margin + rowsWidth + gap, middleTop, std::max(0, width - rowsWidth - gap),
               middleHeight, TRUE);
    MoveWindow(save_, margin, buttonsTop, buttonWidth, buttonHeight, TRUE);
    MoveWindow(close_, client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight,
               TRUE);
    // The table column takes 11/20 of the list, for example 110 of 200 pixels; the count column
    // then fits the wider of its header and its figures.
    ListView_SetColumnWidth(rows_, 0, rowsWidth * 11 / 20);
    ListView_SetColumnWidth(rows_, 1, LVSCW_AUTOSIZE_USEHEADER);
  }

  // Centred over the owner (or on the screen), whole inside the work area.
  void Place(HWND owner) {
    const UINT dpi = layout_.Dpi();
    // OuterSize turns the scaled client size into a window size for this style.
    const SIZE outer = OuterSize(Scale(kWidth, dpi), Scale(kHeight, dpi), kStyle,
                                 WS_EX_CONTROLPARENT, dpi);
    RECT around{};
    // With no owner, or when its rectangle cannot be read, the window centres on the work area
    // instead.
    if (!owner || !GetWindowRect(owner, &around))
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
    // Centring: an area from 0 to 1000 and a window 740 wide give a left edge of 130.
    const LONG left = (around.left + around.right - outer.cx) / 2;
    const LONG top = (around.top + around.bottom - outer.cy) / 2;
    RECT placed = KeepInWorkArea(RECT{left, top, left + outer.cx, top + outer.cy});
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // A screen smaller than the window: it shrinks to the work area.
    if (GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &monitor)) {
      placed.right = std::min(placed.right, monitor.rcWork.right);
      placed.bottom = std::min(placed.bottom, monitor.rcWork.bottom);
    }
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Save() {
    // The buffer holds 32768 characters for long paths. The suggested name is copied into its
    // start, and the zeros after it terminate it.
    std::wstring file(32768, L'\0');
    const std::wstring suggested = L"informe.txt";
    std::copy(suggested.begin(), suggested.end(), file.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    // The filter is pairs of display text and pattern; the literal's own terminator supplies the
    // final null after the last pair.
    dialog.lpstrFilter = L"Texto (*.txt)\0*.txt\0Todos los archivos (*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Guardar el informe";
    // Added to a typed name that has no extension.
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING |
                   OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // Cancelling the dialog, or its failure, returns without a message.
    if (!GetSaveFileNameW(&dialog)) return;
    try {
      // A failed write is reported in an error box, and the report window stays open.
      tz::WriteReportFile(*model_, std::filesystem::path(file.c_str()));
    } catch (const std::exception& error) {
      ShowErrorMessage(hwnd_, FromCore(error.what()));
    }
  }

  // Tree items store indices into this model's Groups, so the model must be the one that was used
  // to build the tree.
  std::shared_ptr<const tz::ReportModel> model_;
  Layout layout_;
  HWND hwnd_ = nullptr;
  HWND facts_ = nullptr;
  HWND rows_ = nullptr;
  HWND tree_ = nullptr;
  HWND save_ = nullptr;
  HWND close_ = nullptr;
  // The facts box's height in lines, from 1 to kMaxFactLines, set once in BuildControls.
  int factLines_ = 1;
};

}  // namespace

bool OfferReport(HWND owner, const std::wstring& text) {
  // The hook is installed for this thread just before the box opens, so that the box's activation
  // renames its buttons.
  offerHook = SetWindowsHookExW(WH_CBT, RenameOfferButtons, nullptr, GetCurrentThreadId());
  // Yes and No, renamed: a box without Cancel, so that neither Escape nor its
  // close box can be taken for "Ver informe…".
  const int answer =
      MessageBoxW(owner, text.c_str(), kAppTitle, MB_YESNO | MB_DEFBUTTON1 | MB_SETFOREGROUND);
  // If the box never activated, the hook is still installed and is removed here.
  if (offerHook) {
    UnhookWindowsHookEx(offerHook);
    offerHook = nullptr;
  }
  // IDNO is the renamed "Ver informe…" button; Enter gives the default IDYES and thus false.
  return answer == IDNO;
}

void ShowReportWindow(HWND owner, std::shared_ptr<const tz::ReportModel> model) {
  // The temporary lives until Run returns, which covers the whole life of the window.
  ReportWindow(std::move(model)).Run(owner);
}

}  // namespace win
