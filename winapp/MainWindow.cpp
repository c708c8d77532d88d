/*
 * Builds and runs the program's main window: three gradient panels holding a language combo box,
 * two job buttons, a help button and a close button, all placed by a Layout that rescales them on
 * each dpi change. Create registers the classes, makes the window and lays out the controls.
 * FormCreate then lets the controller decide whether the window goes into a host window with one
 * panel, and Create sizes and shows it. Clicks and combo changes go to the controller, which calls
 * back the tz::UserInterface methods here for files, boxes, questions, the template dialog and the
 * wait cursor; after each job ShowState copies the controller's state back into the controls.
 */
#include "winapp/MainWindow.h"

#include <commdlg.h>

#include <cstdint>
#include <cstdio>

#include "winapp/ControlIds.h"
#include "winapp/Dpi.h"
#include "winapp/GradientPanel.h"
#include "winapp/MessageBoxes.h"
#include "winapp/ReportWindow.h"
#include "winapp/TemplateDialog.h"
#include "winapp/WinText.h"

namespace win {
namespace {

// Design client size at 96 dpi, used for the standalone window, the embedded window and a top
// panel that fills the client area.
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 266;
constexpr int kTopPanelsHeight = 168;  // where the bottom panel begins
constexpr POINT kStandalonePosition{194, 167};
constexpr DWORD kStandaloneStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kStandaloneExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr DWORD kHelpWindow = 1;  // the window, Button1 and the language box
constexpr DWORD kHelpPanels = 3;  // the panels and the other buttons

constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);
constexpr COLORREF kOrange = RGB(0xF9, 0xD3, 0x7D);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kPeach = RGB(0xFF, 0xEE, 0xDD);

// The buffer gets one extra place for the terminator and is then cut to the count actually copied,
// so the result holds no trailing nulls.
std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// True only for a Button-class window whose type bits make it a push or default push button, so
// Enter never toggles check boxes or radio buttons; a longer class name is cut at 16 places and
// never matches.
bool IsPushButton(HWND control) {
  wchar_t className[16] = {};
  GetClassNameW(control, className, 16);
  const LONG_PTR kind = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return lstrcmpiW(className, L"Button") == 0 &&
         (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

// The help context of a control: its own, or the nearest one of its parents up
// to `top`; 0 (the contents) for a control of a window of its own, such as a
// dialog, without one.
DWORD HelpContextOf(HWND control, HWND top) {
  // Example: F1 on the "Recoger" label finds no id there and climbs to its panel, which gives 3. A
  // window without WS_CHILD, such as a dialog, ends the climb, so its controls never take the main
  // window's ids.
  for (HWND w = control; w; w = GetAncestor(w, GA_PARENT)) {
    if (const DWORD context = GetWindowContextHelpId(w)) return context;
    if (w == top || !(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return 0;
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)),
      controller_(*this, options_.programDir),
      help_(options_.programDir / kHelpFileName) {}

// Unwinds any wait cursors still open so the arrow comes back; each SetWaitCursor(false) lowers
// the depth by one.
MainWindow::~MainWindow() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

bool MainWindow::Create(HINSTANCE instance, int showCommand) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // WindowProc finds this object through GWLP_USERDATA, which it sets from the `this` passed to
  // CreateWindowExW below.
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = ids::kMainWindowClass;
  RegisterClassExW(&windowClass);
  // The panel class must exist before BuildLayout creates the panels.
  RegisterGradientPanelClass(instance);

  hwnd_ = CreateWindowExW(kStandaloneExStyle, ids::kMainWindowClass, ids::kMainWindowCaption,
                          kStandaloneStyle, kStandalonePosition.x, kStandalonePosition.y,
                          kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  // The layout learns the window's dpi before any control is added, so each control is created at
  // its scaled place.
  layout_.Apply(WindowDpi(hwnd_));
  BuildLayout();
  // FormCreate may put the window into a host and change which panels show, so the dpi is applied
  // again afterwards: the host may stand on another dpi, and a filling panel needs its region.
  FormCreate();
  ApplyDpi(WindowDpi(hwnd_));

  // Only the standalone window is sized here: the outer size is the scaled client size plus the
  // frame for its styles, and KeepInWorkArea keeps it on the screen. EmbedInHost has already sized
  // an embedded window.
  if (!embedded_) {
    const UINT dpi = layout_.Dpi();
    const SIZE outer = OuterSize(Scale(kClientWidth, dpi), Scale(kClientHeight, dpi),
                                 kStandaloneStyle, kStandaloneExStyle, dpi);
    const int left = Scale(kStandalonePosition.x, dpi), top = Scale(kStandalonePosition.y, dpi);
    const RECT placed = KeepInWorkArea(RECT{left, top, left + outer.cx, top + outer.cy});
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // An embedded window ignores the show command and is simply shown inside the host.
  ShowWindow(hwnd_, embedded_ ? SW_SHOW : showCommand);
  UpdateWindow(hwnd_);
  // The window is not a dialog, so nothing gives the focus to the first tab stop unless it is done
  // here.
  if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE)) SetFocus(first);
  return true;
}

void MainWindow::BuildLayout() {
  SetWindowContextHelpId(hwnd_, kHelpWindow);

  draw3D2_ = CreateGradientPanel(hwnd_, ids::Draw3D2, kOrange, kWhite, kPeach);
  layout_.AddPanel(draw3D2_, 0, 0, 315, 169);
  // The box {24, 24, 270} has no height, so the heading wraps at 270 pixels; {6, 73} below has
  // neither width nor height and is sized to one line of text.
  layout_.AddLabel(draw3D2_, ids::LabelItacaZarbo, L"Transformar datos desde ITACA hacia ZarboWin ",
                   {24, 24, 270}, FontKind::Arial12Bold);
  HWND recoger =
      layout_.AddLabel(draw3D2_, ids::LabelRecoger, L"Recoger Textos en:", {6, 73}, FontKind::Bold);
  SetControlColors(draw3D2_, recoger, kRed);
  comboBoxValCast_ =
      layout_.AddComboBox(draw3D2_, ids::MainComboBoxValCast, 168, 68, 133, FontKind::Plain);
  // CB_ADDSTRING copies each string, so the temporary wide strings only need to live until the end
  // of the statement.
  for (const std::string& language : {tz::kValencian, tz::kCastilian})
    SendMessageW(comboBoxValCast_, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(FromCore(language).c_str()));
  bExportar_ = layout_.AddButton(draw3D2_, ids::BExportar, L"Aceptar", 96, 120, 89, 25, true);

  draw3D3_ = CreateGradientPanel(hwnd_, ids::Draw3D3, kOrange, kWhite, kPeach);
  layout_.AddPanel(draw3D3_, 316, 0, 317, 169);
  layout_.AddLabel(draw3D3_, ids::LabelZarboItaca, L"Transformar datos desde ZarboWin hacia ITACA",
                   {8, 24, 290}, FontKind::Arial12Bold);
  bImportar_ = layout_.AddButton(draw3D3_, ids::BImportar, L"Aceptar", 96, 120, 89, 25, true);

  // Bottom panel: version label, help and close buttons, and the session list, which stays hidden
  // although ShowState fills it.
  draw3D1_ = CreateGradientPanel(hwnd_, ids::Draw3D1, RGB(0xC2, 0xCD, 0xFE), RGB(0xCF, 0xF2, 0xFE),
                                 RGB(0xCC, 0xD8, 0xE6));
  layout_.AddPanel(draw3D1_, 0, 168, 633, 97);
  HWND version = layout_.AddLabel(draw3D1_, ids::LabelVersion,
                                  L"TransZarboWinITACA para ZR21 V-1.1", {8, 72}, FontKind::Bold);
  SetControlColors(draw3D1_, version, kRed);
  button1_ = layout_.AddButton(draw3D1_, ids::Button1, L"F1 Ayuda", 48, 40, 75, 25, false);
  bClose_ = layout_.AddButton(draw3D1_, ids::BClose, L"&Salir", 256, 32, 89, 25, false);
  listBoxPlanti_ =
      layout_.AddListBox(draw3D1_, ids::ListBoxPlanti, 576, 4, 49, 89, FontKind::Plain);
  ShowWindow(listBoxPlanti_, SW_HIDE);

  // Help ids as HelpContextOf reads them: 1 for the window, the help button and the combo box, and
  // 3 for the panels and the other buttons. Labels and the list take theirs from their panel.
  for (HWND w : {button1_, comboBoxValCast_}) SetWindowContextHelpId(w, kHelpWindow);
  for (HWND w : {draw3D1_, draw3D2_, draw3D3_, bExportar_, bImportar_, bClose_})
    SetWindowContextHelpId(w, kHelpPanels);

  // Fills the controls from the controller's state as it stands before FormCreate runs.
  ShowState();
}

void MainWindow::FormCreate() {
  // The wide parameters are converted to the core's strings; Start decides from them whether the
  // program runs in host mode and which panels it wants.
  std::vector<std::string> parameters;
  for (const std::wstring& parameter : options_.parameters) parameters.push_back(ToCore(parameter));
  const tz::StartRequest& start = controller_.Start(parameters);
  // Outside host mode the window stays standalone with both top panels.
  if (!start.hostMode) return;

  // The host handle arrives as a number and is turned into an HWND, and its hex form is used only
  // in the messages. The window is not shown yet, so the boxes have no owner. On either failure
  // embedded_ stays false, and Create places the window on its own.
  if (start.handle) {
    const HWND host = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*start.handle));
    wchar_t hex[32];
    std::swprintf(hex, 32, L"%llX", static_cast<unsigned long long>(*start.handle));
    if (!IsWindow(host)) {
      ShowErrorMessage(nullptr,
                       std::wstring(L"No existe la ventana ") + hex +
                           L" en la que insertar el programa; se abre en una ventana propia.");
    } else if (!EmbedInHost(host)) {
      ShowErrorMessage(nullptr, std::wstring(L"No se pudo insertar el programa en la ventana ") +
                                    hex + L"; se abre en una ventana propia.");
    }
  }

  // The bottom panel stays in front, so "Salir" and the help stay at hand.
  if (start.panels == tz::JobPanel::ZarboToItacaOnly) {
    ShowWindow(draw3D2_, SW_HIDE);
    fillingPanel_ = draw3D3_;
  } else if (start.panels == tz::JobPanel::ItacaToZarboOnly) {
    ShowWindow(draw3D3_, SW_HIDE);
    fillingPanel_ = draw3D2_;
  }
  // The remaining top panel is moved over the whole 632 by 266 client area; ApplyDpi then cuts it
  // where the bottom panel begins.
  if (fillingPanel_) layout_.Move(fillingPanel_, 0, 0, kClientWidth, kClientHeight);
}

bool MainWindow::EmbedInHost(HWND host) {
  // The frame, caption and popup styles are removed and WS_CHILD is set before SetParent, so the
  // window becomes a true child without a frame of its own.
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER |
                                  WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  style |= WS_CHILD;
  LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  exStyle &= ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE |
                                    WS_EX_STATICEDGE | WS_EX_APPWINDOW);
  const LONG_PTR oldStyle = SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  const LONG_PTR oldExStyle = SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle);
  // If the window cannot be put into the host, both styles go back to their old values and it
  // stays a top-level window.
  if (!SetParent(hwnd_, host)) {
    SetWindowLongPtrW(hwnd_, GWL_STYLE, oldStyle);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, oldExStyle);
    return false;
  }
  embedded_ = true;
  // SWP_FRAMECHANGED makes the style change take effect; the window sits at the host's client
  // origin, at the design size scaled to its dpi.
  const UINT dpi = WindowDpi(hwnd_);
  SetWindowPos(hwnd_, nullptr, 0, 0, Scale(kClientWidth, dpi), Scale(kClientHeight, dpi),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return true;
}

void MainWindow::ApplyDpi(UINT dpi) {
  // The region is in pixels, so it is rebuilt after each rescale. At the design dpi it keeps the
  // top 632 by 168 pixels of the filling panel, leaving the rows behind the bottom panel out.
  // SetWindowRgn takes over the region, so it is not deleted here.
  layout_.Apply(dpi);
  // A panel filling the client area is cut where the bottom panel begins, so
  // that the tab order stays the design's (panels in front come first).
  if (fillingPanel_)
    SetWindowRgn(fillingPanel_,
                 CreateRectRgn(0, 0, Scale(kClientWidth, dpi), Scale(kTopPanelsHeight, dpi)), TRUE);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the create parameters. hwnd_ is set here as well, so Handle has it for
  // messages sent before CreateWindowExW returns.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE find no object and get the default handling.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam), notification = HIWORD(wParam);
      if (id == ids::BExportar && notification == BN_CLICKED)
        RunJob(tz::DesktopJob::ItacaToZarbo);
      else if (id == ids::BImportar && notification == BN_CLICKED)
        RunJob(tz::DesktopJob::ZarboToItaca);
      else if (id == ids::Button1 && notification == BN_CLICKED)
        help_.ShowContents(hwnd_);
      else if (id == ids::BClose && notification == BN_CLICKED)
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      else if (id == ids::MainComboBoxValCast && notification == CBN_EDITCHANGE)
        controller_.ChooseLanguage(ToCore(WindowText(comboBoxValCast_)));
      else if (id == ids::MainComboBoxValCast && notification == CBN_SELCHANGE) {
        // During CBN_SELCHANGE the combo's edit text still shows the old choice, so the new text
        // is read from the list item: its length plus one for the terminator, then cut to what was
        // copied.
        const LRESULT index = SendMessageW(comboBoxValCast_, CB_GETCURSEL, 0, 0);
        if (index != CB_ERR) {
          std::wstring text(
              static_cast<std::size_t>(SendMessageW(comboBoxValCast_, CB_GETLBTEXTLEN, index, 0)) +
                  1,
              L'\0');
          text.resize(static_cast<std::size_t>(SendMessageW(
              comboBoxValCast_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
          controller_.ChooseLanguage(ToCore(text));
        }
      }
      return 0;
    }
    case WM_HELP: {
      // F1 comes only this way: the system sends it for the key's window, up
      // through its parents (and a dialog's owner) to here. Answered here: in
      // host mode the default would hand it to ZarboWin's window.
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      // For a control, hItemHandle is the window where F1 was pressed; for a menu, the focused
      // control stands in. HelpContextOf stops its climb at this window.
      HWND asked = info && info->iContextType == HELPINFO_WINDOW
                       ? static_cast<HWND>(info->hItemHandle)
                       : GetFocus();
      help_.ShowContext(hwnd_, HelpContextOf(asked, hwnd_));
      // TRUE marks the message as handled, so it goes no further up.
      return TRUE;
    }
    case WM_SETCURSOR:
      // While a job runs, every cursor request over the window gets the wait cursor; returning
      // TRUE keeps the default handling from putting back the class arrow.
      if (waitCursorDepth_ > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // The focused control is remembered on deactivation and given back on activation. Returning
      // 0 after SetFocus keeps the default handling from moving the focus to the window itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusBeforeDeactivation_ = GetFocus();
      } else {
        // Back to the control that had the focus, or the first of the tab order.
        HWND target = focusBeforeDeactivation_ && IsChild(hwnd_, focusBeforeDeactivation_)
                          ? focusBeforeDeactivation_
                          : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
        if (target) {
          SetFocus(target);
          return 0;
        }
      }
      break;
    case WM_DPICHANGED: {
      // HIWORD holds the new vertical dpi. The layout is rescaled first, and then the window takes
      // the rectangle the system suggests for that dpi.
      ApplyDpi(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    // Sent to the embedded window when the host's dpi changes. Its own dpi is read back, and
    // SWP_NOMOVE keeps its place in the host while the size follows.
    case WM_DPICHANGED_AFTERPARENT: {
      const UINT dpi = WindowDpi(hwnd_);
      ApplyDpi(dpi);
      SetWindowPos(hwnd_, nullptr, 0, 0, Scale(kClientWidth, dpi), Scale(kClientHeight, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
      return 0;
    }
    case WM_CLOSE:
      // The controller closes while the window still exists, before DestroyWindow takes it down.
      controller_.Close();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      controller_.Close();  // also when ZarboWin's window goes and takes this one with it
      // Ends the message loop, so the program stops when this window is destroyed.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Only key-downs for this window or one of its children are looked at; a true result means the key
// was used and the caller must not pass it on.
bool MainWindow::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN || !hwnd_) return false;
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  // BM_CLICK makes the focused, enabled push button send its BN_CLICKED to Handle, just as a mouse
  // click would.
  if (message.wParam == VK_RETURN && IsPushButton(message.hwnd) && IsWindowEnabled(message.hwnd)) {
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

void MainWindow::ShowState() {
  const tz::MainState& state = controller_.State();
  const std::wstring language = FromCore(state.TextLanguage);
  // The combo box text is written only when it differs from the state's language.
  if (WindowText(comboBoxValCast_) != language) SetWindowTextW(comboBoxValCast_, language.c_str());
  // The session list is rebuilt from nothing, from the lines the core formats out of the sessions.
  SendMessageW(listBoxPlanti_, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : tz::SessionLines(state.Sessions))
    SendMessageW(listBoxPlanti_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromCore(line).c_str()));
  // Both job buttons follow the controller's single enabled flag.
  EnableWindow(bExportar_, controller_.JobButtonsEnabled());
  EnableWindow(bImportar_, controller_.JobButtonsEnabled());
}

void MainWindow::RunJob(tz::DesktopJob job) {
  // Run works synchronously and calls back into the UserInterface methods below; the controls are
  // refreshed only after it returns. The close is posted rather than done at once, so it happens
  // after this click has been handled.
  const tz::JobEnd end = controller_.Run(job);
  ShowState();
  if (end.closeWindow) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

// Before the window is shown, or while it is hidden, boxes and dialogs get no owner.
HWND MainWindow::MessageOwner() const { return hwnd_ && IsWindowVisible(hwnd_) ? hwnd_ : nullptr; }

std::optional<std::filesystem::path> MainWindow::ChooseXmlFile() {
  // The 32768-place buffer starts empty, so no file name is offered; the dialog opens in the
  // folder of the last XML file, if there was one.
  std::wstring file(32768, L'\0');
  std::wstring folder;
  const std::filesystem::path& last = controller_.State().XmlFileName;
  if (!last.empty()) folder = last.parent_path().wstring();
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = MessageOwner();
  // The filter holds display text and pattern pairs ended by a double null; the literal's own
  // terminator follows the last written one.
  dialog.lpstrFilter = L"*.xml\0*.xml\0";
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = L"Archivo XML";
  dialog.lpstrDefExt = L"xml";
  // A typed name that does not exist is answered by the job, as elsewhere.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  // Cancel and dialog errors both give nullopt; otherwise the path is read up to the first null in
  // the buffer.
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return std::filesystem::path(file.c_str());
}

void MainWindow::ShowMessage(const std::string& text) {
  ShowPlainMessage(MessageOwner(), FromCore(text));
}

// The plain box; after a run that left something out, "Ver informe…" beside
// "Aceptar". The report window is modal, so in host mode it is seen before the
// window closes.
void MainWindow::ShowFinished(const std::string& text, const tz::FinishedReport& report) {
  // A run with no notices, or a report with no model to build, gets the plain box. Otherwise the
  // model is built only if the user asks for the report.
  if (report.notices == 0 || !report.model) return ShowMessage(text);
  if (OfferReport(MessageOwner(), FromCore(text))) ShowReportWindow(MessageOwner(), report.model());
}

void MainWindow::ShowError(const std::string& text) {
  ShowErrorMessage(MessageOwner(), FromCore(text));
}

bool MainWindow::Confirm(tz::Question question, const std::string& text) {
  // Exporting on another template's times is the risky answer: Enter must not give it.
  return AskYesNo(MessageOwner(), FromCore(text), question == tz::Question::OtherTemplate);
}

tz::TemplateChoice MainWindow::RunTemplateDialog(tz::TemplateDialogMode mode,
                                                 const tz::MainState& state,
                                                 const tz::XmlDocument& document) {
  // The dialog is modal and owned like the message boxes, and its answer goes back to the
  // controller unchanged.
  TemplateDialog dialog(mode, state, document);
  return dialog.ShowModal(MessageOwner());
}

void MainWindow::SetWaitCursor(bool on) {
  // Calls nest: each on raises the depth and each off lowers it, and the arrow returns only when
  // the outermost call ends. For example, on, on, off leaves depth 1 and the wait cursor; an off
  // at depth 0 is ignored.
  if (on) {
    ++waitCursorDepth_;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else if (waitCursorDepth_ > 0 && --waitCursorDepth_ == 0) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
}

}  // namespace win
