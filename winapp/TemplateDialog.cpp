/*
 * Runs the template choice as a modal dialog. It starts from an in-memory template with no
 * controls and builds its controls in pixels over a gradient panel at WM_INITDIALOG. The dialog
 * mirrors model_: each user event goes through RunEvent, which calls the model, reports any
 * exception and then lets ShowModel refresh every control from the model. showingModel_ makes
 * Handle ignore combo notifications raised by those refreshes, so that redrawing never feeds back
 * into the model. choice_ holds the model's Close result until Continuar replaces it, and
 * ShowModal returns it.
 */
#include "winapp/TemplateDialog.h"

#include <exception>
#include <string>
#include <vector>

#include "winapp/ControlIds.h"
#include "winapp/Dpi.h"
#include "winapp/GradientPanel.h"
#include "winapp/MessageBoxes.h"
#include "winapp/WinText.h"

namespace win {
namespace {

// Client area of a 378 x 299 window under a 4-pixel sizing frame and a 19-pixel caption.
constexpr int kClientWidth = 370;
constexpr int kClientHeight = 272;
// Top-left corner at 96 dpi, which PlaceWindow scales and then keeps inside the work area.
constexpr POINT kDesignPosition{444, 334};
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
// A private message posted from WM_INITDIALOG, so the model's activation runs after the dialog is
// shown.
constexpr UINT kActivate = WM_APP + 1;

constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);
constexpr COLORREF kMaroon = RGB(0x80, 0x00, 0x00);
constexpr COLORREF kBlue = RGB(0x00, 0x00, 0xFF);
constexpr COLORREF kYellow = RGB(0xFF, 0xFF, 0x00);

// A dialog template without controls: they are made at WM_INITDIALOG in pixels.
std::vector<WORD> EmptyDialogTemplate() {
  // The zeroed header means no extended style, no controls and position 0,0. Its cx and cy are
  // dialog units, so PlaceWindow sets the real pixel size afterwards.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = kStyle;
  header->cx = kClientWidth;
  header->cy = kClientHeight;
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard dialog class
  // The caption is written as UTF-16 words plus a terminator. The style has no DS_SETFONT, so no
  // font fields follow.
  for (const wchar_t* c = ids::kTemplateDialogCaption; *c; ++c)
    words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

std::wstring WindowText(HWND control) {
  // One extra character leaves room for the terminator, and the string is then cut to the length
  // actually copied; a failure gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Reads every string of a list or combo box, given that control's count, length and text messages.
// ShowModel compares the result before resetting, so unchanged contents keep their selection and
// scroll position.
std::vector<std::wstring> Items(HWND control, UINT countMessage, UINT lengthMessage,
                                UINT textMessage) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring item(static_cast<std::size_t>(SendMessageW(control, lengthMessage, i, 0)) + 1,
                      L'\0');
    item.resize(static_cast<std::size_t>(
        SendMessageW(control, textMessage, i, reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(std::move(item));
  }
  return items;
}

void SetItems(HWND control, UINT resetMessage, UINT addMessage,
              const std::vector<std::wstring>& items) {
  // Clears the control, then adds the items in their given order.
  SendMessageW(control, resetMessage, 0, 0);
  for (const std::wstring& item : items)
    SendMessageW(control, addMessage, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

std::vector<std::wstring> FromCore(const std::vector<std::string>& lines) {
  std::vector<std::wstring> wide;
  for (const std::string& line : lines) wide.push_back(win::FromCore(line));
  return wide;
}

}  // namespace

TemplateDialog::TemplateDialog(tz::TemplateDialogMode mode, const tz::MainState& mainState,
                         const tz::XmlDocument& document)
    : model_(mode, mainState, document), choice_(model_.Close()) {}

tz::TemplateChoice TemplateDialog::ShowModal(HWND owner) {
  const std::vector<WORD> dialogTemplate = EmptyDialogTemplate();
  // The call blocks until EndDialog; its return value is not needed because the result is in
  // choice_.
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                          reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner,
                          DialogProc, reinterpret_cast<LPARAM>(this));
  return choice_;
}

INT_PTR CALLBACK TemplateDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Earlier messages find no stored pointer and get FALSE, which leaves them to the default
    // dialog handling.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<TemplateDialog*>(lParam)->dialog_ = dialog;
  }
  auto* self = reinterpret_cast<TemplateDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR TemplateDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      layout_.Apply(WindowDpi(dialog_));
      BuildControls();
      PlaceWindow();
      ShowModel();
      // Activation runs once the dialog is up, so that its error box stands over it.
      PostMessageW(dialog_, kActivate, 0, 0);
      return TRUE;  // the first control takes the focus, as in the design's tab order
    case kActivate:
      // The model may throw here; RunEvent shows the error over the now visible dialog and
      // refreshes the controls.
      RunEvent([this] { model_.Activate(); });
      return TRUE;
    case WM_SIZE: {
      RECT client;
      GetClientRect(dialog_, &client);
      // The panel fills the dialog however it is sized; the controls keep their places.
      SetWindowPos(draw3D4_, nullptr, 0, 0, client.right, client.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_DPICHANGED: {
      layout_.Apply(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(dialog_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      if (id == IDOK) {
        // IDOK comes from the Continuar button and from Enter, as DM_SETDEFID makes it the
        // default.
        Continuar();
      } else if (id == IDCANCEL) {
        // Escape: the dialog has no cancel.
      } else if (!showingModel_ &&
                 (id == ids::ComboBoxPlantilla || id == ids::DialogComboBoxValCast)) {
        // For a control notification, lParam is the combo's own handle.
        ComboChanged(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      }
      return TRUE;
    }
    case WM_CLOSE:
      // The close box is "Continuar": an unknown code is said and the dialog
      // stays open, rather than the job ending on it.
      Continuar();
      return TRUE;
  }
  return FALSE;
}

void TemplateDialog::BuildControls() {
  // Every control is a child of this panel, and WM_SIZE keeps the panel filling the dialog.
  draw3D4_ = CreateGradientPanel(dialog_, ids::Draw3D4, RGB(0xA6, 0xCA, 0xF0),
                                 RGB(0xD3, 0xE5, 0xF8), RGB(0xFF, 0xFF, 0xFF));
  HWND panel = draw3D4_;

  label9_ = layout_.AddLabel(panel, ids::Label9, win::FromCore(model_.HeadingCaption()), {6, 10},
                             FontKind::Bold);
  SetControlColors(panel, label9_, kRed);
  comboBoxValCast_ =
      layout_.AddComboBox(panel, ids::DialogComboBoxValCast, 205, 6, 133, FontKind::Bold);
  SetItems(comboBoxValCast_, CB_RESETCONTENT, CB_ADDSTRING,
           {win::FromCore(tz::kValencian), win::FromCore(tz::kCastilian)});

  labelPlantillas_ =
      layout_.AddLabel(panel, ids::LabelPlantillas, win::FromCore(model_.LabelPlantillasCaption()),
                       {6, 33, 321, 33}, FontKind::Arial10Bold);
  HWND label1 = layout_.AddLabel(panel, ids::Label1, L"HORAS", {228, 61}, FontKind::Arial12Bold);
  SetControlColors(panel, label1, kMaroon);

  comboBoxPlantilla_ =
      layout_.AddComboBox(panel, ids::ComboBoxPlantilla, 8, 80, 129, FontKind::Bold);
  SetControlColors(panel, comboBoxPlantilla_, GetSysColor(COLOR_WINDOWTEXT), kYellow);

  layout_.AddLabel(panel, ids::Label3, L"Horario:", {2, 105}, FontKind::Plain);
  labelNombre_ =
      layout_.AddLabel(panel, ids::LabelNombre, L"-", {2, 127, 162, 36}, FontKind::Plain);
  SetControlColors(panel, labelNombre_, kMaroon);
  layout_.AddLabel(panel, ids::Label2, L"Turno:", {2, 185}, FontKind::Plain);
  labelTurno_ = layout_.AddLabel(panel, ids::LabelTurno, L"-", {44, 185, 101, 23}, FontKind::Plain);
  SetControlColors(panel, labelTurno_, kMaroon);

  listBox1_ = layout_.AddListBox(panel, ids::ListBox1, 168, 80, 197, 149, FontKind::Bold);
  SetControlColors(panel, listBox1_, kBlue);

  bitBtnContinuar_ = layout_.AddButton(panel, IDOK, L"Continuar", 255, 234, 89, 25, true, true);
  // Makes Enter send IDOK even when focus is on a control that is not a button.
  SendMessageW(dialog_, DM_SETDEFID, IDOK, 0);
}

void TemplateDialog::PlaceWindow() {
  const UINT dpi = layout_.Dpi();
  // The style is read back from the window, so the outer size matches what the system actually
  // made.
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE));
  const SIZE outer =
      OuterSize(Scale(kClientWidth, dpi), Scale(kClientHeight, dpi), style, exStyle, dpi);
  const int left = Scale(kDesignPosition.x, dpi), top = Scale(kDesignPosition.y, dpi);
  const RECT placed = KeepInWorkArea(RECT{left, top, left + outer.cx, top + outer.cy});
  SetWindowPos(dialog_, nullptr, placed.left, placed.top, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

template <typename Action>
void TemplateDialog::RunEvent(Action action) {
  // After an error, ShowModel runs before the box so the dialog shows the model's state while the
  // message is up, and runs again afterwards.
  try {
    action();
  } catch (const std::exception& error) {
    ShowModel();
    ShowErrorMessage(dialog_, win::FromCore(error.what()));
  }
  ShowModel();
}

void TemplateDialog::ComboChanged(HWND combo, WORD notification) {
  std::wstring text;
  // Typed text is read from the edit field. Notifications other than these two are ignored.
  if (notification == CBN_EDITCHANGE) {
    text = WindowText(combo);
  } else if (notification == CBN_SELCHANGE) {
    // The edit field shows the chosen item only after this notification.
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // No current selection: nothing is sent to the model.
    if (index == CB_ERR) return;
    text.assign(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1,
                L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
  } else {
    return;
  }
  // The lambdas capture by reference, which holds because RunEvent calls them before this function
  // returns.
  const std::string coreText = ToCore(text);
  if (combo == comboBoxPlantilla_)
    RunEvent([&] { model_.SetTemplateText(coreText); });
  else
    RunEvent([&] { model_.SetLanguageText(coreText); });
}

void TemplateDialog::ShowModel() {
  // Any combo notification raised while the controls are refreshed is ignored by Handle until the
  // flag is cleared at the end.
  showingModel_ = true;
  layout_.SetLabelText(label9_, win::FromCore(model_.HeadingCaption()));
  layout_.SetLabelText(labelPlantillas_, win::FromCore(model_.LabelPlantillasCaption()));
  ShowWindow(comboBoxValCast_, model_.LanguageBoxVisible() ? SW_SHOWNA : SW_HIDE);

  const std::vector<std::wstring> codes = FromCore(model_.TemplateCodes());
  // Resetting only when the codes differ keeps the list's selection and scroll position when
  // nothing changed.
  if (Items(comboBoxPlantilla_, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT) != codes)
    SetItems(comboBoxPlantilla_, CB_RESETCONTENT, CB_ADDSTRING, codes);
  const std::wstring templateText = win::FromCore(model_.TemplateText());
  if (WindowText(comboBoxPlantilla_) != templateText) {
    // The search covers the whole list. A code that is not in the list gives CB_ERR, which clears
    // the selection, and the text is then set directly so that a typed code still shows.
    const LRESULT index =
        SendMessageW(comboBoxPlantilla_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(templateText.c_str()));
    SendMessageW(comboBoxPlantilla_, CB_SETCURSEL, index, 0);
    SetWindowTextW(comboBoxPlantilla_, templateText.c_str());
  }
  const std::wstring language = win::FromCore(model_.LanguageText());
  if (WindowText(comboBoxValCast_) != language) SetWindowTextW(comboBoxValCast_, language.c_str());

  layout_.SetLabelText(labelNombre_, win::FromCore(model_.LabelNombre()));
  layout_.SetLabelText(labelTurno_, win::FromCore(model_.LabelTurno()));
  const std::vector<std::wstring> lines = FromCore(tz::SessionLines(model_.Sessions()));
  if (Items(listBox1_, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT) != lines)
    SetItems(listBox1_, LB_RESETCONTENT, LB_ADDSTRING, lines);
  showingModel_ = false;
}

void TemplateDialog::Continuar() {
  try {
    // A refused template keeps the dialog open for another attempt. Any other error closes it with
    // Close's choice, and a success ends it with Continue's choice.
    choice_ = model_.Continue();
  } catch (const tz::RefusedTemplateError& error) {
    ShowErrorMessage(dialog_, win::FromCore(error.what()));
    return;  // stays open for another template
  } catch (const std::exception& error) {
    ShowErrorMessage(dialog_, win::FromCore(error.what()));
    choice_ = model_.Close();
  }
  EndDialog(dialog_, IDOK);
}

}  // namespace win
